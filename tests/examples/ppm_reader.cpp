// A P6 header is the magic, width, height and largest value as decimal
// numbers separated by white space (comments from '#' to the line's end),
// then one white-space byte and the RGB bytes.
#include "ppm_reader.h"

#include <ctype.h>
#include <stdio.h>

#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE *file) const { fclose(file); }
};

// The next header number; -1 when there is none.
long ReadHeaderNumber(FILE *file) {
    int c = fgetc(file);
    while (c != EOF && (isspace(c) || c == '#')) {
        if (c == '#')
            while (c != EOF && c != '\n')
                c = fgetc(file);
        c = fgetc(file);
    }
    if (c == EOF || !isdigit(c)) return -1;
    long value = 0;
    while (c != EOF && isdigit(c)) {
        if (value > 100000) return -1;
        value = value * 10 + (c - '0');
        c = fgetc(file);
    }
    // The one white-space byte after the number is consumed with it.
    if (c == EOF || !isspace(c)) return -1;
    return value;
}

} // namespace

bool ReadPpm(const std::string &path, Picture *picture, std::string *error) {
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    char magic[2] = {};
    if (fread(magic, 1, 2, file.get()) != 2 || magic[0] != 'P' || magic[1] != '6') {
        *error = path + " is not a binary PPM";
        return false;
    }
    const long width = ReadHeaderNumber(file.get());
    const long height = ReadHeaderNumber(file.get());
    const long maximum = ReadHeaderNumber(file.get());
    if (width <= 0 || height <= 0 || maximum != 255) {
        *error = path + " has a header this reader does not take";
        return false;
    }
    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    picture->rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3u, 0);
    if (fread(picture->rgb.data(), 1, picture->rgb.size(), file.get()) != picture->rgb.size()) {
        *error = path + " is cut short";
        return false;
    }
    return true;
}
