// The table of specialised per-pixel stages, one entry per state
// combination, and the choice of one for a primitive.
#include <array>
#include <utility>

#include "pixel_pipeline.h"

namespace r3d {
namespace {

template <uint32_t Code> constexpr PixelStage StageFor() {
    constexpr uint32_t canonical = EncodePipeline(CanonicalPipeline(DecodePipeline(Code)));
    return {&pipeline::Rows<canonical>, &pipeline::Fragments<canonical>};
}

template <uint32_t... Codes>
constexpr std::array<PixelStage, sizeof...(Codes)>
MakeStages(std::integer_sequence<uint32_t, Codes...>) {
    return {StageFor<Codes>()...};
}

constexpr std::array<PixelStage, kPipelineCount> kStages =
    MakeStages(std::make_integer_sequence<uint32_t, kPipelineCount>{});

} // namespace

PixelStage SelectPixelStage(PipelineKey key) { return kStages[EncodePipeline(key)]; }

} // namespace r3d
