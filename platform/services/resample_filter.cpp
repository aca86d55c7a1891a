// stb_image_resize driven through its own steps, with one of them replaced.
// To normalise the weights of a shrunk side, stbir__normalize_downsample_
// coefficients walks, for every output texel, every input texel from the
// first one up to the last that reaches it: input times output steps, 130
// million for a 15873-texel row shrunk to 8192 (a side that keeps its size
// takes the same path). Here the walk for each output texel starts past the
// inputs wholly before it, which add nothing to it or to any later texel;
// the sums therefore take the same terms in the same order, and the weights,
// and so every pixel, are the library's bit for bit. The other steps are the
// library's own functions, called in the order stbir__resize_arbitrary and
// stbir__resize_allocated call them for uint8 pixels, four channels, no
// flags, clamped edges and linear colour.
#include "resample_filter.h"

#include <stddef.h>

#include <string.h>

#include "hostsvc.h"
#include "image_budget.h"

namespace {

// The filter takes one block of working memory and releases it before the
// resample ends; its size is kept to give back to the budget.
uint64_t gWorkingBytes = 0;
uint64_t gSetupSteps = 0;

void *ResampleAllocate(size_t size) {
    if (size > UINT32_MAX || !ChargeBudget(size)) return nullptr;
    void *block = MMmalloc(static_cast<uint32_t>(size));
    if (block == nullptr) {
        ReleaseBudget(size);
        return nullptr;
    }
    gWorkingBytes = size;
    return block;
}

void ResampleRelease(void *block) {
    MMfree(block);
    ReleaseBudget(gWorkingBytes);
    gWorkingBytes = 0;
}

} // namespace

