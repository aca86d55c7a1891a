// The procedural images and the asset check. Every pixel comes from integer
// arithmetic and the exact sine, so the pictures are the same on every
// target; each file is compared with the bytes this program would write, so
// an encoder that differs between targets never counts as damage.
#include "demo_assets.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <system_error>
#include <vector>

#include <stb_image_write.h>

#include "bdf_scaling.h"
#include "exact_math.h"
#include "output_stream.h"
#include "partial_file.h"
#include "system_reason.h"

namespace {

struct Rgb {
    uint8_t red, green, blue;
};

struct Canvas {
    int32_t width;
    int32_t height;
    Rgb *pixels;
};

Rgb Mix(Rgb a, Rgb b, int32_t weight, int32_t scale) {
    auto channel = [&](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>((x * (scale - weight) + y * weight) / scale);
    };
    return Rgb{channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

Rgb Scale(Rgb a, int32_t percent) {
    auto channel = [&](uint8_t x) {
        int32_t v = x * percent / 100;
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    };
    return Rgb{channel(a.red), channel(a.green), channel(a.blue)};
}

double Wave(int32_t x, int32_t width, int32_t cycles, double phase) {
    return ExactSine(kTwoPi * cycles * x / width + phase);
}

// A sky over hills and a far ridge. The horizon lies above the middle: the
// camera looks down on its scene. Periodic every two heights across, and
// repeated when the canvas is wider than that.
void PaintSky(Canvas &canvas) {
    const int32_t w = 2 * canvas.height, h = canvas.height;
    const int32_t horizon = h * 40 / 100;
    const Rgb zenith{18, 34, 96}, haze{250, 176, 120}, rock{88, 70, 104}, grass{46, 104, 58},
        soil{22, 52, 34}, sun{255, 242, 190};
    const int32_t sunX = w * 62 / 100, sunY = h * 27 / 100, sunRadius = h / 16;
    for (int32_t column = 0; column < canvas.width; ++column) {
        const int32_t x = column % w;
        // The ridge never dips below the hills in front of it.
        double ridge = 90.0 + 30.0 * Wave(x, w, 3, 0.7) + 18.0 * Wave(x, w, 7, 1.9) +
                       8.0 * Wave(x, w, 19, 0.3);
        double hill = 14.0 + 10.0 * Wave(x, w, 5, 2.5) + 5.0 * Wave(x, w, 13, 0.1);
        int32_t ridgeTop = horizon - static_cast<int32_t>(ridge * h / 640);
        int32_t hillTop = horizon - static_cast<int32_t>(hill * h / 640);
        for (int32_t y = 0; y < h; ++y) {
            Rgb colour;
            if (y < ridgeTop) {
                colour = Mix(zenith, haze, y, horizon);
                int32_t dx = x - sunX, dy = y - sunY;
                int32_t d2 = dx * dx + dy * dy, r2 = sunRadius * sunRadius;
                if (d2 < r2)
                    colour = sun;
                else if (d2 < 4 * r2)
                    colour = Mix(colour, sun, 4 * r2 - d2, 6 * r2);
            } else if (y < hillTop) {
                colour = Scale(rock, 70 + 30 * (y - ridgeTop) / (hillTop - ridgeTop + 1));
            } else {
                colour = Mix(grass, soil, y - hillTop, h - hillTop);
                // Furrows, the same at every size of the panorama.
                const int32_t u = x * 640 / h, v = y * 640 / h;
                if (((u / 16) + (v / 8)) % 11 == 0) colour = Scale(colour, 115);
            }
            canvas.pixels[static_cast<size_t>(y) * canvas.width + column] = colour;
        }
    }
}

// A pale crate face: frame, two diagonal braces and studs at the corners. Pale
// so that the vertex colours it is modulated with stay visible.
void PaintCrate(Canvas &canvas) {
    const int32_t size = canvas.width;
    const Rgb wood{236, 214, 170}, dark{150, 104, 58}, stud{96, 96, 110};
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            Rgb colour = wood;
            if (((y * 3 + (x % 37)) / 9) % 2 == 0) colour = Scale(wood, 94); // grain
            int32_t border = size / 10;
            bool frame = x < border || y < border || x >= size - border || y >= size - border;
            int32_t d1 = x - y, d2 = x + y - (size - 1);
            bool brace =
                (d1 > -border / 2 && d1 < border / 2) || (d2 > -border / 2 && d2 < border / 2);
            if (frame || brace) colour = dark;
            if (frame &&
                (x == border - 1 || y == border - 1 || x == size - border || y == size - border))
                colour = Scale(dark, 60);
            int32_t cx = x < size / 2 ? border / 2 : size - 1 - border / 2;
            int32_t cy = y < size / 2 ? border / 2 : size - 1 - border / 2;
            int32_t dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= (border / 3) * (border / 3)) colour = stud;
            canvas.pixels[y * size + x] = colour;
        }
    }
}

