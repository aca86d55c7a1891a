// Every value r3d.h names in the sets the dump shows by name has a name in
// the tool's tables: the test reads the header itself, so an enumerator
// added there without a name fails here; and each set of r3d.h is either
// named or listed here as shown by its number.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "code_names.h"
#include "data_decode.h"
#include "r3d.h"
#include "trace_format.h"

namespace r3d_test {
namespace {

using r3dtrace::CodeSet;

struct Enumerator {
    std::string name;
    int64_t value;
};

std::string HeaderText() {
    std::ifstream file(std::string(R3D_TEST_SOURCE_DIR) + "/../platform/renderer/include/r3d.h");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// "4 * 3", "-1", "0x2000", "UINT32_C(0x400)", "(A | B)" of names defined
// before.
int64_t Evaluate(std::string expression, const std::map<std::string, int64_t> &known) {
    expression = std::regex_replace(expression, std::regex(R"(UINT32_C\(([^)]*)\))"), "$1");
    expression = std::regex_replace(expression, std::regex(R"([()\s])"), "");
    int64_t value = 0;
    std::stringstream terms(expression);
    std::string term;
    while (std::getline(terms, term, '|')) {
        int64_t part = 1;
        std::stringstream factors(term);
        std::string factor;
        while (std::getline(factors, factor, '*')) {
            const auto found = known.find(factor);
            part *= found != known.end() ? found->second : std::stoll(factor, nullptr, 0);
        }
        value |= part;
    }
    return value;
}

// Each enum of r3d.h by its name; the R3dBit, R3dDepth and R3dBlend
// definitions under those names.
std::map<std::string, std::vector<Enumerator>> HeaderSets() {
    const std::string text = HeaderText();
    std::map<std::string, std::vector<Enumerator>> sets;
    std::map<std::string, int64_t> known;
    const std::regex enumBlock(R"(enum\s+(R3d\w+)\s*\{([^}]*)\})");
    for (std::sregex_iterator at(text.begin(), text.end(), enumBlock), end; at != end; ++at) {
        std::string body = std::regex_replace((*at)[2].str(), std::regex(R"(/\*[\s\S]*?\*/)"), "");
        std::stringstream items(body);
        std::string item;
        while (std::getline(items, item, ',')) {
            std::smatch parts;
            if (!std::regex_search(item, parts, std::regex(R"((R3d\w+)\s*=\s*([^,]+))"))) continue;
            const int64_t value = Evaluate(parts[2].str(), known);
            known[parts[1].str()] = value;
            sets[(*at)[1].str()].push_back({parts[1].str(), value});
        }
    }
    const std::regex define(R"(#define\s+(R3d(Bit|Depth|Blend)\w*)\s+([^\n/]+))");
    for (std::sregex_iterator at(text.begin(), text.end(), define), end; at != end; ++at) {
        const int64_t value = Evaluate((*at)[3].str(), known);
        known[(*at)[1].str()] = value;
        sets["R3d" + (*at)[2].str()].push_back({(*at)[1].str(), value});
    }
    return sets;
}

TEST(CodeNames, EveryValueOfEveryNamedSetOfTheHeaderHasAName) {
    const std::map<std::string, CodeSet> named = {
        {"R3dResult", CodeSet::Result},
        {"R3dStateCode", CodeSet::StateCode},
        {"R3dBit", CodeSet::StateBit},
        {"R3dDepth", CodeSet::DepthFunction},
        {"R3dBlend", CodeSet::Blend},
        {"R3dPrimitiveKind", CodeSet::Primitive},
        {"R3dVertexFormat", CodeSet::VertexFormat},
        {"R3dBufferOptionValue", CodeSet::BufferOption},
        {"R3dClearMask", CodeSet::ClearMask},
        {"R3dBufferSelection", CodeSet::BufferSelection},
    };
    // Sizes and limits, whose numbers are what they mean.
    const std::set<std::string> numbers = {"R3dVertexBytes", "R3dPixelBits", "R3dLimits"};
    const auto sets = HeaderSets();
    ASSERT_EQ(sets.size(), named.size() + numbers.size());
    size_t checked = 0;
    for (const auto &[set, enumerators] : sets) {
        SCOPED_TRACE(set);
        if (numbers.count(set) > 0) continue;
        ASSERT_EQ(named.count(set), 1u) << "a set of r3d.h neither named nor shown as a number";
        for (const Enumerator &enumerator : enumerators) {
            EXPECT_NE(r3dtrace::CodeName(named.at(set), enumerator.value), nullptr)
                << enumerator.name << " = " << enumerator.value;
            checked += 1;
        }
    }
    // The 10 results, 14 state codes, 10 bits, 4 depth values, 8 blends, 6
    // primitives, 5 formats, 2 buffer options, 2 clear masks, 1 selection.
    EXPECT_EQ(checked, 62u);
}

TEST(CodeNames, EveryDepthMaskAndBlendFactorHasOneNameOfItsOwn) {
    for (CodeSet set : {CodeSet::DepthFunction, CodeSet::Blend}) {
        std::set<std::string> names;
        for (int64_t value = 0; value <= 7; ++value) {
            const char *name = r3dtrace::CodeName(set, value);
            ASSERT_NE(name, nullptr) << value;
            names.insert(name);
        }
        EXPECT_EQ(names.size(), 8u);
        EXPECT_EQ(r3dtrace::CodeName(set, 8), nullptr);
    }
}

// A vertex's fields are the format's bytes, four a field, in r3d.h's order.
TEST(CodeNames, EveryVertexFormatNamesAFieldForEachOfItsValues) {
    const struct {
        int64_t format;
        const char *fields;
    } cases[] = {
        {R3dFormatOverlay, "x y z"},
        {R3dFormatPosition, "x y z"},
        {R3dFormatPositionColour, "x y z r g b a"},
        {R3dFormatPositionTexture, "x y z w u v"},
        {R3dFormatPositionTextureColour, "x y z w u v r g b a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const r3dtrace::VertexFields fields = r3dtrace::VertexFieldsOf(c.format);
        EXPECT_EQ(fields.count * 4, r3d::tracefile::VertexBytes(c.format));
        std::string names;
        for (int i = 0; i < fields.count; ++i)
            names += (i > 0 ? " " : "") + std::string(fields.names[i]);
        EXPECT_EQ(names, c.fields);
    }
    for (int64_t format : {2, 4, 6, 8, -1})
        EXPECT_EQ(r3dtrace::VertexFieldsOf(format).count, 0) << format;
}

} // namespace
} // namespace r3d_test