#define STBIR_MALLOC(size, context) ((void)(context), ResampleAllocate(size))
#define STBIR_FREE(block, context) ((void)(context), ResampleRelease(block))
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace {

constexpr int kChannels = 4;

// Scales every output texel's weights to sum to 1, then drops each input's
// leading zero weights, as the library does; only where each texel's walk
// starts differs. An input is passed over for good once it starts at or
// before the texel and ends before it: the library's walk neither adds it
// nor stops at it, for this texel or any later one.
void NormaliseShrinkWeights(stbir__contributors *contributors, float *coefficients,
                            stbir_filter filter, float scale, int inputSize, int outputSize) {
    const int count = stbir__get_contributors(scale, filter, inputSize, outputSize);
    const int width = stbir__get_coefficient_width(filter, scale);
    int first = 0;
    for (int i = 0; i < outputSize; i++) {
        while (first < count && contributors[first].n0 <= i && contributors[first].n1 < i)
            ++first;
        float total = 0;
        for (int j = first; j < count; j++) {
            ++gSetupSteps;
            if (i >= contributors[j].n0 && i <= contributors[j].n1)
                total += coefficients[width * j + i - contributors[j].n0];
            else if (i < contributors[j].n0)
                break;
        }
        STBIR_ASSERT(total > 0.9f);
        STBIR_ASSERT(total < 1.1f);
        float factor = 1 / total;
        for (int j = first; j < count; j++) {
            ++gSetupSteps;
            if (i >= contributors[j].n0 && i <= contributors[j].n1)
                coefficients[width * j + i - contributors[j].n0] *= factor;
            else if (i < contributors[j].n0)
                break;
        }
    }

    for (int j = 0; j < count; j++) {
        float *weights = coefficients + width * j;
        int skip = 0;
        while (weights[skip] == 0)
            skip++;
        contributors[j].n0 += skip;
        while (contributors[j].n0 < 0) {
            contributors[j].n0++;
            skip++;
        }
        int range = contributors[j].n1 - contributors[j].n0 + 1;
        int most = stbir__min(width, range);
        for (int i = 0; i < most && i + skip < width; i++)
            weights[i] = weights[i + skip];
    }

    for (int i = 0; i < count; i++)
        contributors[i].n1 = stbir__min(contributors[i].n1, outputSize - 1);
}

// stbir__calculate_filters with the normalisation above.
void CalculateFilters(stbir__contributors *contributors, float *coefficients, stbir_filter filter,
                      float scale, float shift, int inputSize, int outputSize) {
    const int count = stbir__get_contributors(scale, filter, inputSize, outputSize);
    if (stbir__use_upsampling(scale)) {
        float radius = stbir__filter_info_table[filter].support(1 / scale) * scale;
        for (int n = 0; n < count; n++) {
            float center;
            int firstPixel, lastPixel;
            stbir__calculate_sample_range_upsample(n, radius, scale, shift, &firstPixel, &lastPixel,
                                                   &center);
            stbir__calculate_coefficients_upsample(
                filter, scale, firstPixel, lastPixel, center,
                stbir__get_contributor(contributors, n),
                stbir__get_coefficient(coefficients, filter, scale, n, 0));
        }
        return;
    }
    float radius = stbir__filter_info_table[filter].support(scale) / scale;
    for (int n = 0; n < count; n++) {
        float center;
        int firstPixel, lastPixel;
        int adjusted = n - stbir__get_filter_pixel_margin(filter, scale);
        stbir__calculate_sample_range_downsample(adjusted, radius, scale, shift, &firstPixel,
                                                 &lastPixel, &center);
        stbir__calculate_coefficients_downsample(
            filter, scale, firstPixel, lastPixel, center, stbir__get_contributor(contributors, n),
            stbir__get_coefficient(coefficients, filter, scale, n, 0));
    }
    NormaliseShrinkWeights(contributors, coefficients, filter, scale, inputSize, outputSize);
}

void SetUp(stbir__info *info, int32_t sourceWidth, int32_t sourceHeight, int32_t width,
           int32_t height) {
    stbir__setup(info, sourceWidth, sourceHeight, width, height, kChannels);
    stbir__calculate_transform(info, 0, 0, 1, 1, nullptr);
    stbir__choose_filter(info, STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT);
}

// stbir__resize_allocated for the arguments this resampler passes: the
// working memory laid out, the filters calculated, the rows resampled.
void ResizeAllocated(stbir__info *info, const uint8_t *source, int32_t sourcePitch, uint8_t *target,
                     int32_t pitch, int alphaByte, void *memory, size_t memoryBytes) {
    memset(memory, 0, memoryBytes);
    info->input_data = source;
    info->input_stride_bytes = sourcePitch;
    info->output_data = target;
    info->output_stride_bytes = pitch;
    info->alpha_channel = alphaByte;
    info->flags = 0;
    info->type = STBIR_TYPE_UINT8;
    info->edge_horizontal = STBIR_EDGE_CLAMP;
    info->edge_vertical = STBIR_EDGE_CLAMP;
    info->colorspace = STBIR_COLORSPACE_LINEAR;

    info->horizontal_coefficient_width =
        stbir__get_coefficient_width(info->horizontal_filter, info->horizontal_scale);
    info->vertical_coefficient_width =
        stbir__get_coefficient_width(info->vertical_filter, info->vertical_scale);
    info->horizontal_filter_pixel_width =
        stbir__get_filter_pixel_width(info->horizontal_filter, info->horizontal_scale);
    info->vertical_filter_pixel_width =
        stbir__get_filter_pixel_width(info->vertical_filter, info->vertical_scale);
    info->horizontal_filter_pixel_margin =
        stbir__get_filter_pixel_margin(info->horizontal_filter, info->horizontal_scale);
    info->vertical_filter_pixel_margin =
        stbir__get_filter_pixel_margin(info->vertical_filter, info->vertical_scale);
    info->ring_buffer_length_bytes = info->output_w * info->channels * sizeof(float);
    info->decode_buffer_pixels = info->input_w + info->horizontal_filter_pixel_margin * 2;

    // The blocks in the library's order, each after the one before.
    uint8_t *next = static_cast<uint8_t *>(memory);
    info->horizontal_contributors = reinterpret_cast<stbir__contributors *>(next);
    next += info->horizontal_contributors_size;
    info->horizontal_coefficients = reinterpret_cast<float *>(next);
    next += info->horizontal_coefficients_size;
    info->vertical_contributors = reinterpret_cast<stbir__contributors *>(next);
    next += info->vertical_contributors_size;
    info->vertical_coefficients = reinterpret_cast<float *>(next);
    next += info->vertical_coefficients_size;
    info->decode_buffer = reinterpret_cast<float *>(next);
    next += info->decode_buffer_size;
    if (stbir__use_height_upsampling(info)) {
        info->horizontal_buffer = nullptr;
        info->ring_buffer = reinterpret_cast<float *>(next);
        next += info->ring_buffer_size;
        info->encode_buffer = reinterpret_cast<float *>(next);
        next += info->encode_buffer_size;
    } else {
        info->horizontal_buffer = reinterpret_cast<float *>(next);
        next += info->horizontal_buffer_size;
        info->ring_buffer = reinterpret_cast<float *>(next);
        next += info->ring_buffer_size;
        info->encode_buffer = nullptr;
    }
    STBIR_ASSERT(next == static_cast<uint8_t *>(memory) + memoryBytes);
    info->ring_buffer_begin_index = -1; // the ring buffer is empty

    CalculateFilters(info->horizontal_contributors, info->horizontal_coefficients,
                     info->horizontal_filter, info->horizontal_scale, info->horizontal_shift,
                     info->input_w, info->output_w);
    CalculateFilters(info->vertical_contributors, info->vertical_coefficients,
                     info->vertical_filter, info->vertical_scale, info->vertical_shift,
                     info->input_h, info->output_h);

    if (stbir__use_height_upsampling(info))
        stbir__buffer_loop_upsample(info);
    else
        stbir__buffer_loop_downsample(info);
}

} // namespace

uint64_t FilterWorkingBytes(int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                            int32_t height) {
    stbir__info info;
    SetUp(&info, sourceWidth, sourceHeight, width, height);
    return stbir__calculate_memory(&info);
}

bool FilterResize(const uint8_t *source, int32_t sourceWidth, int32_t sourceHeight,
                  int32_t sourcePitch, uint8_t *target, int32_t width, int32_t height,
                  int32_t pitch, int alphaByte) {
    gSetupSteps = 0;
    stbir__info info;
    SetUp(&info, sourceWidth, sourceHeight, width, height);
    size_t memoryBytes = stbir__calculate_memory(&info);
    void *memory = STBIR_MALLOC(memoryBytes, nullptr);
    if (memory == nullptr) return false;
    ResizeAllocated(&info, source, sourcePitch, target, pitch, alphaByte, memory, memoryBytes);
    STBIR_FREE(memory, nullptr);
    return true;
}

uint64_t LastFilterSetupSteps() { return gSetupSteps; }
