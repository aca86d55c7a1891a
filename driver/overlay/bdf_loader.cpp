// LoadBdfFont: a font file read whole with one request, zero-terminated,
// and parsed in place into a FontBlock.
#include "bdf_font.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "bdf_parser.h"

namespace r3ddrv {

namespace {

// The file's bytes and a zero byte after the last one read, in a buffer of
// the standard library that the caller frees; null when the file cannot be
// read or the buffer cannot be had.
char *ReadWholeFile(const char *path) {
    struct stat status;
    if (stat(path, &status) != 0) return nullptr;
    // Refused before anything is allocated or read; the limit also leaves room
    // for the terminator in a size_t on every target.
    if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) > FontFileMaxBytes)
        return nullptr;
    size_t size = static_cast<size_t>(status.st_size);

    FILE *file = fopen(path, "rb");
    if (file == nullptr) return nullptr;
    // The one read goes straight into the text: no stream buffer to allocate
    // and fill, nor the status request that sizes it.
    setvbuf(file, nullptr, _IONBF, 0);
    char *text = static_cast<char *>(malloc(size + 1));
    if (text == nullptr) {
        fclose(file);
        return nullptr;
    }
    size_t read = fread(text, 1, size, file);
    fclose(file);
    text[read] = '\0';
    return text;
}

} // namespace

FontBlock *LoadBdfFont(const char *path) {
    char *text = ReadWholeFile(path);
    if (text == nullptr) return nullptr;
    FontBlock *block = ParseBdfText(text);
    free(text);
    return block;
}

} // namespace r3ddrv
