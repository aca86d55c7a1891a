// The fixture of the image-store tests: a scripted image loader that decodes
// named in-memory images (pixels from a function of x and y) into the
// driver's descriptor row by row, a nearest-neighbour resampler that keeps
// the release rules of the real one, and helpers that call LoadImage through
// the channel's slot and find the entries it made.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "core/image_entries.h"
#include "images/image_store.h"
#include "hostsvc.h"

using namespace r3ddrv;

struct Rgb {
    uint8_t red, green, blue;
};

struct ScriptedFile {
    int32_t width = 0;
    int32_t height = 0;
    std::function<Rgb(int32_t x, int32_t y)> pixel = [](int32_t, int32_t) { return Rgb{9, 9, 9}; };
    int32_t failWith = 0; // a nonzero loader code to return instead of decoding
};

// What the scripted loader saw when it was called.
struct LoaderCall {
    std::string name;
    ImageDesc request;       // the descriptor as the driver handed it over
    std::string textureHeld; // the name under the id in each list: "-" none, "" unnamed
    std::string imageHeld;
};

class ImageStoreTest : public DriverTest {
  protected:
    std::map<std::string, ScriptedFile> files;
    std::vector<LoaderCall> loaderCalls;
    std::vector<std::pair<int32_t, int32_t>> scaleRequests;
    int32_t loadingId = 0;
    bool scaleFails = false;

    void SetUp() override {
        DriverTest::SetUp();
        Services().loadImage = [this](Channel *, const char **nameRef, ImageDesc *image,
                                      VGRowCallback storeRow) {
            return ScriptedLoad(nameRef, image, storeRow);
        };
        Services().scaleBitmap = [this](int32_t width, int32_t height, ImageDesc *image) {
            return ScriptedScale(width, height, image);
        };
    }

    int32_t Load(int32_t id, const char *name, int32_t kind,
                 const ImageAttributes &attributes = {}) {
        loadingId = id;
        const char *hostName = name;
        return channel.ops.LoadImage(&channel, id, &hostName, &attributes, kind);
    }

    ImageEntry *ImageOf(int32_t id) {
        return static_cast<ImageEntry *>(VGFindListItem(&channel.state->images, id));
    }
    TextureEntry *TextureOf(int32_t id) {
        return static_cast<TextureEntry *>(VGFindListItem(&channel.state->textures, id));
    }

    // The 4-byte pixel at x, y of a descriptor.
    static const uint8_t *PixelAt(const ImageDesc &image, int32_t x, int32_t y) {
        return static_cast<const uint8_t *>(image.pixels) + y * image.pitch + x * 4;
    }

  private:
    template <typename Entry> static std::string Held(const Entry *entry) {
        if (entry == nullptr) return "-";
        return entry->name != nullptr ? entry->name : "";
    }

    int32_t ScriptedLoad(const char **nameRef, ImageDesc *image, VGRowCallback storeRow) {
        std::string name = *nameRef;
        loaderCalls.push_back(
            LoaderCall{name, *image, Held(TextureOf(loadingId)), Held(ImageOf(loadingId))});
        auto found = files.find(name);
        if (found == files.end()) return ImageFileNotFound;
        const ScriptedFile &file = found->second;
        if (file.failWith != 0) return file.failWith;

        image->pitch = file.width * 4;
        image->width = file.width;
        image->height = file.height;
        image->pixels = TrackedAllocate(static_cast<uint32_t>(image->pitch * file.height));
        std::vector<uint8_t> row(static_cast<size_t>(file.width) * 3);
        // Rows from the bottom up: the callbacks accept any order.
        for (int32_t y = file.height - 1; y >= 0; --y) {
            for (int32_t x = 0; x < file.width; ++x) {
                Rgb colour = file.pixel(x, y);
                row[3 * x] = colour.red;
                row[3 * x + 1] = colour.green;
                row[3 * x + 2] = colour.blue;
            }
            storeRow(nullptr, image, y, row.data(), file.width);
        }
        return 0;
    }

    int32_t ScriptedScale(int32_t width, int32_t height, ImageDesc *image) {
        scaleRequests.emplace_back(width, height);
        if (scaleFails) return 1;
        uint8_t *scaled = static_cast<uint8_t *>(TrackedAllocate(width * 4 * height));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t *source =
                    PixelAt(*image, x * image->width / width, y * image->height / height);
                std::copy(source, source + 4, scaled + (y * width + x) * 4);
            }
        }
        TrackedRelease(image->pixels);
        image->pixels = scaled;
        image->pitch = width * 4;
        image->width = width;
        image->height = height;
        return 0;
    }
};
