// Fuzz target of the font path through the driver: any bytes as a BDF file
// that LoadFont finds through the host's file search and loads into the
// channel's font table; a font that loads is selected and draws every
// character code 1 to 255, whose glyphs the rendering stand-in reads whole.
// Unloading leaves the table empty and nothing allocated.
#include <stdint.h>
#include <stdlib.h>

#include "driver_fuzz_platform.h"
#include "hostsvc.h"
#include "core/driver_records.h"

namespace {

void Require(bool condition) {
    if (!condition) abort();
}

constexpr int32_t kFontId = 5;

char gEveryCode[256];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Channel *channel = FuzzChannel();
    WriteFuzzFile(FuzzFontName, data, size);

    int32_t loaded = channel->ops.LoadFont(channel, kFontId, FuzzFontName);
    Require(loaded == ResultOk || loaded == ResultFileFailure);
    int32_t selected = channel->ops.SelectFont(channel, kFontId);
    Require((selected != 0) == (loaded == ResultOk));
    if (selected != 0) {
        for (int32_t code = 1; code < 256; ++code)
            gEveryCode[code - 1] = static_cast<char>(code);
        const Point2 position = {3, 5};
        channel->ops.SetTextTransparent(channel, 0);
        channel->ops.DrawString(channel, &position, gEveryCode);
        // The same name again is not read again.
        Require(channel->ops.LoadFont(channel, kFontId, FuzzFontName) == ResultOk);
    }

    Require(channel->ops.LoadFont(channel, kFontId, nullptr) == ResultOk);
    Require(channel->ops.SelectFont(channel, kFontId) == 0);
    Require(VGFirstListItem(&channel->state->fonts) == nullptr);
    return 0;
}
