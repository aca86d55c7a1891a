// The replay half of the traced golden test: reads the frames.txt that
// `r3dtrace replay` wrote, takes its read-back frames in order (the frames
// the recording r3ddemo read back, one for one) and compares the ones named
// on the command line with the golden pictures, pixel for pixel.
//   trace_golden_check REPLAY_DIR GOLDEN_DIR SCENE FRAME...
// Exit status 0 when every named frame matches its reference, 1 otherwise,
// 2 for bad arguments or a missing file.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image_compare.h"

namespace {

namespace fs = std::filesystem;

// The files of the read-back frames, in the order the replay met them.
bool ReadBackFrames(const fs::path &replay, std::vector<std::string> *files) {
    std::ifstream list(replay / "frames.txt");
    if (!list) return false;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string file, kind;
        fields >> file >> kind;
        if (kind == "read-back") files->push_back(file);
    }
    return true;
}

bool ParseFrame(const char *text, size_t *frame) {
    char *end = nullptr;
    long value = strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) return false;
    *frame = static_cast<size_t>(value);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: trace_golden_check REPLAY_DIR GOLDEN_DIR SCENE FRAME...\n");
        return 2;
    }
    const fs::path replay = argv[1], golden = argv[2];
    const std::string scene = argv[3];
    std::vector<std::string> files;
    if (!ReadBackFrames(replay, &files)) {
        fprintf(stderr, "trace_golden_check: cannot read %s\n",
                (replay / "frames.txt").string().c_str());
        return 2;
    }
    int status = 0;
    for (int i = 4; i < argc; ++i) {
        size_t frame = 0;
        if (!ParseFrame(argv[i], &frame)) {
            fprintf(stderr, "trace_golden_check: not a frame number: %s\n", argv[i]);
            return 2;
        }
        const std::string name = scene + "_f" + std::to_string(frame);
        if (frame >= files.size()) {
            fprintf(stderr, "%s: the replay read back %zu frames, not frame %zu\n", name.c_str(),
                    files.size(), frame);
            status = 1;
            continue;
        }
        Picture replayed, expected;
        const std::string replayedPath = (replay / files[frame]).string();
        const std::string expectedPath = (golden / (name + ".png")).string();
        if (!ReadPng(replayedPath, &replayed)) {
            fprintf(stderr, "%s: cannot read %s\n", name.c_str(), replayedPath.c_str());
            return 2;
        }
        if (!ReadPng(expectedPath, &expected)) {
            fprintf(stderr, "%s: cannot read %s\n", name.c_str(), expectedPath.c_str());
            return 2;
        }
        const ComparisonResult result = ComparePictures(replayed, expected, 0);
        if (!result.sameSize) {
            fprintf(stderr, "%s: %s is %dx%d, the reference %dx%d\n", name.c_str(),
                    files[frame].c_str(), replayed.width, replayed.height, expected.width,
                    expected.height);
            status = 1;
        } else if (result.differingPixels != 0) {
            const std::string differencePath = (replay / (name + "_difference.png")).string();
            WritePicture(differencePath, DifferencePicture(replayed, expected, 0));
            fprintf(stderr,
                    "%s: %lld of %lld pixels of %s differ from the reference (largest channel "
                    "difference %d); difference in %s\n",
                    name.c_str(), static_cast<long long>(result.differingPixels),
                    static_cast<long long>(result.totalPixels), files[frame].c_str(),
                    result.largestDifference, differencePath.c_str());
            status = 1;
        } else {
            printf("%s: %s matches the reference\n", name.c_str(), files[frame].c_str());
        }
    }
    return status;
}