// A checkerboard of eight by eight tiles with thin joints. Never pure black:
// black texels would be holes.
void PaintFloor(Canvas &canvas) {
    const int32_t size = canvas.width, tile = size / 8;
    const Rgb light{206, 204, 214}, dark{62, 72, 98}, joint{30, 34, 44};
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            Rgb colour = ((x / tile) + (y / tile)) % 2 == 0 ? light : dark;
            if (x % tile == 0 || y % tile == 0) colour = joint;
            canvas.pixels[y * size + x] = colour;
        }
    }
}

// A bevelled metal plate with four by four round holes of pure black, which
// the driver loads as transparent texels.
void PaintGrille(Canvas &canvas) {
    const int32_t size = canvas.width, cell = size / 4, radius = cell * 3 / 10;
    const Rgb metal{128, 150, 172}, light{196, 212, 226}, shade{70, 84, 100}, hole{0, 0, 0};
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            Rgb colour = metal;
            if (x < 3 || y < 3) colour = light;
            if (x >= size - 3 || y >= size - 3) colour = shade;
            int32_t dx = x % cell - cell / 2, dy = y % cell - cell / 2;
            int32_t d2 = dx * dx + dy * dy;
            if (d2 <= radius * radius)
                colour = hole;
            else if (d2 <= (radius + 2) * (radius + 2))
                colour = dy < 0 ? shade : light;
            canvas.pixels[y * size + x] = colour;
        }
    }
}

enum class Format { Png, Bmp, Tga, Jpeg };

struct ImageRecipe {
    std::string name;
    Format format;
    int32_t width;
    int32_t height;
    void (*paint)(Canvas &canvas);
};

const char *const kFonts[] = {kDefaultFont, kLargeFont};

typedef std::vector<unsigned char> Bytes;

void AppendBytes(void *context, void *data, int size) {
    Bytes *bytes = static_cast<Bytes *>(context);
    const unsigned char *begin = static_cast<const unsigned char *>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

// The file's bytes as this program writes it; false when memory runs out.
bool EncodeImage(const ImageRecipe &recipe, Bytes *bytes) {
    Canvas canvas{
        recipe.width, recipe.height,
        static_cast<Rgb *>(calloc(static_cast<size_t>(recipe.width) * recipe.height, sizeof(Rgb)))};
    if (canvas.pixels == nullptr) return false;
    recipe.paint(canvas);
    int written = 0;
    const int w = canvas.width, h = canvas.height;
    switch (recipe.format) {
    case Format::Png:
        written = stbi_write_png_to_func(AppendBytes, bytes, w, h, 3, canvas.pixels, w * 3);
        break;
    case Format::Bmp:
        written = stbi_write_bmp_to_func(AppendBytes, bytes, w, h, 3, canvas.pixels);
        break;
    case Format::Tga:
        written = stbi_write_tga_to_func(AppendBytes, bytes, w, h, 3, canvas.pixels);
        break;
    case Format::Jpeg:
        written = stbi_write_jpg_to_func(AppendBytes, bytes, w, h, 3, canvas.pixels, 92);
        break;
    }
    free(canvas.pixels);
    return written != 0;
}

// FNV-1a, 64 bits: enough to tell a damaged file from a whole one.
uint64_t HashOf(const Bytes &bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

bool ReadWhole(const std::filesystem::path &path, Bytes *bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Same size and hash as wanted.
bool HoldsAlready(const std::filesystem::path &path, const Bytes &wanted) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure)) return false;
    if (std::filesystem::file_size(path, failure) != wanted.size() || failure) return false;
    Bytes present;
    return ReadWhole(path, &present) && HashOf(present) == HashOf(wanted);
}

// Written under a temporary name, created exclusively (a link planted there
// is never followed), and renamed, so a half-written asset never stays
// behind under its own name.
bool WriteWhole(const std::filesystem::path &path, const Bytes &bytes, std::string *reason) {
    const std::string partial = PartialName(path.string());
    FILE *file = CreatePartialFile(partial, reason);
    if (file == nullptr) return false;
    const int failure = WriteWholeStream(StdioStream(file), bytes.data(), bytes.size());
    if (failure != 0) {
        *reason = SystemReason(failure);
        DiscardPartialFile(partial);
        return false;
    }
    return PublishPartialFile(partial, path.string(), reason);
}

bool Place(const std::filesystem::path &path, const Bytes &wanted, char *error, size_t capacity) {
    if (HoldsAlready(path, wanted)) return true;
    std::string reason;
    if (WriteWhole(path, wanted, &reason)) return true;
    snprintf(error, capacity, "cannot write %s into the asset folder %s: %s",
             path.filename().string().c_str(), path.parent_path().string().c_str(), reason.c_str());
    return false;
}

// The error's own words: on Windows the file system answers in the
// system's codes, not the C library's.
std::string ReasonOf(const std::error_code &failure) {
    const std::string text = failure.message();
    return text.empty() ? "error " + std::to_string(failure.value()) : text;
}

