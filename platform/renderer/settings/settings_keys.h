// The platform's settings, every one of them: its key (the name in the
// environment and in a settings file), the values it takes and its default.
// docs/settings.md describes each; this table is what the reader checks.
#pragma once

#include <stdint.h>

namespace r3d {

enum class SettingKind {
    Count, // a whole number from low; above high it is taken as high
    Flag,  // 0 or 1
    Path,  // a file name, taken from the environment only
};

struct SettingKey {
    const char *name;
    SettingKind kind;
    int32_t low, high;
    const char *byDefault; // what applies when it is not set, in words
};

inline constexpr SettingKey kSettingKeys[] = {
    {"R3D_THREADS", SettingKind::Count, 1, 64, "the machine's cores, at most 16"},
    {"R3D_TRACE", SettingKind::Path, 0, 0, "no trace"},
    {"R3D_LOG", SettingKind::Flag, 0, 1, "0"},
    {"R3D_FRAME_LIMIT", SettingKind::Count, 1, 1000, "no limit"},
};

inline constexpr int kSettingKeyCount = sizeof kSettingKeys / sizeof kSettingKeys[0];

} // namespace r3d
