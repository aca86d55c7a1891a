// Writing font files for the tests and reading BDF files independently of
// the loader.
#include "font_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "overlay/bdf_font.h"

#include "process_id.h"

using namespace r3ddrv;

// Writes BDF text to a file belonging to the running test, and decodes BDF files without any of
// LoadBdfFont's code, so that a test can compare two separate readings of one font. WriteFontFile
// has to run inside a test, because it takes the file's name from current_test_info(); using the
// same suffix twice in one test overwrites the earlier file. ReadReferenceFont builds its cells
// from a file and CellOf copies them out of a loaded block, both as rows with their padding, so
// the vectors compare directly.
std::string WriteFontFile(const std::string &text, const std::string &suffix) {
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("r3d_") + test->test_suite_name() + "_" + test->name();
    // Parameterised tests have slashes in their names, which would otherwise be taken for folders
    // that do not exist.
    for (char &c : name)
        if (c == '/' || c == '\\') c = '_';
    // The process id keeps two builds testing at once apart.
    std::string path =
        ::testing::TempDir() + name + "_" + std::to_string(TestProcessId()) + "_" + suffix;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

std::string BuiltFontPath(const std::string &name) {
    return std::string(R3D_TEST_FONT_DIR) + "/" + name;
}

FontBlock *LoadFontText(const std::string &text) {
    return LoadBdfFont(WriteFontFile(text).c_str());
}

namespace {

int32_t HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

} // namespace

ReferenceFont ReadReferenceFont(const std::string &path) {
    ReferenceFont font;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int32_t code = -1;
    bool inBitmap = false;
    int32_t row = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "FONTBOUNDINGBOX" && font.width == 0) {
            words >> font.width >> font.height;
            // Rows are padded to whole 32-bit words: width 6 gives 37 / 32 * 4 = 4 bytes, width 33
            // gives 64 / 32 * 4 = 8.
            font.rowBytes = (font.width + 31) / 32 * 4;
        } else if (keyword == "ENCODING") {
            words >> code;
        } else if (keyword == "BITMAP") {
            // A code outside 0 to 255 leaves inBitmap false, so its rows are skipped.
            inBitmap = code >= 0 && code <= 255;
            row = 0;
            if (inBitmap)
                font.cells[code] = GlyphCell(size_t(font.rowBytes) * size_t(font.height), 0);
        } else if (keyword == "ENDCHAR") {
            if (inBitmap && row == 0) font.cells.erase(code); // a glyph without rows has none
            inBitmap = false;
            code = -1;
        } else if (inBitmap && row < font.height) {
            GlyphCell &cell = font.cells[code];
            for (int32_t j = 0; j < (font.width + 7) / 8 && size_t(2 * j) < keyword.size(); ++j) {
                int32_t high = HexValue(keyword[2 * j]);
                // A last digit without a partner becomes the low half of its byte: "8" is stored
                // as 0x08.
                bool pair = size_t(2 * j + 1) < keyword.size();
                cell[size_t(row * font.rowBytes + j)] =
                    uint8_t(pair ? high * 16 + HexValue(keyword[2 * j + 1]) : high);
            }
            ++row;
        }
    }
    return font;
}

GlyphCell CellOf(const FontBlock *block, int32_t code) {
    uint16_t offset = block->glyphOffset[code];
    if (offset == NoGlyph) return {};
    const uint8_t *glyph = GlyphArea(block) + offset;
    return GlyphCell(glyph, glyph + static_cast<uint16_t>(block->glyphBytes));
}
