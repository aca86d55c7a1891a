// Reading settings: a settings file's text (`key = value` lines, `#`
// comments) and the environment over it, checked against the keys' table
// (settings_keys.h). Pure: the environment and the file come in as
// arguments and every complaint goes out through a sink, so tests see
// exactly what a user would.
#pragma once

#include <stdint.h>

#include <string>

#include "settings_keys.h"

namespace r3d {

// The most a settings file may hold; a longer one is refused whole.
constexpr long kMaxSettingsFileBytes = 64 * 1024;

// Where a key's text came from.
enum class SettingOrigin { Unset, File, Environment };

struct SettingValue {
    std::string text;
    SettingOrigin origin = SettingOrigin::Unset;
    std::string where; // "FILE line N" or "the environment"
};

// What a settings file gave each key.
struct SettingsFile {
    std::string name; // empty: no file was read
    SettingValue values[kSettingKeyCount];
};

using SettingsComplaint = void (*)(void *sink, const std::string &line);
using EnvironmentLookup = const char *(*)(const char *key);

// The file's settings. An unknown key, a line without `=`, an empty key or
// value, a key given twice or a path setting (read from the environment
// only) gives one complaint naming the file and line; the line is skipped.
SettingsFile ParseSettingsFile(const std::string &text, const std::string &name,
                               SettingsComplaint complain, void *sink);

// The key's index in kSettingKeys, or -1.
int SettingIndex(const char *key);

// The key's text: the environment's when it is set and not empty, else the
// file's (Unset when neither).
SettingValue LookUpSetting(const SettingsFile &file, const char *key,
                           EnvironmentLookup environment);

// A Count or Flag setting's value: fallback when unset; when its text is
// not a whole number within the key's range, one complaint naming the key,
// the value, where it came from and the allowed range, and fallback.
int32_t NumberSetting(const SettingValue &value, const char *key, int32_t fallback,
                      SettingsComplaint complain, void *sink);

// The settings in force, one line each, for R3D_LOG.
std::string DescribeSettings(const SettingsFile &file, EnvironmentLookup environment);

} // namespace r3d
