// The frames' PNG writers: a few threads that encode and write copies of the
// frames while the next ones are drawn. The queue of copies is bounded in
// frames and in bytes, so a long run at a large size holds little memory;
// the drawing waits when it is full. Without threads (a C++ library built
// without them) each frame is written at once on the drawing thread.
#pragma once

#include <stdint.h>

#include <string>

#include "frame_image.h"

struct FrameWriter;

// Writers for frames of width x height; null when memory runs out.
FrameWriter *StartFrameWriter(int32_t width, int32_t height);
// Queues a copy of image for path (written safely, see png_file.h). False
// once any write has failed, or when no copy can be made: the run stops.
bool QueueFrame(FrameWriter *writer, const std::string &path, const RgbImage &image);
// Waits for the queued frames and stops the threads. False, with the first
// failure ("cannot write PATH: reason"), when any frame was not written;
// frames queued after a failure are dropped. *written counts the frames
// that are on disk.
bool FinishFrameWriter(FrameWriter *writer, int32_t *written, std::string *error);
