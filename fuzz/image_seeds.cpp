// The image fuzzer's seeds, made in memory: small real files of the four
// formats the loader decodes (made with stb_image_write, several variants of
// each), and the known classes of hostile input built from them: files cut
// short at several lengths, sizes patched to 0, negative, beyond the
// loader's maximum or overflowing, PNG decompression bombs (a huge declared
// size over a few compressed bytes, and a real deflate bomb), BMP depths and
// offsets that no file has, TGA run lengths past the image, JPEG frames of 0
// or 65535 lines, TGA and BMP files declaring far more pixels than they
// hold. The fuzz script writes them out; the test suite replays them
// through LoadImage.
#include "image_seeds.h"

#include <stdint.h>
#include <string.h>

#include <tuple>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<ImageSeed> *gSeeds;

void Save(const std::string &name, const Bytes &bytes) { gSeeds->push_back({name, bytes, false}); }
void SaveWellFormed(const std::string &name, const Bytes &bytes) {
    gSeeds->push_back({name, bytes, true});
}

void Append(void *context, void *data, int size) {
    Bytes *bytes = static_cast<Bytes *>(context);
    const uint8_t *from = static_cast<const uint8_t *>(data);
    bytes->insert(bytes->end(), from, from + size);
}

// A picture with black pixels in it, so textures key some texels out.
Bytes Pixels(int width, int height, int channels) {
    Bytes pixels(size_t(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(size_t(y) * width + x) * channels + c] =
                    (x + y) % 3 == 0 ? 0 : uint8_t(x * 37 + y * 11 + c * 71);
    return pixels;
}

Bytes Png(int width, int height, int channels) {
    Bytes out;
    Bytes pixels = Pixels(width, height, channels);
    stbi_write_png_to_func(Append, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}
Bytes Bmp(int width, int height) {
    Bytes out;
    Bytes pixels = Pixels(width, height, 3);
    stbi_write_bmp_to_func(Append, &out, width, height, 3, pixels.data());
    return out;
}
Bytes Tga(int width, int height, int channels, bool rle) {
    Bytes out;
    Bytes pixels = Pixels(width, height, channels);
    stbi_write_tga_with_rle = rle ? 1 : 0;
    stbi_write_tga_to_func(Append, &out, width, height, channels, pixels.data());
    return out;
}
Bytes Jpeg(int width, int height, int quality) {
    Bytes out;
    Bytes pixels = Pixels(width, height, 3);
    stbi_write_jpg_to_func(Append, &out, width, height, 3, pixels.data(), quality);
    return out;
}

void Put32BE(Bytes &b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}
void Put32LE(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}
void Put16LE(Bytes &b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put16BE(Bytes &b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

Bytes CutTo(const Bytes &b, size_t size) {
    return Bytes(b.begin(), b.begin() + (size < b.size() ? size : b.size()));
}

void SaveCuts(const std::string &stem, const Bytes &b) {
    for (size_t size : {size_t(1), size_t(8), size_t(20), b.size() / 2, b.size() - 1})
        Save(stem + "_cut" + std::to_string(size), CutTo(b, size));
}

// The offset of a JPEG marker (FF code), or 0.
size_t FindMarker(const Bytes &b, uint8_t code) {
    for (size_t i = 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == code) return i;
    return 0;
}

uint32_t Crc(const uint8_t *data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Chunk(Bytes &out, const char *type, const Bytes &data) {
    size_t start = out.size();
    out.resize(start + 8);
    Put32BE(out, start, uint32_t(data.size()));
    memcpy(&out[start + 4], type, 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t crc = Crc(&out[start + 4], 4 + data.size());
    out.resize(out.size() + 4);
    Put32BE(out, out.size() - 4, crc);
}

// A truecolour PNG of the declared size whose image data is the given zlib
// stream.
Bytes PngWith(uint32_t width, uint32_t height, const Bytes &zlib) {
    return PngWithImageData(width, height, 2, zlib);
}

// A zlib stream of `count` zero bytes in stored-free form: fixed-Huffman
// runs of length 258, so a few bytes expand to much.
Bytes ZeroBomb(size_t runs) {
    Bytes out = {0x78, 0x01};
    // Fixed Huffman block: a literal 0, then runs of (length 258, distance 1).
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](uint32_t value, int n) { // LSB first
        for (int i = 0; i < n; ++i) {
            bits |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                out.push_back(uint8_t(bits));
                bits = 0;
                count = 0;
            }
        }
    };
    auto putHuffman = [&](uint32_t code, int n) { // MSB first
        for (int i = n - 1; i >= 0; --i)
            put((code >> i) & 1u, 1);
    };
    put(1, 1);           // final
    put(1, 2);           // fixed
    putHuffman(0x30, 8); // literal 0
    for (size_t i = 0; i < runs; ++i) {
        putHuffman(0xC5, 8); // length code 285 = 258
        putHuffman(0, 5);    // distance code 0 = 1
    }
    putHuffman(0, 7); // end of block
    if (count != 0) out.push_back(uint8_t(bits));
    out.insert(out.end(), {0, 0, 0, 0}); // adler, wrong on purpose: not checked
    return out;
}

void WritePngSeeds() {
    Bytes rgb = Png(7, 5, 3);
    SaveWellFormed("png_rgb_7x5.png", rgb);
    SaveWellFormed("png_rgba_16x16.png", Png(16, 16, 4));
    SaveWellFormed("png_grey_3x3.png", Png(3, 3, 1));
    SaveWellFormed("png_grey_alpha_5x2.png", Png(5, 2, 2));
    SaveWellFormed("png_1x1.png", Png(1, 1, 3));
    SaveCuts("png", rgb);
    for (auto [name, width, height] : {std::tuple{"zero_width", 0u, 5u},
                                       {"zero_height", 7u, 0u},
                                       {"negative", 0x80000000u, 5u},
                                       {"too_wide", 16385u, 5u},
                                       {"max_side", 16384u, 16384u},
                                       {"huge", 0xFFFFFFFFu, 0xFFFFFFFFu},
                                       {"overflow", 0x10000u, 0x10000u}}) {
        Bytes b = rgb;
        Put32BE(b, 16, width);
        Put32BE(b, 20, height);
        Save(std::string("png_") + name + ".png", b);
    }
    // Decompression bombs: a huge declared size over a short stream, and a
    // deflate stream that really expands a thousandfold.
    Save("png_bomb_declared.png", PngWith(16384, 16384, ZeroBomb(4)));
    Save("png_bomb_deflate.png", PngWith(1024, 1024, ZeroBomb(12300)));
    Bytes badDepth = rgb;
    badDepth[24] = 7; // bits per sample no PNG has
    Save("png_bad_depth.png", badDepth);
    Bytes badType = rgb;
    badType[25] = 5;
    Save("png_bad_colour_type.png", badType);
}

void WriteBmpSeeds() {
    Bytes bmp = Bmp(7, 5);
    SaveWellFormed("bmp_7x5.bmp", bmp);
    SaveWellFormed("bmp_1x1.bmp", Bmp(1, 1));
    SaveCuts("bmp", bmp);
    auto patched = [&](const char *name, auto patch) {
        Bytes b = bmp;
        patch(b);
        Save(std::string("bmp_") + name + ".bmp", b);
    };
    patched("top_down", [](Bytes &b) { Put32LE(b, 22, uint32_t(-5)); });
    patched("height_min", [](Bytes &b) { Put32LE(b, 22, 0x80000000u); });
    patched("width_negative", [](Bytes &b) { Put32LE(b, 18, uint32_t(-7)); });
    patched("width_huge", [](Bytes &b) { Put32LE(b, 18, 0x7FFFFFFFu); });
    patched("too_wide", [](Bytes &b) { Put32LE(b, 18, 16385u); });
    patched("depth_7", [](Bytes &b) { Put16LE(b, 28, 7); });
    patched("depth_0", [](Bytes &b) { Put16LE(b, 28, 0); });
    patched("depth_8_no_palette", [](Bytes &b) { Put16LE(b, 28, 8); });
    patched("offset_past_end", [](Bytes &b) { Put32LE(b, 10, 0x7FFFFFF0u); });
    patched("offset_inside_header", [](Bytes &b) { Put32LE(b, 10, 4u); });
    patched("rle8", [](Bytes &b) { Put32LE(b, 30, 1u); });
    patched("bitfields", [](Bytes &b) { Put32LE(b, 30, 3u); });
    patched("header_size_huge", [](Bytes &b) { Put32LE(b, 14, 0xFFFFFFF0u); });
    // Far more pixels than the file holds: refused before decoding.
    patched("declares_8000x8000", [](Bytes &b) {
        Put32LE(b, 18, 8000u);
        Put32LE(b, 22, 8000u);
    });
    patched("colours_used_huge", [](Bytes &b) { Put32LE(b, 46, 0x7FFFFFFFu); });
}

void WriteTgaSeeds() {
    Bytes raw = Tga(7, 5, 3, false);
    Bytes rle = Tga(9, 4, 3, true);
    SaveWellFormed("tga_7x5.tga", raw);
    SaveWellFormed("tga_rle_9x4.tga", rle);
    SaveWellFormed("tga_rgba_4x4.tga", Tga(4, 4, 4, false));
    SaveWellFormed("tga_grey_rle_6x3.tga", Tga(6, 3, 1, true));
    SaveCuts("tga", raw);
    SaveCuts("tga_rle", rle);
    auto patched = [&](const char *name, const Bytes &from, auto patch) {
        Bytes b = from;
        patch(b);
        Save(std::string("tga_") + name + ".tga", b);
    };
    patched("zero_width", raw, [](Bytes &b) { Put16LE(b, 12, 0); });
    patched("max_size", raw, [](Bytes &b) {
        Put16LE(b, 12, 0xFFFF);
        Put16LE(b, 14, 0xFFFF);
    });
    patched("too_wide", raw, [](Bytes &b) { Put16LE(b, 12, 16385); });
    // Far more pixels than the file holds, stored and in runs: refused
    // before decoding.
    auto huge = [](Bytes &b) {
        Put16LE(b, 12, 8000);
        Put16LE(b, 14, 8000);
    };
    patched("declares_8000x8000", raw, huge);
    patched("rle_declares_8000x8000", rle, huge);
    patched("depth_13", raw, [](Bytes &b) { b[16] = 13; });
    patched("colour_map_huge", raw, [](Bytes &b) {
        b[1] = 1;
        Put16LE(b, 5, 0xFFFF);
        b[7] = 24;
    });
    patched("id_length_max", raw, [](Bytes &b) { b[0] = 255; });
    // A run packet whose count reaches past the last pixel.
    patched("run_past_end", rle, [](Bytes &b) {
        if (b.size() > 18) b[18] = 0xFF;
    });
}

void WriteJpegSeeds() {
    Bytes jpeg = Jpeg(16, 16, 90);
    SaveWellFormed("jpeg_16x16.jpg", jpeg);
    SaveWellFormed("jpeg_17x9_q50.jpg", Jpeg(17, 9, 50));
    SaveWellFormed("jpeg_1x1.jpg", Jpeg(1, 1, 75));
    SaveCuts("jpeg", jpeg);
    size_t frame = FindMarker(jpeg, 0xC0);
    if (frame != 0) {
        // SOF0: FF C0, length, precision, height (2), width (2).
        for (auto [name, width, height] : {std::tuple{"zero_lines", uint16_t(16), uint16_t(0)},
                                           {"max_lines", uint16_t(16), uint16_t(0xFFFF)},
                                           {"max_both", uint16_t(0xFFFF), uint16_t(0xFFFF)},
                                           {"zero_width", uint16_t(0), uint16_t(16)}}) {
            Bytes b = jpeg;
            Put16BE(b, frame + 5, height);
            Put16BE(b, frame + 7, width);
            Save(std::string("jpeg_") + name + ".jpg", b);
        }
        Bytes components = jpeg;
        components[frame + 9] = 4;
        Save("jpeg_four_components.jpg", components);
        Bytes precision = jpeg;
        precision[frame + 4] = 12;
        Save("jpeg_precision_12.jpg", precision);
    }
    size_t scan = FindMarker(jpeg, 0xDA);
    if (scan != 0) Save("jpeg_ends_in_scan.jpg", CutTo(jpeg, scan + 20));
    Bytes progressive = jpeg;
    if (frame != 0) {
        progressive[frame + 1] = 0xC2;
        Save("jpeg_claims_progressive.jpg", progressive);
    }
}

void WriteOtherSeeds() {
    Save("empty", {});
    Save("one_nul", {0});
    Save("gif_header", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0});
    Save("text", {'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3});
}

} // namespace

std::vector<uint8_t> PngWithImageData(uint32_t width, uint32_t height, uint8_t colourType,
                                      const std::vector<uint8_t> &zlib) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header(13, 0);
    Put32BE(header, 0, width);
    Put32BE(header, 4, height);
    header[8] = 8; // bits
    header[9] = colourType;
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", zlib);
    Chunk(out, "IEND", {});
    return out;
}

std::vector<ImageSeed> ImageSeeds() {
    std::vector<ImageSeed> seeds;
    gSeeds = &seeds;
    WritePngSeeds();
    WriteBmpSeeds();
    WriteTgaSeeds();
    WriteJpegSeeds();
    WriteOtherSeeds();
    gSeeds = nullptr;
    return seeds;
}
