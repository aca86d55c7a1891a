// Font loading: our BDF loader making a FontBlock against FreeType opening
// the same file's face from memory and rendering codes 0..255 to 1-bit
// bitmaps, with the plain read of the file as the floor. Every side starts
// from the path and reads the file itself, so each measures file to glyphs.
//
// Names: fonts/<font>, and scale.glyphs/g<n> for the large font cut to its
// first n glyphs; each reports ours_us, freetype_us and floor_us.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostsvc.h"
#include "paired_timing.h"
#include "overlay/bdf_font.h"

using namespace r3ddrv;

namespace {

FT_Library gFreeType;

// stat, open, one read of the whole file, close: what any loader must pay.
char *ReadFile(const char *path, size_t *size) {
    struct stat status;
    if (stat(path, &status) != 0) return nullptr;
    FILE *file = fopen(path, "rb");
    if (file == nullptr) return nullptr;
    char *bytes = static_cast<char *>(malloc(static_cast<size_t>(status.st_size) + 1));
    if (bytes == nullptr) {
        fclose(file);
        return nullptr;
    }
    *size = fread(bytes, 1, static_cast<size_t>(status.st_size), file);
    fclose(file);
    bytes[*size] = '\0';
    return bytes;
}

bool LoadOurs(const char *path) {
    FontBlock *block = LoadBdfFont(path);
    if (block == nullptr) return false;
    benchmark::DoNotOptimize(block->glyphOffset[65]);
    MMfree(block);
    return true;
}

// The FreeType side: the face from the file's bytes, then every code of
// 0..255 the font maps rendered as a monochrome bitmap. Returns the number of
// glyphs rendered, -1 on failure.
int32_t LoadFreeType(const char *path) {
    size_t size = 0;
    char *bytes = ReadFile(path, &size);
    if (bytes == nullptr) return -1;
    FT_Face face;
    if (FT_New_Memory_Face(gFreeType, reinterpret_cast<const FT_Byte *>(bytes),
                           static_cast<FT_Long>(size), 0, &face) != 0) {
        free(bytes);
        return -1;
    }
    int32_t rendered = 0;
    for (FT_ULong code = 0; code < 256; ++code) {
        if (FT_Get_Char_Index(face, code) == 0) continue;
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        ++rendered;
    }
    FT_Done_Face(face);
    free(bytes);
    return rendered;
}

bool ReadFloor(const char *path) {
    size_t size = 0;
    char *bytes = ReadFile(path, &size);
    if (bytes == nullptr) return false;
    benchmark::DoNotOptimize(bytes[size / 2]);
    free(bytes);
    return true;
}

void RegisterFont(const std::string &group, const std::string &name, const std::string &path) {
    benchmark::RegisterBenchmark(
        (group + "/" + name).c_str(),
        [path](benchmark::State &state) {
            bool loaded = true;
            int32_t rendered = 0;
            std::vector<double> best =
                BestOfTurns(state, {[&] { loaded = LoadOurs(path.c_str()) && loaded; },
                                    [&] { rendered = LoadFreeType(path.c_str()); },
                                    [&] { loaded = ReadFloor(path.c_str()) && loaded; }});
            if (!loaded || rendered < 0) state.SkipWithError("a loader failed");
            state.counters["ours_us"] = best[0] * 1e6;
            state.counters["freetype_us"] = best[1] * 1e6;
            state.counters["floor_us"] = best[2] * 1e6;
            state.counters["rendered"] = rendered;
        })
        ->UseManualTime()
        ->ComputeStatistics("min", MinimumOf)
        ->Unit(benchmark::kMicrosecond);
}

// The font cut to its first n glyphs: the header with CHARS n, n glyph
// blocks, ENDFONT. Returns the number of glyphs the file holds.
int32_t WriteSubset(const std::string &source, const std::string &output, int32_t n) {
    size_t size = 0;
    char *bytes = ReadFile(source.c_str(), &size);
    if (bytes == nullptr) return 0;
    std::string text(bytes, size);
    free(bytes);
    size_t chars = text.find("\nCHARS ");
    size_t first = text.find("\nSTARTCHAR", chars);
    if (chars == std::string::npos || first == std::string::npos) return 0;
    size_t end = first;
    int32_t kept = 0;
    while (kept < n) {
        size_t next = text.find("ENDCHAR", end);
        if (next == std::string::npos) break;
        end = text.find('\n', next);
        ++kept;
    }
    std::string cut = text.substr(0, chars) + "\nCHARS " + std::to_string(kept) +
                      text.substr(text.find('\n', chars + 1), first - text.find('\n', chars + 1)) +
                      text.substr(first, end - first) + "\nENDFONT\n";
    FILE *file = fopen(output.c_str(), "wb");
    if (file == nullptr) return 0;
    fwrite(cut.data(), 1, cut.size(), file);
    fclose(file);
    return kept;
}

int32_t GlyphCount(const std::string &path) {
    size_t size = 0;
    char *bytes = ReadFile(path.c_str(), &size);
    if (bytes == nullptr) return 0;
    int32_t count = 0;
    for (const char *p = bytes; (p = strstr(p, "STARTCHAR")) != nullptr; p += 9)
        ++count;
    free(bytes);
    return count;
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (FT_Init_FreeType(&gFreeType) != 0) {
        fprintf(stderr, "FreeType does not start\n");
        return 1;
    }
    const std::string small = std::string(BENCH_FONT_DIR) + "/6x12.bdf";
    const std::string large = std::string(BENCH_LARGE_FONT);
    for (const std::string &path : {small, large}) {
        if (!LoadOurs(path.c_str()) || LoadFreeType(path.c_str()) <= 0) {
            fprintf(stderr, "cannot load %s with both loaders\n", path.c_str());
            return 1;
        }
    }
    int32_t largeGlyphs = GlyphCount(large);
    fprintf(stderr, "large font: %s, %d glyphs\n", large.c_str(), largeGlyphs);
    RegisterFont("fonts", "6x12", small);
    RegisterFont("fonts", std::string("large.") + std::to_string(largeGlyphs), large);

    for (int32_t n : {256, 512, 1024, 2048, 4096}) {
        if (n >= largeGlyphs) break;
        std::string path = std::string(BENCH_WORK_DIR) + "/subset-" + std::to_string(n) + ".bdf";
        if (WriteSubset(large, path, n) != n) {
            fprintf(stderr, "cannot cut %s to %d glyphs\n", large.c_str(), n);
            return 1;
        }
        RegisterFont("scale.glyphs", std::string("g") + std::to_string(n), path);
    }
    RegisterFont("scale.glyphs", std::string("g") + std::to_string(largeGlyphs), large);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FT_Done_FreeType(gFreeType);
    return 0;
}