// The folder made if missing, and listed once: a folder that cannot be made
// or read is named with the operation and the system's reason before any
// file is painted. A folder that can be read but not written is fine while
// every file in it is current (an installed package's).
bool CheckAssetFolder(const std::filesystem::path &folder, char *error, size_t capacity) {
    namespace fs = std::filesystem;
    const std::string name = folder.string();
    std::error_code failure;
    const fs::file_status status = fs::status(folder, failure);
    if (fs::exists(status) && !fs::is_directory(status)) {
        snprintf(error, capacity, "the asset folder %s is not a folder", name.c_str());
        return false;
    }
    if (!fs::exists(status)) {
        failure.clear();
        fs::create_directories(folder, failure);
        if (failure || !fs::is_directory(folder, failure)) {
            snprintf(error, capacity, "cannot make the asset folder %s: %s", name.c_str(),
                     failure ? ReasonOf(failure).c_str() : SystemReason(ENOTDIR).c_str());
            return false;
        }
    }
    fs::directory_iterator listing(folder, failure);
    if (failure) {
        snprintf(error, capacity, "cannot read the asset folder %s: %s", name.c_str(),
                 ReasonOf(failure).c_str());
        return false;
    }
    return true;
}

} // namespace

SkySize SkySizeFor(int32_t channelWidth, int32_t channelHeight) {
    // 320 high for a 240 channel, 640 for 480: the camera's nod moves the
    // horizon by a sixth of the channel, its swing by 0.35 of its focal
    // length (0.9 heights) to each side.
    const int32_t height = channelHeight * 4 / 3;
    const int32_t period = 2 * height;
    const int64_t needed = channelWidth + static_cast<int64_t>(channelHeight) * 7 / 10;
    const int64_t periods = (needed + period - 1) / period;
    return SkySize{static_cast<int32_t>(periods * period), height};
}

std::string SkyImageName(int32_t channelWidth, int32_t channelHeight) {
    const SkySize size = SkySizeFor(channelWidth, channelHeight);
    return "sky-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".jpg";
}

int32_t TextScale(int32_t channelWidth, int32_t channelHeight) {
    const int32_t across = channelWidth / 480, down = channelHeight / 360;
    const int32_t scale = across < down ? across : down;
    return scale > 1 ? scale : 1;
}

std::string ScaledFontName(const char *font, int32_t factor) {
    std::string name = font;
    const size_t dot = name.rfind('.');
    return name.substr(0, dot) + "-x" + std::to_string(factor) + name.substr(dot);
}

FontChoice SmallTextFont(int32_t scale) {
    const int32_t factor = scale < 4 ? scale : 4;
    return FontChoice{kDefaultFont, factor, 6 * factor, 12 * factor};
}

FontChoice LargeTextFont(int32_t scale) {
    if (scale <= 2) return FontChoice{kLargeFont, scale, 12 * scale, 24 * scale};
    return FontChoice{kDefaultFont, 5, 30, 60};
}

std::string FontFileName(const FontChoice &font) {
    return font.factor == 1 ? std::string(font.base) : ScaledFontName(font.base, font.factor);
}

bool PrepareAssets(const char *assetFolder, const char *fontSource, int32_t width, int32_t height,
                   char *error, size_t capacity) {
    namespace fs = std::filesystem;
    const fs::path folder(assetFolder);
    if (!CheckAssetFolder(folder, error, capacity)) return false;
    const SkySize sky = SkySizeFor(width, height);
    const ImageRecipe images[] = {
        {SkyImageName(width, height), Format::Jpeg, sky.width, sky.height, PaintSky},
        {kCrateImage, Format::Png, 128, 128, PaintCrate},
        {kFloorImage, Format::Bmp, 256, 256, PaintFloor},
        {kGrilleImage, Format::Tga, 64, 64, PaintGrille},
    };
    for (const ImageRecipe &recipe : images) {
        Bytes wanted;
        if (!EncodeImage(recipe, &wanted)) {
            snprintf(error, capacity, "out of memory painting %s", recipe.name.c_str());
            return false;
        }
        if (!Place(folder / recipe.name, wanted, error, capacity)) return false;
    }
    for (const char *font : kFonts) {
        Bytes source;
        // A package carries its fonts in the asset folder and no source.
        if (fontSource != nullptr && ReadWhole(fs::path(fontSource) / font, &source) &&
            !Place(folder / font, source, error, capacity))
            return false;
    }
    const int32_t scale = TextScale(width, height);
    for (const FontChoice &font : {SmallTextFont(scale), LargeTextFont(scale)}) {
        if (font.factor == 1) continue;
        Bytes original;
        if (!ReadWhole(folder / font.base, &original)) continue; // its load reports it
        std::string scaled, problem;
        if (!ScaleBdfFont(std::string(original.begin(), original.end()), font.factor, &scaled,
                          &problem))
            continue; // the original is damaged too: the load of the enlargement reports it
        if (!Place(folder / FontFileName(font), Bytes(scaled.begin(), scaled.end()), error,
                   capacity))
            return false;
    }
    return true;
}
