// Reading the stamp beside a driver. The stamp's first line is
// "sanitizers on" or "sanitizers off"; the second describes the build.
#include "build_stamp.h"

#include <filesystem>
#include <fstream>

namespace {

#if defined(R3D_DEMO_STAMP_SANITIZERS) && defined(R3D_DEMO_STAMP_BUILD)
constexpr const char *kOwnStamp = R3D_DEMO_STAMP_SANITIZERS "\n" R3D_DEMO_STAMP_BUILD;
#else
constexpr const char *kOwnStamp = "";
#endif

struct Stamp {
    std::string sanitizers, build;
};

// Both stamps go through here, so line endings at the end of either part don't count as a
// difference: "sanitizers on\r\nabc\r\n" gives "sanitizers on" and "abc". Text without a newline
// is all sanitizers, with an empty build.
Stamp ParseStamp(const std::string &text) {
    const size_t line = text.find('\n');
    Stamp stamp{text.substr(0, line), line == std::string::npos ? "" : text.substr(line + 1)};
    while (!stamp.build.empty() && (stamp.build.back() == '\n' || stamp.build.back() == '\r'))
        stamp.build.pop_back();
    if (!stamp.sanitizers.empty() && stamp.sanitizers.back() == '\r') stamp.sanitizers.pop_back();
    return stamp;
}

} // namespace

// Same also covers the cases with nothing to compare: no stamp compiled in, or none that opens
// beside the driver. note is written only when the stamps differ.
BuildMatch CompareDriverBuild(const std::string &driverPath, std::string *note) {
    if (kOwnStamp[0] == '\0') return BuildMatch::Same;
    const std::filesystem::path stampPath =
        std::filesystem::path(driverPath).parent_path() / kBuildStampName;
    std::ifstream in(stampPath, std::ios::binary);
    if (!in) return BuildMatch::Same;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Stamp theirs = ParseStamp(text), ours = ParseStamp(kOwnStamp);
    if (theirs.sanitizers == ours.sanitizers && theirs.build == ours.build) return BuildMatch::Same;
    *note = "it comes from the " + theirs.build + " (" + theirs.sanitizers +
            "), this r3ddemo from the " + ours.build + " (" + ours.sanitizers + ")";
    // The sanitizer line decides: a different build with equal sanitizers is Other, while
    // differing sanitizers give Unloadable even if the build text agrees.
    return theirs.sanitizers == ours.sanitizers ? BuildMatch::Other : BuildMatch::Unloadable;
}
