// The settings reader (settings_text.h).
#include "settings_text.h"

#include <stdlib.h>
#include <string.h>

namespace r3d {
namespace {

// The carriage return counts as a blank because the parser splits at newlines only, so a line
// ending in \r\n still carries its \r here.
std::string Trimmed(const std::string &text) {
    const char *space = " \t\r\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// What a value's text must be, in words, for a complaint.
std::string Allowed(const SettingKey &key) {
    if (key.kind == SettingKind::Flag) return "0 or 1";
    // R3D_THREADS reads "a whole number from 1 (above 64: 64)", since NumberSetting caps a larger
    // Count instead of refusing it.
    return "a whole number from " + std::to_string(key.low) + " (above " +
           std::to_string(key.high) + ": " + std::to_string(key.high) + ")";
}

} // namespace

int SettingIndex(const char *key) {
    // The index found also picks the key's slot in SettingsFile::values, so both arrays must keep
    // the same order.
    for (int i = 0; i < kSettingKeyCount; ++i)
        if (strcmp(kSettingKeys[i].name, key) == 0) return i;
    return -1;
}

SettingsFile ParseSettingsFile(const std::string &text, const std::string &name,
                               SettingsComplaint complain, void *sink) {
    SettingsFile file;
    file.name = name;
    size_t start = 0;
    // A last line without a newline sets start one past the text's size, which ends the loop.
    // Skipped lines are counted too, so complaints name the line's real number.
    for (int line = 1; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string content = text.substr(start, end - start);
        start = end + 1;
        const size_t hash = content.find('#');
        if (hash != std::string::npos) content.erase(hash);
        content = Trimmed(content);
        if (content.empty()) continue;
        const std::string where = name + " line " + std::to_string(line);
        // Only the first = splits the line; later ones stay in the value. Without one the key
        // takes the whole line, and the value needs its own case because npos + 1 wraps to 0.
        const size_t equals = content.find('=');
        const std::string key = Trimmed(content.substr(0, equals));
        const std::string value =
            equals == std::string::npos ? "" : Trimmed(content.substr(equals + 1));
        if (equals == std::string::npos || key.empty() || value.empty()) {
            complain(sink, where + ": not a `key = value` line; skipped");
            continue;
        }
        const int index = SettingIndex(key.c_str());
        if (index < 0) {
            complain(sink, where + ": " + key + " is not a setting (docs/settings.md); skipped");
            continue;
        }
        if (kSettingKeys[index].kind == SettingKind::Path) {
            complain(sink, where + ": " + key +
                               " is read from the environment only, never from a file; skipped");
            continue;
        }
        SettingValue &slot = file.values[index];
        // The first line for a key wins, even if its value is refused later: ranges are checked in
        // NumberSetting, not here.
        if (slot.origin != SettingOrigin::Unset) {
            complain(sink, where + ": " + key + " was set already (" + slot.where +
                               "); this line is skipped");
            continue;
        }
        slot = {value, SettingOrigin::File, where};
    }
    return file;
}

SettingValue LookUpSetting(const SettingsFile &file, const char *key,
                           EnvironmentLookup environment) {
    const char *text = environment(key);
    if (text != nullptr && text[0] != '\0')
        return {text, SettingOrigin::Environment, "the environment"};
    const int index = SettingIndex(key);
    // An unknown key gives an Unset value, so index -1 never reaches the array.
    return index >= 0 ? file.values[index] : SettingValue{};
}

int32_t NumberSetting(const SettingValue &value, const char *key, int32_t fallback,
                      SettingsComplaint complain, void *sink) {
    if (value.origin == SettingOrigin::Unset) return fallback;
    const int index = SettingIndex(key);
    if (index < 0) return fallback;
    const SettingKey &setting = kSettingKeys[index];
    const char *text = value.text.c_str();
    char *end = nullptr;
    // Parsing stops at the first character that does not fit, so "8x" leaves end on the x and is
    // refused. A number too large for long comes back as the largest long, which a Count then caps
    // like any other.
    const long number = strtol(text, &end, 10);
    // R3D_THREADS=100 gives 64 but R3D_THREADS=0 gives the fallback; R3D_LOG=2 does too, as a Flag
    // has no cap.
    const bool capped = setting.kind == SettingKind::Count;
    if (end == text || *end != '\0' || number < setting.low || (!capped && number > setting.high)) {
        // The default is worded from the table while the number returned is the caller's, so the
        // two must be changed together.
        complain(sink, std::string(key) + "=" + value.text + " (" + value.where +
                           "): not allowed, " + Allowed(setting) + "; using the default (" +
                           setting.byDefault + ")");
        return fallback;
    }
    return number > setting.high ? setting.high : static_cast<int32_t>(number);
}

std::string DescribeSettings(const SettingsFile &file, EnvironmentLookup environment) {
    std::string lines = "settings file: " + (file.name.empty() ? "none" : file.name) + "\n";
    for (const SettingKey &key : kSettingKeys) {
        const SettingValue value = LookUpSetting(file, key.name, environment);
        lines += std::string(key.name) + " = ";
        lines += value.origin == SettingOrigin::Unset
                     ? std::string("(not set: ") + key.byDefault + ")"
                     : value.text + " (" + value.where + ")";
        // LogAtLoad prints up to each newline, so a last line without one would be lost.
        lines += "\n";
    }
    return lines;
}

} // namespace r3d
