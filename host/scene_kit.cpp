// Viewport, loading and record helpers of the scenes.
#include "scene_kit.h"

#include <string.h>

#include <filesystem>
#include <string>

#include "demo_assets.h"
#include "load_failure.h"

namespace {

// Where the sky's painted horizon lies, as a share of its height from the top.
constexpr double kSkyHorizonShare = 0.40;

struct TextureRecipe {
    int32_t id;
    const char *name;
    int32_t flags;
};

const TextureRecipe kTextures[] = {
    {CrateTextureId, kCrateImage, ImageFlagBilinear},
    {FloorTextureId, kFloorImage, ImageFlagBilinear},
    // Nearest texels keep the holes' edges sharp; the plate shows as painted.
    {GrilleTextureId, kGrilleImage, ImageFlagNoModulation},
};

bool InAssetFolder(const DemoStage *stage, const char *name) {
    std::error_code failure;
    return stage->assetFolder != nullptr &&
           std::filesystem::is_regular_file(std::filesystem::path(stage->assetFolder) / name,
                                            failure);
}

const char *FolderOf(const DemoStage *stage) {
    return stage->assetFolder != nullptr ? stage->assetFolder : "the search folders";
}

int32_t LoadNamedImage(DemoStage *stage, int32_t id, const char *name,
                       const ImageAttributes &attributes, int32_t kind) {
    Channel *channel = &stage->channel;
    const char *nameRef = name;
    int32_t result = channel->ops.LoadImage(channel, id, &nameRef, &attributes, kind);
    const uint32_t bit = 1u << (id & 31);
    if (result != ResultOk && (stage->warnedImages & bit) == 0) {
        stage->warnedImages |= bit;
        StageWarn(stage, "cannot load image %s from %s: %s (0x%X)", name, FolderOf(stage),
                  ImageLoadReason(result, InAssetFolder(stage, name)),
                  static_cast<unsigned>(result));
    }
    return result;
}

bool LoadFontChecked(DemoStage *stage, int32_t id, const char *name) {
    const int32_t result = stage->channel.ops.LoadFont(&stage->channel, id, name);
    if (result == ResultOk) return true;
    StageWarn(stage, "cannot load font %s from %s: %s (0x%X)", name, FolderOf(stage),
              FontLoadReason(result, InAssetFolder(stage, name)), static_cast<unsigned>(result));
    return false;
}

} // namespace

void UseViewport(Viewport *viewport, ViewRect rect, int32_t mode) {
    viewport->ops.SetViewportOrigin(viewport, rect.x, rect.y);
    viewport->ops.SetViewportSize(viewport, rect.width, rect.height);
    viewport->ops.SetRenderMode(viewport, mode);
}

void ClearViewport(Viewport *viewport, ColourRGB colour) {
    viewport->ops.SetBackgroundColour(viewport, &colour);
    viewport->ops.Clear(viewport, 1, 1);
}

bool CreateStageViewports(DemoStage *stage, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Viewport *viewport = &stage->viewports[i];
        viewport->channel = &stage->channel;
        int32_t result = stage->channel.ops.CreateViewport(viewport);
        if (result != ResultOk) {
            StageWarn(stage, "cannot create viewport %d (result %d)", i, result);
            return false;
        }
    }
    return true;
}

void LoadSky(DemoStage *stage, double focal) {
    ImageAttributes attributes{};
    const std::string name = SkyImageName(stage->width, stage->height);
    if (LoadNamedImage(stage, SkyImageId, name.c_str(), attributes, ImageKindBackground) !=
        ResultOk)
        return;
    int32_t width = 0, height = 0;
    stage->channel.ops.GetImageSize(&stage->channel, SkyImageId, &width, &height);
    // Both reference angles 0: the sky is centred for a view straight ahead.
    attributes.angularWidth = static_cast<float>(width / focal);
    stage->channel.ops.SetImageAttributes(&stage->channel, SkyImageId, &attributes);
    Viewport *viewport = &stage->viewports[MainViewport];
    viewport->ops.SetBackgroundImage(viewport, SkyImageId);
    viewport->ops.EnableBackgroundImage(viewport, 1);
}

void ScrollSky(Viewport *viewport, double yaw, double pitch, double focal) {
    // The painted horizon lies above the image's middle; the vertical angle
    // is offset so that it lands where the projected horizon is. A negative
    // angle wraps to just below 2 pi, which the driver brings back to the
    // small negative difference from the reference 0.
    int32_t imageHeight = 0, unused = 0;
    Channel *channel = viewport->channel;
    channel->ops.GetImageSize(channel, SkyImageId, &unused, &imageHeight);
    double vertical = pitch + (kSkyHorizonShare - 0.5) * imageHeight / focal;
    viewport->ops.ScrollBackground(viewport, static_cast<float>(vertical), static_cast<float>(yaw),
                                   0.0f);
}

void LoadTextures(DemoStage *stage) {
    for (const TextureRecipe &texture : kTextures) {
        ImageAttributes attributes{};
        attributes.flags = texture.flags;
        LoadNamedImage(stage, texture.id, texture.name, attributes, ImageKindTexture);
    }
}

void ReloadTextures(DemoStage *stage) {
    // A load under the same id and name would only change the attributes.
    for (const TextureRecipe &texture : kTextures)
        stage->channel.ops.UnloadImage(&stage->channel, texture.id);
    LoadTextures(stage);
}

void LoadLargeFont(DemoStage *stage) {
    LoadFontChecked(stage, LargeFontId, FontFileName(LargeTextFont(stage->textScale)).c_str());
}

void LoadSmallFont(DemoStage *stage) {
    // The driver loads the default font at channel open and says nothing
    // when it cannot; loading it again under an id of the host's own is how
    // the host learns why. At scale 1 the text is drawn with the driver's.
    stage->smallFont = DefaultFontId;
    if (stage->textScale <= 1) {
        LoadFontChecked(stage, SmallFontId, kDefaultFont);
        return;
    }
    if (LoadFontChecked(stage, SmallFontId, FontFileName(SmallTextFont(stage->textScale)).c_str()))
        stage->smallFont = SmallFontId;
}

void StartPolygon(Polygon *polygon, int32_t count, ColourRGB colour) {
    memset(polygon, 0, sizeof *polygon);
    polygon->vertexCount = count;
    polygon->colour = colour;
}

void SetVertexColour(Vertex *vertex, ColourRGB colour) { vertex->colour = colour; }

void SetVertexTexel(Vertex *vertex, double u, double v) {
    vertex->u = static_cast<float>(u);
    vertex->v = static_cast<float>(v);
}

void DrawMarker(Viewport *viewport, const Camera &camera, Vec3 eye, double halfSizeUnits,
                ColourRGB colour) {
    Vertex projected{};
    ProjectVertex(camera, eye, &projected);
    MarkerPoint marker{};
    marker.x = projected.x;
    marker.y = projected.y;
    marker.z = projected.z;
    marker.colour = colour;
    marker.halfSize = static_cast<float>(PixelsAt(camera, halfSizeUnits, eye.z));
    viewport->ops.DrawPoint(viewport, &marker);
}
