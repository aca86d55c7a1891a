// A bounded producer-consumer queue of frame copies and its worker threads.
#include "frame_writer.h"

#include <stdlib.h>
#include <string.h>

#include <deque>
#include <new>
#include <vector>

#include "png_file.h"

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
// Passes frames from the drawing thread to PNG writers through one queue. QueueFrame waits for
// room, copies the pixels and wakes a writer; each writer takes the oldest frame and encodes it
// with the lock released. The lock guards the queue, the counter, the closing flag and the failure
// state, and the first failure stops further queueing. FinishFrameWriter must come last: it lets
// the writers empty the queue, joins them and deletes the writer. With no threads, QueueFrame
// writes the file itself.
#define R3D_WRITER_THREADS 0 // e.g. MinGW's win32 thread model: no std::thread
#else
#define R3D_WRITER_THREADS 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {

// Encoding a frame takes several times as long as drawing it
// (docs/demo-host.md): up to eight writers keep up; more would only hold more
// copies.
constexpr int32_t kMaxWriters = 8;
// This is 192 MiB: a 1920x1080 frame takes 6,220,800 bytes, so 32 of them fit.
constexpr uint64_t kQueueBytes = 192ull << 20;

struct QueuedFrame {
    std::string path;
    std::vector<uint8_t> pixels;
    int32_t width, height;
};

bool WriteQueued(const QueuedFrame &frame, std::string *error) {
    // The image only borrows the vector's storage, so it must never reach ReleaseRgbImage, which
    // would free memory the vector owns.
    RgbImage image{frame.width, frame.height, const_cast<uint8_t *>(frame.pixels.data()),
                   static_cast<uint32_t>(frame.pixels.size())};
    std::string reason;
    if (WritePngSafely(frame.path, image, &reason)) return true;
    *error = "cannot write " + frame.path + ": " + reason;
    return false;
}

bool CopyFrame(const std::string &path, const RgbImage &image, QueuedFrame *frame) {
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3u;
    try {
        frame->path = path;
        // The vector owns its copy, so the caller may reuse the image for the next frame as soon
        // as QueueFrame returns.
        frame->pixels.assign(image.pixels, image.pixels + bytes);
    } catch (const std::bad_alloc &) {
        return false;
    }
    frame->width = image.width;
    frame->height = image.height;
    return true;
}

} // namespace

struct FrameWriter {
    int32_t limit = 1; // frames queued at most
    int32_t written = 0;
    bool failed = false;
    std::string error;
#if R3D_WRITER_THREADS
    std::mutex lock;
    std::condition_variable work, room;
    std::deque<QueuedFrame> queue;
    bool closing = false;
    std::vector<std::thread> threads;

    void Serve() {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            work.wait(held, [&] { return closing || !queue.empty(); });
            // Waking with an empty queue means closing is set. Frames still queued at closing are
            // taken first, so none is left behind.
            if (queue.empty()) return;
            QueuedFrame frame = std::move(queue.front());
            queue.pop_front();
            room.notify_one();
            if (failed) continue; // dropped: the run is ending
            // Encoding runs without the lock, so the other writers and the drawing thread can use
            // the queue meanwhile.
            held.unlock();
            std::string problem;
            const bool ok = WriteQueued(frame, &problem);
            held.lock();
            if (ok) {
                ++written;
            } else if (!failed) {
                failed = true;
                error = problem;
            }
            // The drawing thread may be waiting for room, and its condition also tests failed, so
            // this wakes it after a failure.
            room.notify_one();
        }
    }
#endif
};

FrameWriter *StartFrameWriter(int32_t width, int32_t height) {
    FrameWriter *writer = new (std::nothrow) FrameWriter;
    if (writer == nullptr) return nullptr;
#if R3D_WRITER_THREADS
    const uint64_t frameBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3u;
    // The result is 0 when the count is unknown, which gives one writer. 8 cores give 7 writers,
    // and 16 give 15, cut to 8.
    const unsigned cores = std::thread::hardware_concurrency();
    // One core draws; the others encode.
    int32_t threads = cores > 2 ? static_cast<int32_t>(cores) - 1 : 1;
    if (threads > kMaxWriters) threads = kMaxWriters;
    const uint64_t byBytes = frameBytes > 0 ? kQueueBytes / frameBytes : 1;
    // Two frames per writer, or fewer if the byte budget is smaller: at 1920x1080 32 fit, but 8
    // writers set the limit to 16. It is at least 1, as a limit of 0 would make QueueFrame wait
    // for room that never comes.
    writer->limit = static_cast<int32_t>(byBytes < 1              ? 1
                                         : byBytes > 2u * threads ? 2 * threads
                                                                  : byBytes);
    try {
        for (int32_t i = 0; i < threads; ++i)
            writer->threads.emplace_back([writer] { writer->Serve(); });
    } catch (const std::exception &) {
        // Fewer threads than hoped for still write every frame; none at all
        // falls back to writing on the drawing thread.
    }
#else
    (void)width;
    (void)height;
#endif
    return writer;
}

bool QueueFrame(FrameWriter *writer, const std::string &path, const RgbImage &image) {
#if R3D_WRITER_THREADS
    if (!writer->threads.empty()) {
        QueuedFrame frame;
        {
            std::unique_lock<std::mutex> held(writer->lock);
            writer->room.wait(held, [&] {
                return writer->failed || static_cast<int32_t>(writer->queue.size()) < writer->limit;
            });
            if (writer->failed) return false;
        }
        // Copied outside the lock: the writers go on meanwhile.
        if (!CopyFrame(path, image, &frame)) {
            std::lock_guard<std::mutex> held(writer->lock);
            if (!writer->failed) {
                writer->failed = true;
                writer->error = "cannot write " + path + ": out of memory for its copy";
            }
            return false;
        }
        std::lock_guard<std::mutex> held(writer->lock);
        // A writer may have failed during the copy, so this is tested again. The limit is not:
        // with a single thread queueing, the queue can only have shrunk since the wait.
        if (writer->failed) return false;
        writer->queue.push_back(std::move(frame));
        writer->work.notify_one();
        return true;
    }
#endif
    if (writer->failed) return false;
    std::string reason;
    if (!WritePngSafely(path, image, &reason)) {
        writer->failed = true;
        writer->error = "cannot write " + path + ": " + reason;
        return false;
    }
    ++writer->written;
    return true;
}

bool FinishFrameWriter(FrameWriter *writer, int32_t *written, std::string *error) {
#if R3D_WRITER_THREADS
    {
        // Set under the lock so that a writer cannot test its condition, miss the change and then
        // sleep through the notification.
        std::lock_guard<std::mutex> held(writer->lock);
        writer->closing = true;
    }
    writer->work.notify_all();
    // Once all are joined no other thread touches the writer, so the results below are read
    // without the lock.
    for (std::thread &thread : writer->threads)
        thread.join();
#endif
    *written = writer->written;
    const bool ok = !writer->failed;
    if (!ok) *error = writer->error;
    delete writer;
    return ok;
}
