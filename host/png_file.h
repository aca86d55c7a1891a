// Writing one frame as a PNG file so that a reader never sees half of it:
// the file is written under a temporary name beside its place and renamed
// when whole. Every write, flush and close is checked, so a full disk, a
// read-only folder or a folder in the file's way is reported with the
// system's own reason.
#pragma once

#include <string>

#include "frame_image.h"

// Encodes image as PNG into the file at path itself (made or truncated),
// checking every write. False, with the system's reason, on any failure;
// the file may then be left cut short.
bool WritePngFile(const std::string &path, const RgbImage &image, std::string *reason);

// Writes path + ".part" and renames it to path once it is complete. False,
// with the system's reason, on any failure; the temporary file is removed
// and whatever was at path is left as it was.
bool WritePngSafely(const std::string &path, const RgbImage &image, std::string *reason);

// The name a frame is written under until it is whole.
std::string PartialName(const std::string &path);
