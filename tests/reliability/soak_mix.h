// The soak's mix: a deterministic stream of everything a host does over
// eight channels at once, with every change in the memory service's live
// blocks and bytes charged to the channel whose operation made it. A channel
// must never hold more than the most a channel can hold (every viewport, and
// under every id the font, image and texture of the most memory), and its
// close must give back exactly what it held. Shared by the suite's soak and
// by soak_runner, the long run of scripts/soak.
#pragma once

#include <stdint.h>

#include <array>
#include <random>
#include <vector>

#include "r3ddrv.h"

struct HWND__;

// The memory service's live blocks and bytes.
struct LiveMemory {
    int64_t blocks = 0;
    int64_t bytes = 0;
};
LiveMemory MeasureLive();

// Resets the platform doubles, maps the host's files and puts the real image
// services in place: what a soak starts from.
void PrepareSoakPlatform();

class SoakMix {
  public:
    static constexpr int32_t kChannels = 8;
    static constexpr int32_t kViewportsPerChannel = 4;
    static constexpr int32_t kIds = 6; // ids 1 to 6 for fonts, images and textures

    // Over the platform PrepareSoakPlatform left.
    explicit SoakMix(uint32_t seed);

    // What one channel can hold at most, measured on a channel of its own
    // that is closed again; call before the run, with nothing else open.
    void MeasureFullChannel();

    void Run(int32_t operations);
    void CloseAll();

    LiveMemory fullChannel; // the most one channel may hold
    LiveMemory peak;        // of everything live, since the last ResetPeak
    LiveMemory peakHeld;    // the most any one channel held
    int32_t opened = 0, framesRead = 0, loads = 0;
    void ResetPeak() { peak = MeasureLive(); }

  private:
    struct SoakChannel {
        Channel record{};
        std::array<Viewport, kViewportsPerChannel> viewports{};
        bool open = false;
        LiveMemory held; // charged since it was opened
    };

    int32_t Pick(int32_t count) { return int32_t(random() % uint32_t(count)); }
    void Open(SoakChannel &channel);
    void Close(SoakChannel &channel);
    void Charge(SoakChannel &channel, const LiveMemory &before);
    void Operate(SoakChannel &channel);
    void CreateViewport(Channel *channel, Viewport &viewport);
    void DrawFrame(Channel *channel, SoakChannel &soak);

    std::mt19937 random;
    std::array<SoakChannel, kChannels> channels;
    OpenParams params{};
    HWND__ *window = nullptr;
    std::vector<uint8_t> frame;
};
