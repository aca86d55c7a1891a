// Writing one frame as a PNG file so that a reader never sees half of it:
// the file is written under a temporary name beside its place, created
// exclusively (partial_file.h), and renamed when whole. Every write, the
// flush and the close are checked, so a full disk, a read-only folder or a
// folder in the file's way is reported with the system's own reason.
#pragma once

#include <string>

#include "frame_image.h"
#include "output_stream.h"
#include "partial_file.h"

// Encodes image as PNG into stream, then flushes and closes it, checking
// every write, the flush and the close. False, with the system's reason, on
// any failure. The stream is closed in every case.
bool WritePngToStream(const OutputStream &stream, const RgbImage &image, std::string *reason);

// How the partial file's stream is made from the file created for it: the
// writer's own is the file's stdio stream itself; a test wraps that in a
// stream that fails where it chooses.
struct StreamWrapper {
    void *context;
    OutputStream (*wrap)(void *context, OutputStream file);
};

// Writes path + ".part" and renames it to path once it is complete. False,
// with the system's reason, on any failure; the temporary file is removed
// and whatever was at path is left as it was.
bool WritePngSafely(const std::string &path, const RgbImage &image, std::string *reason);
// The same through wrapper's stream.
bool WritePngSafelyThrough(const std::string &path, const RgbImage &image,
                           const StreamWrapper &wrapper, std::string *reason);
