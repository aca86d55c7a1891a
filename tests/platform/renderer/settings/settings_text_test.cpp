// The settings reader on given text and a given environment, never the
// machine's: what a file gives each key, what the environment overrides,
// which values are refused and what the user is told.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/settings_text.h"

namespace {

using r3d::SettingOrigin;

// Plays the part of the process environment. It is global because FakeEnvironment is handed
// nothing but the key, so SetUp has to empty it or one test's variables would reach the next.
std::map<std::string, std::string> gEnvironment;

// A variable set to empty text gives a pointer to "", an absent one gives nullptr, so a test can
// tell the two apart. The pointer leads into the map's own string and goes stale once that entry
// is changed or erased.
const char *FakeEnvironment(const char *key) {
    auto found = gEnvironment.find(key);
    return found != gEnvironment.end() ? found->second.c_str() : nullptr;
}

// The cast is unchecked: the sink passed along with this function must be the address of a vector
// of strings, as &complaints is below.
void Collect(void *sink, const std::string &line) {
    static_cast<std::vector<std::string> *>(sink)->push_back(line);
}

class Settings : public ::testing::Test {
  protected:
    void SetUp() override { gEnvironment.clear(); }
    // The name is only a label that comes back in origins and messages; the text is what is
    // parsed. Complaints are added to those already collected.
    r3d::SettingsFile Parse(const std::string &text) {
        return r3d::ParseSettingsFile(text, "r3d.conf", Collect, &complaints);
    }
    std::vector<std::string> complaints;
};

TEST_F(Settings, AFileGivesEachKeyItsValueAndSkipsWhatIsNotASetting) {
    const r3d::SettingsFile file = Parse("# the threads\n"
                                         "  R3D_THREADS =  4   # four of them\n"
                                         "\n"
                                         "R3D_LOG=1\r\n"
                                         "R3D_NOT_A_SETTING = 2\n"
                                         "just words\n"
                                         "R3D_LOG = 0\n"
                                         "= 3\n"
                                         "R3D_TRACE = /home/someone/.profile\n");
    const r3d::SettingValue threads = r3d::LookUpSetting(file, "R3D_THREADS", FakeEnvironment);
    EXPECT_EQ(threads.text, "4");
    EXPECT_EQ(threads.origin, SettingOrigin::File);
    EXPECT_EQ(threads.where, "r3d.conf line 2");
    EXPECT_EQ(r3d::LookUpSetting(file, "R3D_LOG", FakeEnvironment).text, "1");
    // A path is never taken from a file: a file left in a working folder
    // must not make the library write where it says.
    EXPECT_EQ(r3d::LookUpSetting(file, "R3D_TRACE", FakeEnvironment).origin, SettingOrigin::Unset);
    const std::vector<std::string> expected = {
        "r3d.conf line 5: R3D_NOT_A_SETTING is not a setting (docs/settings.md); skipped",
        "r3d.conf line 6: not a `key = value` line; skipped",
        "r3d.conf line 7: R3D_LOG was set already (r3d.conf line 4); this line is skipped",
        "r3d.conf line 8: not a `key = value` line; skipped",
        "r3d.conf line 9: R3D_TRACE is read from the environment only, never from a file; "
        "skipped",
    };
    EXPECT_EQ(complaints, expected);
}

TEST_F(Settings, TheEnvironmentOverridesTheFileUnlessItIsEmpty) {
    const r3d::SettingsFile file = Parse("R3D_THREADS = 4\nR3D_LOG = 1\n");
    gEnvironment["R3D_THREADS"] = "8";
    gEnvironment["R3D_LOG"] = "";
    const r3d::SettingValue threads = r3d::LookUpSetting(file, "R3D_THREADS", FakeEnvironment);
    EXPECT_EQ(threads.text, "8");
    EXPECT_EQ(threads.origin, SettingOrigin::Environment);
    // An empty variable counts as not set, so the file's value stands.
    EXPECT_EQ(r3d::LookUpSetting(file, "R3D_LOG", FakeEnvironment).origin, SettingOrigin::File);
    EXPECT_TRUE(complaints.empty());
}

TEST_F(Settings, AValueNotAllowedIsNamedWithItsRangeAndTheDefaultApplies) {
    struct Case {
        const char *key, *text;
        // Neither key accepts -1, so getting it back can only mean the fallback was used.
        int32_t value;     // -1: the fallback
        const char *range; // empty: no complaint
    };
    // Too many threads are lowered without a complaint, 65 giving 64, while 0 is refused. Text
    // with a number in front, such as 8x, is refused whole and not read as 8.
    const Case cases[] = {
        {"R3D_THREADS", "abc", -1, "a whole number from 1 (above 64: 64)"},
        {"R3D_THREADS", "0", -1, "a whole number from 1 (above 64: 64)"},
        {"R3D_THREADS", "-3", -1, "a whole number from 1 (above 64: 64)"},
        {"R3D_THREADS", "8x", -1, "a whole number from 1 (above 64: 64)"},
        {"R3D_THREADS", "1", 1, ""},
        {"R3D_THREADS", "64", 64, ""},
        {"R3D_THREADS", "65", 64, ""},
        {"R3D_LOG", "1", 1, ""},
        {"R3D_LOG", "0", 0, ""},
        {"R3D_LOG", "2", -1, "0 or 1"},
        {"R3D_LOG", "yes", -1, "0 or 1"},
    };
    for (const Case &c : cases) {
        complaints.clear();
        gEnvironment.clear();
        gEnvironment[c.key] = c.text;
        // The settings file is empty here, so the value can come from the environment alone.
        const r3d::SettingValue value = r3d::LookUpSetting({}, c.key, FakeEnvironment);
        EXPECT_EQ(r3d::NumberSetting(value, c.key, -1, Collect, &complaints), c.value)
            << c.key << "=" << c.text;
        if (c.range[0] == '\0') {
            EXPECT_TRUE(complaints.empty()) << c.key << "=" << c.text;
            continue;
        }
        ASSERT_EQ(complaints.size(), 1u) << c.key << "=" << c.text;
        const std::string &line = complaints[0];
        // Searching backwards from position 0 can match only at the start, so this compares a
        // prefix and leaves the wording of the default open. R3D_LOG=2 must begin "R3D_LOG=2 (the
        // environment): not allowed, 0 or 1; using the default (".
        EXPECT_EQ(line.rfind(std::string(c.key) + "=" + c.text +
                                 " (the environment): not allowed, " + c.range +
                                 "; using the default (",
                             0),
                  0u)
            << line;
    }
}

// One key is set by the file, one by the environment and one by neither, so each kind of origin is
// printed once. Searching for whole line ends leaves the order of the lines free.
TEST_F(Settings, TheLogNamesEveryKeyAndWhereItsValueCameFrom) {
    const r3d::SettingsFile file = Parse("R3D_THREADS = 4\n");
    gEnvironment["R3D_LOG"] = "1";
    const std::string log = r3d::DescribeSettings(file, FakeEnvironment);
    EXPECT_NE(log.find("settings file: r3d.conf\n"), std::string::npos) << log;
    EXPECT_NE(log.find("R3D_THREADS = 4 (r3d.conf line 1)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("R3D_LOG = 1 (the environment)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("R3D_TRACE = (not set: no trace)\n"), std::string::npos) << log;
}

} // namespace
