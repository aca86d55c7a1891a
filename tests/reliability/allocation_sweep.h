// The allocation-failure sweep: a host sequence run again and again with the
// 1st, 2nd, ... Nth call of one injectable service failing (once, or from
// that call on for ever) until a run meets no failure. Each run gets fresh
// host records; after it, with nothing failing any more, every channel it
// left open must still work and then close, and no block may stay live.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "fake_services.h"
#include "r3ddrv.h"

enum class SweptService { Malloc, Strdup, ListItem };
const char *NameOf(SweptService service);

// What one step of a sequence met of the swept service.
struct StepOutcome {
    int32_t result = 0;
    // 0: no call of the service failed in the step; otherwise which of the
    // step's own calls of it failed first (1 = its first call).
    int32_t failedCall = 0;
    // The failure fell inside the host's resampler (VGScaleBitmap), not in
    // the driver or the image loader.
    bool failedInScaler = false;

    bool Failed() const { return failedCall != 0; }
};

class SweepSession {
  public:
    SweepSession(SweptService service, bool forever);
    ~SweepSession();

    const SweptService service;
    const bool forever;

    // Runs one step of the sequence and tells what it met.
    StepOutcome Step(const std::function<int32_t()> &step);

    // A host Channel record, filled with a pattern as a host's memory would
    // be, and OpenParams for a 640 x 480 window.
    Channel *NewChannel();
    const OpenParams *Params() const { return &params; }
    // A host Viewport record of the channel, its other bytes patterned.
    Viewport *NewViewport(Channel *channel);

    // The pattern the records were filled with, for "left untouched" checks.
    static constexpr uint8_t Pattern = 0xA5;
    static bool IsPatterned(const void *record, size_t size, size_t skipFrom = 0,
                            size_t skipSize = 0);

    // Calls of the swept service so far in this run, failed or not.
    int32_t Calls() const;
    int32_t Failures() const;

    // Every channel record that is open at the end of the run.
    std::vector<Channel *> OpenChannels();

  private:
    FailurePlan &Plan() const;
    std::deque<Channel> channels;
    std::deque<Viewport> viewports;
    OpenParams params{};
    struct HWND__ *window = nullptr;
    bool inScaler = false;
    int32_t failuresInScaler = 0;
};

// One host sequence: its steps, each with the checks of what the result and
// the records must be after a failure at that point.
using HostSequence = std::function<void(SweepSession &)>;

struct SweepFigures {
    int32_t runs = 0;
    int32_t pointsFailedOnce = 0;
    int32_t pointsFailedForever = 0;
    int32_t leaks = 0;        // runs that left a block live
    int32_t deadChannels = 0; // runs after which a channel no longer worked
    void Add(const SweepFigures &other);
    std::string Line(const std::string &what) const;
};

// Sweeps the sequence over every injectable service, once and for ever.
SweepFigures SweepEveryService(const HostSequence &sequence);

// The figures of every sweep in this program, printed at its end.
SweepFigures &AllSweeps();
int32_t &SequencesSwept();
