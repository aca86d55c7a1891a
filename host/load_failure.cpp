// One table per kind of load: codes of r3ddrv.h and of the image loader
// (hostsvc.h), which the driver passes on unchanged.
#include "load_failure.h"

#include "hostsvc.h"
#include "r3ddrv.h"

namespace {

struct Reason {
    int32_t code;
    const char *words;
};

const Reason kImageReasons[] = {
    {ImageFileNotFound, "no such file, or it cannot be opened"},
    {ImageFormatUnsupported, "not a PNG, BMP, TGA or JPEG file the loader reads"},
    {ImageFileCorrupt, "the file is damaged or cut short"},
    {ImageTooLarge, "the picture is too large for the loader"},
    {ImageNoMemory, "out of memory while loading it"},
    {ImageBadRequest, "the loader refused the request"},
    {ResultNoMemory, "out of memory"},
    {ResultNoContext, "the channel has no rendering context"},
    {ResultFileFailure, "the texture could not be resampled"},
    {ResultNoSuchImage, "no such image"},
};

const char *Lookup(const Reason *table, int32_t count, int32_t code) {
    for (int32_t i = 0; i < count; ++i)
        if (table[i].code == code) return table[i].words;
    return "an answer this host does not know";
}

} // namespace

const char *ImageLoadReason(int32_t result, bool present) {
    if (result == ImageFileNotFound && !present) return "no such file";
    return Lookup(kImageReasons, sizeof kImageReasons / sizeof kImageReasons[0], result);
}

const char *FontLoadReason(int32_t result, bool present) {
    // The driver gives one code for every font file failure.
    if (result == ResultFileFailure)
        return present ? "not a BDF font the driver can read (damaged or cut short)"
                       : "no such file";
    if (result == ResultNoMemory) return "out of memory";
    return "an answer this host does not know";
}
