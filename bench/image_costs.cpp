// The cost of loading small hostile image files through the real chain: the
// driver loaded as a host loads it, the host's image loader and resampler,
// the renderer. `write FOLDER` makes the files (each at most 64 KB); `load
// FOLDER NAME background|texture` loads one of them once, in a process of
// its own, and prints its result, the load's time and the process's peak
// resident size. scripts/image-costs runs every file both ways.
#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver_library.h"
#include "image_seeds.h"
#include "host_window.h"
#include "hostsvc.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

using Bytes = std::vector<uint8_t>;

void Append(void *context, void *data, int size) {
    Bytes *bytes = static_cast<Bytes *>(context);
    const uint8_t *from = static_cast<const uint8_t *>(data);
    bytes->insert(bytes->end(), from, from + size);
}

void Put16BE(Bytes &b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

// A grey PNG of zeros, compressed as tightly as deflate goes (about 1030 to
// 1): 8000 x 8000 fits in 62 KB.
Bytes ZeroGreyPng(uint32_t width, uint32_t height) {
    z_stream stream = {};
    deflateInit(&stream, 9);
    std::vector<uint8_t> row(width + 1, 0); // the filter byte, then the pixels
    Bytes zlib;
    uint8_t out[1 << 16];
    for (uint32_t y = 0; y < height; ++y) {
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            zlib.insert(zlib.end(), out, out + (sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);

    return PngWithImageData(width, height, 0, zlib); // grey
}

Bytes Gradient(int width, int height) {
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
    return rgb;
}

Bytes WidePng(int width, int height) {
    Bytes out;
    Bytes rgb = Gradient(width, height);
    stbi_write_png_to_func(Append, &out, width, height, 3, rgb.data(), width * 3);
    return out;
}

size_t FindMarker(const Bytes &b, uint8_t code) {
    for (size_t i = 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == code) return i;
    return 0;
}

// A real 50 x 40 JPEG whose frame declares side x side and whose scan is cut
// right after its header, the end-of-image marker following: the decoder
// pads the scan with zeros up to the marker and reports a flat image of the
// declared size.
Bytes PatchedJpeg(int side) {
    Bytes jpeg;
    Bytes rgb = Gradient(50, 40);
    stbi_write_jpg_to_func(Append, &jpeg, 50, 40, 3, rgb.data(), 90);
    size_t frame = FindMarker(jpeg, 0xC0);
    size_t scan = FindMarker(jpeg, 0xDA);
    if (frame == 0 || scan == 0) return {};
    Put16BE(jpeg, frame + 5, static_cast<uint32_t>(side));
    Put16BE(jpeg, frame + 7, static_cast<uint32_t>(side));
    size_t scanHeader = (size_t{jpeg[scan + 2]} << 8) | jpeg[scan + 3];
    jpeg.resize(scan + 2 + scanHeader);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

struct CostFile {
    std::string name;
    Bytes bytes;
};

std::vector<CostFile> CostFiles() {
    std::vector<CostFile> files = {
        // The three reproducers.
        {"jpeg_7000_cut.jpg", PatchedJpeg(7000)},
        {"png_8000_zeros.png", ZeroGreyPng(8000, 8000)},
        {"png_16384x1.png", WidePng(16384, 1)},
    };
    // The sizes around the default budget, where a load costs the most.
    for (int side : {1448, 2048, 2200, 2600, 3000, 4096, 6000})
        files.push_back({"jpeg_" + std::to_string(side) + "_cut.jpg", PatchedJpeg(side)});
    for (int side : {1448, 2048, 2200, 2600, 3000, 4096, 6000})
        files.push_back({"png_" + std::to_string(side) + "_zeros.png", ZeroGreyPng(side, side)});
    return files;
}

int Write(const char *folder) {
    for (const CostFile &file : CostFiles()) {
        if (file.bytes.empty() || file.bytes.size() > 64 * 1024) {
            fprintf(stderr, "%s: %zu bytes, not a file of at most 64 KB\n", file.name.c_str(),
                    file.bytes.size());
            return 1;
        }
        std::string path = std::string(folder) + "/" + file.name;
        FILE *out = fopen(path.c_str(), "wb");
        if (out == nullptr ||
            fwrite(file.bytes.data(), 1, file.bytes.size(), out) != file.bytes.size()) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            if (out != nullptr) fclose(out);
            return 1;
        }
        fclose(out);
        printf("%s %zu\n", file.name.c_str(), file.bytes.size());
    }
    return 0;
}

int Load(const char *folder, const char *name, const char *kindName) {
    int32_t kind = strcmp(kindName, "texture") == 0 ? ImageKindTexture : ImageKindBackground;
    const char *folders[1] = {folder};
    char error[256];
    DriverLibrary driver;
    // R3D_IMAGE_BUDGET (bytes) tries another budget than the default.
    if (const char *budget = getenv("R3D_IMAGE_BUDGET")) {
        VGSetImageMemoryBudget(static_cast<uint32_t>(strtoul(budget, nullptr, 10)));
    }
    if (VFSetSearchFolders(folders, 1) != 0 ||
        !LoadDriverLibrary(R3D_COST_DRIVER, &driver, error, sizeof error)) {
        fprintf(stderr, "cannot load the driver: %s\n", error);
        return 1;
    }
    HostWindow *window = CreateHostWindow(320, 240, false, "image costs", error, sizeof error);
    if (window == nullptr) {
        fprintf(stderr, "no window: %s\n", error);
        return 1;
    }
    Channel channel{};
    HWND__ *handle = HostWindowHandle(window);
    OpenParams params{};
    params.width = 320;
    params.height = 240;
    params.windowRef = &handle;
    if (driver.OpenChannel(&channel, &params) != ResultOk) {
        fprintf(stderr, "the driver opens no channel\n");
        return 1;
    }

    const char *nameRef = name;
    ImageAttributes attributes{};
    auto start = std::chrono::steady_clock::now();
    int32_t result = channel.ops.LoadImage(&channel, 1, &nameRef, &attributes, kind);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    printf("%-22s %-10s result 0x%04x  %6.3f s  peak %7.1f MiB\n", name, kindName,
           static_cast<unsigned>(result), seconds, static_cast<double>(usage.ru_maxrss) / 1024.0);

    channel.ops.CloseChannel(&channel);
    DestroyHostWindow(window);
    UnloadDriverLibrary(&driver);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && strcmp(argv[1], "write") == 0) return Write(argv[2]);
    if (argc == 5 && strcmp(argv[1], "load") == 0) return Load(argv[2], argv[3], argv[4]);
    fprintf(stderr, "usage: %s write FOLDER | load FOLDER NAME background|texture\n", argv[0]);
    return 2;
}
