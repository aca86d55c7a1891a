// Which build a driver comes from. Every build writes a stamp beside its
// driver (r3ddrv-build.txt: whether the sanitizers are on, the build type
// and folder), and r3ddemo carries the stamp of its own build, so that a
// demo from one build pointed at the driver of another says so in words
// before loading it, instead of failing inside the sanitizer runtime.
#pragma once

#include <string>

inline constexpr const char *kBuildStampName = "r3ddrv-build.txt";

enum class BuildMatch {
    Same,      // same build, or no stamp to compare (a package, a hand-placed driver)
    Other,     // another build of the same kind: it loads, but is not this demo's
    Unloadable // sanitizers on in one and off in the other: loading it would abort
};

// Compares the stamp beside driverPath with this program's; *note says what
// differs, in one line, when it is not Same.
BuildMatch CompareDriverBuild(const std::string &driverPath, std::string *note);
