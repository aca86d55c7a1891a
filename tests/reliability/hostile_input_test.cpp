// Input a careless host could pass, through every slot, with each record or
// buffer placed so that its last byte is the last one before a guard page:
// vertex and point counts outside 0..16, NaN, infinite and huge numbers,
// empty strings and strings that end at the guard, character codes 128 to
// 255, ids that name nothing, extreme integers. No call reads or writes
// outside what it was given, and each has a defined result.
#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>
#include <string.h>

#include <limits>
#include <string>
#include <vector>

#include "channel_records.h"
#include "fake_services.h"
#include "platform_log.h"
#include "real_image_services.h"
#include "core/driver_records.h"
#include "guard_pages.h"
#include "host_files.h"
#include "image_loader.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Finite, but close to the largest float (about 3.4e38), so doubling it already overflows to
// infinity.
constexpr float kHuge = 3.0e38f;

// 17 is the first count past the record's 16 vertices; the two INT limits catch arithmetic on the
// count that overflows.
const int32_t kCountsOutside[] = {INT_MIN, -1, 17, 1000, INT_MAX};
// IdsThatNameNothing keeps a real image under id 1, so 1 must stay out of this list.
const int32_t kIdsNamingNothing[] = {INT_MIN, -2, 0, 99, INT_MAX};
// 1e-45f rounds to the smallest positive subnormal. The polygon test indexes this table modulo 8,
// so a change in its length needs a change there.
const float kHostileFloats[] = {kNaN, -kNaN, kInfinity, -kInfinity, kHuge, -kHuge, -0.0f, 1e-45f};

class HostileHostInput : public testing::Test {
  protected:
    Guarded<Channel> channel;
    Guarded<OpenParams> params;
    GuardedArray<HWND__ *> window{1};
    size_t liveAtStart = 0;

    // The doubles are reset first, because MapHostFiles fills the table that the reset clears. The
    // live blocks are counted before the channel opens, so whatever the channel allocates has to
    // be gone again by TearDown.
    void SetUp() override {
        Recorder().Reset();
        Services().Reset();
        WindowDouble().Reset();
        MapHostFiles();
        UseRealImageServices();
        liveAtStart = Services().LiveBlocks();
        window[0] = FakeWindowHandle();
        params->width = 640;
        params->height = 480;
        params->windowRef = window.data();
        ASSERT_EQ(OpenChannel(channel.get(), params.get()), ResultOk);
        ASSERT_NE(channel->state->selectedFont, nullptr);
        // Opening makes platform calls of its own; drop them so that a test sees only what it
        // caused.
        Recorder().calls.clear();
    }

    // Closing must clear the channel's state pointer and bring the block count back to its value
    // before the open. A test therefore has to free whatever the driver hands over to it.
    void TearDown() override {
        channel->ops.CloseChannel(channel.get());
        EXPECT_EQ(channel->state, nullptr);
        EXPECT_EQ(Services().LiveBlocks(), liveAtStart) << "blocks leaked";
    }

    Channel *ch() { return channel.get(); }

    std::vector<PlatformCall> Primitives() { return Recorder().Named("R3dPrimitive"); }

    // LoadImage takes a pointer to the name pointer, so both the text and the pointer to it are
    // placed at a guard. Both last only for this call.
    int32_t LoadImageNamed(int32_t id, const char *name, int32_t kind,
                           const ImageAttributes *attributes = nullptr) {
        GuardedString guardedName(name);
        Guarded<const char *> nameRef(guardedName.c_str());
        return ch()->ops.LoadImage(ch(), id, nameRef.get(), attributes, kind);
    }
};

// The fourth recorded argument of R3dPrimitive is the number of vertices passed.
int32_t CountOf(const PlatformCall &primitive) { return int32_t(primitive.args[3]); }

// The vertex count a routine can really use: the record holds 16.
int32_t UsableCount(int32_t count) { return count < 0 ? 0 : count > 16 ? 16 : count; }

// One case of the polygon test: the word goes to SetRenderMode, the edge mask into each polygon,
// and the name only into the failure trace.
struct RenderMode {
    const char *name;
    int32_t word;
    int32_t edgeMask;
};

// Mask 0x5 hides edges 0 and 2. The last row sets every mask bit together with 0x2000, which must
// override the mask and give the full outline.
const RenderMode kModes[] = {
    {"solid flat", 0x00, 0},           {"solid smooth", 0x04, 0},
    {"points flat", 0x08, 0},          {"points smooth", 0x0C, 0},
    {"wire flat outline", 0x10, 0},    {"wire smooth outline", 0x14, 0},
    {"wire flat segments", 0x10, 0x5}, {"wire smooth segments", 0x14, 0x5},
    {"wire all edges", 0x2010, -1},
};

// How many vertices a routine passes for a polygon of `usable` vertices.
int32_t PassedVertices(const RenderMode &mode, int32_t usable) {
    // Within the bits 0x38, the value 0x10 is wire; solid (0x00) and points (0x08) pass each
    // usable vertex once.
    bool wire = (mode.word & 0x38) == 0x10;
    if (!wire) return usable;
    // The outline closes by passing one vertex more than the polygon has: 4 usable give 5, and 0
    // still give 1.
    if (mode.edgeMask == 0 || (mode.word & 0x2000) != 0) return usable + 1; // closed outline
    // A set bit hides its edge, and each edge left is a separate segment of two vertices. With
    // mask 0x5 and 4 usable vertices, edges 1 and 3 remain, so 4 are passed; with 16 usable, 14
    // edges remain and 28 are passed.
    int32_t drawn = 0;
    for (int32_t i = 0; i < usable; ++i)
        if ((uint32_t(mode.edgeMask) & (1u << i)) == 0) ++drawn;
    return 2 * drawn;
}

TEST_F(HostileHostInput, PolygonCountsOutsideTheRecordUseOnlyItsVertices) {
    // Id 4 becomes a real texture, so the loop below covers no texture (0), a loaded one (4) and
    // an id that names nothing (12345).
    ASSERT_EQ(LoadImageNamed(4, BmpImage, 2), ResultOk);
    Guarded<Viewport> viewport;
    // The viewport has to name its channel before CreateViewport, which receives nothing but the
    // viewport.
    viewport->channel = ch();
    ASSERT_EQ(ch()->ops.CreateViewport(viewport.get()), ResultOk);
    std::vector<int32_t> counts(std::begin(kCountsOutside), std::end(kCountsOutside));
    counts.insert(counts.end(), {0, 1, 2, 3, 4, 16});
    for (const RenderMode &mode : kModes) {
        viewport->ops.SetRenderMode(viewport.get(), mode.word);
        for (int32_t textureId : {0, 4, 12345}) {
            for (int32_t count : counts) {
                SCOPED_TRACE(testing::Message()
                             << mode.name << ", count " << count << ", texture " << textureId);
                Guarded<Polygon> polygon;
                polygon->vertexCount = count;
                polygon->edgeMask = mode.edgeMask;
                polygon->textureId = textureId;
                polygon->transparency = 0.5f;
                // All 16 vertices are filled whatever the count says, since a count of 17 or
                // INT_MAX is cut to 16 and uses them all. The offset of 3 gives y and z different
                // values: vertex 0 gets NaN and minus infinity.
                for (int32_t i = 0; i < 16; ++i) {
                    Vertex &vertex = polygon->vertices[i];
                    vertex.x = float(i);
                    vertex.y = kHostileFloats[i % 8];
                    vertex.z = kHostileFloats[(i + 3) % 8];
                    vertex.w = vertex.u = vertex.v = kNaN;
                    vertex.colour = {kInfinity, -kHuge, kNaN};
                }
                polygon->colour = {kNaN, kHuge, -kInfinity};
                Recorder().calls.clear();
                viewport->ops.DrawPolygon(viewport.get(), polygon.get());
                std::vector<PlatformCall> drawn = Primitives();
                ASSERT_EQ(drawn.size(), 1u);
                // Example: count 1000 is cut to 16, so a solid mode passes 16 vertices and a wire
                // outline 17; count -1 is cut to 0.
                EXPECT_EQ(CountOf(drawn[0]), PassedVertices(mode, UsableCount(count)));
                // Positions pass bit for bit, NaN payloads included.
                if (CountOf(drawn[0]) > 0 && (mode.word & 0x38) != 0x10) {
                    // The first vertex's y lies after its four-byte x. It is NaN here, which never
                    // equals itself, so the bytes are compared instead of the floats.
                    float y;
                    memcpy(&y, drawn[0].data.data() + 4, sizeof y);
                    EXPECT_EQ(memcmp(&y, &polygon->vertices[0].y, sizeof y), 0);
                }
            }
        }
    }
    // Only the transparency varies here, and nothing is asserted on the result: the draw has to
    // return without a fault.
    for (float transparency : kHostileFloats) {
        Guarded<Polygon> polygon;
        polygon->vertexCount = 3;
        polygon->transparency = transparency;
        viewport->ops.SetRenderMode(viewport.get(), 0);
        viewport->ops.DrawPolygon(viewport.get(), polygon.get());
    }
    viewport->ops.DestroyViewport(viewport.get());
}

TEST_F(HostileHostInput, MarkersWithHostileNumbersDrawOneShape) {
    Guarded<Viewport> viewport;
    viewport->channel = ch();
    ASSERT_EQ(ch()->ops.CreateViewport(viewport.get()), ResultOk);
    for (int32_t word : {0x00, 0x08, 0x10}) {
        viewport->ops.SetRenderMode(viewport.get(), word);
        for (float value : kHostileFloats) {
            Guarded<MarkerPoint> marker;
            marker->x = value;
            marker->y = -value;
            marker->z = value;
            marker->halfSize = value;
            marker->colour = {value, value, value};
            Recorder().calls.clear();
            viewport->ops.DrawPoint(viewport.get(), marker.get());
            std::vector<PlatformCall> drawn = Primitives();
            ASSERT_EQ(drawn.size(), 1u);
            // A marker passes four vertices; in wire mode a fifth closes the outline, as for
            // polygons.
            EXPECT_EQ(CountOf(drawn[0]), word == 0x10 ? 5 : 4);
        }
    }
    viewport->ops.DestroyViewport(viewport.get());
}

TEST_F(HostileHostInput, Polygon2DReadsExactlyItsPoints) {
    // Unlike DrawPolygon, which cuts a bad count to the record's range, DrawPolygon2D must draw
    // nothing at all for one.
    for (int32_t count : kCountsOutside) {
        // A host that passes a bad count with a full array of 16 points.
        GuardedArray<Point2> points(16);
        Recorder().calls.clear();
        EXPECT_EQ(ch()->ops.DrawPolygon2D(ch(), count, points.data()), 0);
        EXPECT_TRUE(Recorder().calls.empty()) << count << ": nothing is drawn";
    }
    for (int32_t count = 0; count <= 16; ++count) {
        // The array holds exactly count points, so reading one more would hit the guard. Count 0
        // is in range and still records one primitive, with no vertices.
        GuardedArray<Point2> points{size_t(count)};
        for (int32_t i = 0; i < count; ++i)
            points[i] = {i % 2 ? INT_MAX : INT_MIN, -i};
        Recorder().calls.clear();
        ch()->ops.DrawPolygon2D(ch(), count, points.data());
        std::vector<PlatformCall> drawn = Primitives();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(CountOf(drawn[0]), count);
    }
}

TEST_F(HostileHostInput, PointsAndColoursAtTheGuard) {
    // 32767 and 32768 lie on either side of the signed 16-bit limit.
    const int32_t extremes[] = {INT_MIN, -1, 0, 32767, 32768, INT_MAX};
    for (int32_t x : extremes) {
        for (int32_t y : extremes) {
            // The second point swaps the coordinates, so most pairs give a line and a rectangle
            // with corners far apart, in both orders.
            Guarded<Point2> a(x, y), b(y, x);
            ch()->ops.DrawLine(ch(), a.get(), b.get());
            ch()->ops.DrawRectangle(ch(), a.get(), b.get());
            ch()->ops.SetCursorPosition(ch(), a.get());
            // The cast turns a negative position into a huge one, so one comparison checks both
            // ends. The limits are the 640 x 480 of SetUp, less one.
            EXPECT_TRUE(uint32_t(ch()->cursorX) <= 639u && uint32_t(ch()->cursorY) <= 479u);
            ch()->ops.MoveCursor(ch(), x, y);
            EXPECT_TRUE(ch()->cursorX >= 0 && ch()->cursorX <= 639);
            EXPECT_TRUE(ch()->cursorY >= 0 && ch()->cursorY <= 479);
            ch()->ops.SetCursorStyle(ch(), x, y, nullptr);
            ch()->ops.SetCursorVisible(ch(), y);
            EXPECT_EQ(ch()->ops.Present(ch()), 0);
        }
    }
    for (float value : kHostileFloats) {
        Guarded<ColourRGB> colour(value, -value, value);
        ch()->ops.SetTextColours(ch(), colour.get(), colour.get());
        ch()->ops.SetCursorStyle(ch(), 0, 3, colour.get());
        // NaN fails both comparisons, so this also shows that no NaN is stored. Green was given
        // the negated value, so both signs of each number are checked.
        for (float stored :
             {ch()->textColour.red, ch()->textColour.green, ch()->textBackground.blue})
            EXPECT_TRUE(stored >= 0.0f && stored <= 1.0f) << value;
        // The top byte of the cursor colour stays 255 whatever the three components were.
        EXPECT_EQ(ch()->cursorColour >> 24, 255u);
    }
    ch()->ops.SetTextColours(ch(), nullptr, nullptr);
}

TEST_F(HostileHostInput, StringsEndingAtTheGuard) {
    // Starts at 1 because code 0 would end the string. The counter is wider than a char, so it can
    // reach 256 and stop.
    std::string everyCode;
    for (int32_t code = 1; code < 256; ++code)
        everyCode += char(code);
    // Wider than the fixed-point range: the box's right edge wraps.
    std::string veryLong(6000, 'W');
    for (int32_t transparent : {0, 1, INT_MIN}) {
        ch()->ops.SetTextTransparent(ch(), transparent);
        for (const std::string &text : {std::string(), std::string("A"), everyCode, veryLong}) {
            GuardedString guarded(text.c_str());
            for (int32_t x : {0, INT_MIN, INT_MAX}) {
                Guarded<Point2> at(x, x);
                Recorder().calls.clear();
                ch()->ops.DrawString(ch(), at.get(), guarded.c_str());
                // One bitmap per character that has a glyph, none for an empty text.
                size_t bitmaps = Recorder().Named("R3dBitmap").size();
                // An empty text must make no platform call of any kind, and any other text at
                // least one, even where some of its codes have no glyph.
                EXPECT_EQ(text.empty(), Recorder().calls.empty());
                EXPECT_LE(bitmaps, text.size());
            }
        }
    }
    // Codes 128 to 255 draw their own glyphs: the default font has them from 160 on.
    GuardedString high("\xA0\xE9\xFF");
    Guarded<Point2> at(0, 0);
    Recorder().calls.clear();
    ch()->ops.DrawString(ch(), at.get(), high.c_str());
    EXPECT_EQ(Recorder().Named("R3dBitmap").size(), 3u);

    // File names that end at the guard, and empty ones.
    GuardedString fontName(WideFont), empty("");
    EXPECT_EQ(ch()->ops.LoadFont(ch(), 3, fontName.c_str()), ResultOk);
    // Loading the same name into an id already in use must succeed too; the block count in
    // TearDown shows whether the repeat leaked.
    EXPECT_EQ(ch()->ops.LoadFont(ch(), 3, fontName.c_str()), ResultOk);
    EXPECT_EQ(ch()->ops.LoadFont(ch(), 4, empty.c_str()), ResultFileFailure);
    EXPECT_EQ(LoadImageNamed(5, PngImage, 0), ResultOk);
    EXPECT_EQ(LoadImageNamed(5, PngImage, 0), ResultOk);
    EXPECT_EQ(LoadImageNamed(6, "", 0), ImageFileNotFound);
    EXPECT_EQ(LoadImageNamed(6, "", 2), ImageFileNotFound);
    // A name reference to no name.
    Guarded<const char *> noName(nullptr);
    EXPECT_EQ(ch()->ops.LoadImage(ch(), 6, noName.get(), nullptr, ImageKindBackground),
              ResultFileFailure);
    EXPECT_EQ(ImageIn(ch(), 6), Held::Absent);
}

TEST_F(HostileHostInput, IdsThatNameNothing) {
    // One real image is held, so the lookups below search a table that is not empty. The check
    // after the loop shows that none of the bad ids disturbed it.
    ASSERT_EQ(LoadImageNamed(1, PngImage, 0), ResultOk);
    Guarded<Viewport> viewport;
    viewport->channel = ch();
    ASSERT_EQ(ch()->ops.CreateViewport(viewport.get()), ResultOk);
    viewport->ops.SetRenderMode(viewport.get(), 0);
    for (int32_t id : kIdsNamingNothing) {
        SCOPED_TRACE(id);
        GuardedArray<int32_t> width(1), height(1);
        // Marker values: a failed size query must leave both outputs as they were.
        width[0] = height[0] = 12345;
        EXPECT_EQ(ch()->ops.GetImageSize(ch(), id, width.data(), height.data()), ResultNoSuchImage);
        EXPECT_EQ(width[0], 12345);
        EXPECT_EQ(height[0], 12345);
        EXPECT_EQ(ch()->ops.UnloadImage(ch(), id), 0);
        Guarded<ImageAttributes> attributes(kNaN, kInfinity, -kHuge, INT_MIN);
        EXPECT_EQ(ch()->ops.SetImageAttributes(ch(), id, attributes.get()), 0);
        EXPECT_EQ(ch()->ops.SelectFont(ch(), id), 0);
        // Selecting an unknown id does not keep the previous font; it leaves none selected.
        EXPECT_EQ(ch()->state->selectedFont, nullptr);
        // A null name unloads the font under the id, and doing so for an id that holds nothing
        // still counts as success.
        EXPECT_EQ(ch()->ops.LoadFont(ch(), id, nullptr), ResultOk);

        // An unknown id leaves the viewport without a background image, so the request to enable
        // it must not take effect and Clear must draw no bitmap.
        viewport->ops.SetBackgroundImage(viewport.get(), id);
        viewport->ops.EnableBackgroundImage(viewport.get(), 1);
        EXPECT_EQ(viewport->state->backgroundEnabled, 0);
        viewport->ops.ScrollBackground(viewport.get(), kNaN, kInfinity, kNaN);
        Recorder().calls.clear();
        viewport->ops.Clear(viewport.get(), id, id);
        EXPECT_TRUE(Recorder().Named("R3dBitmap").empty());

        Guarded<Polygon> polygon;
        polygon->vertexCount = 3;
        polygon->textureId = id;
        Recorder().calls.clear();
        viewport->ops.DrawPolygon(viewport.get(), polygon.get());
        EXPECT_TRUE(Recorder().Named("R3dPrimitive").size() == 1);
        // Untextured: texturing switched off, no texture handle sent.
        for (const PlatformCall &call : Recorder().Named("R3dSetState"))
            EXPECT_NE(call.args[1], 55);
    }
    EXPECT_EQ(ImageIn(ch(), 1), Held::Named);
    viewport->ops.DestroyViewport(viewport.get());
}

TEST_F(HostileHostInput, BackgroundPlacementFromHostileAngles) {
    Guarded<Viewport> viewport;
    viewport->channel = ch();
    ASSERT_EQ(ch()->ops.CreateViewport(viewport.get()), ResultOk);
    viewport->ops.SetViewportSize(viewport.get(), INT_MAX, INT_MIN);
    viewport->ops.SetViewportOrigin(viewport.get(), INT_MAX, INT_MIN);
    // The image is loaded afresh for each width, so every odd width goes through LoadImage first
    // and then through SetImageAttributes at the end of the round.
    for (float width : {kNaN, 0.0f, -1.0f, 1e-30f, 1e-6f, kInfinity, kHuge}) {
        Guarded<ImageAttributes> attributes(kHuge, -kHuge, width, -1);
        ASSERT_EQ(LoadImageNamed(2, TgaImage, 0, attributes.get()), ResultOk);
        viewport->ops.SetBackgroundImage(viewport.get(), 2);
        // Any nonzero value means on: INT_MIN must be stored as 1.
        viewport->ops.EnableBackgroundImage(viewport.get(), INT_MIN);
        ASSERT_EQ(viewport->state->backgroundEnabled, 1);
        for (float first : kHostileFloats)
            for (float second : kHostileFloats) {
                viewport->ops.ScrollBackground(viewport.get(), first, second, kNaN);
                Recorder().calls.clear();
                viewport->ops.Clear(viewport.get(), 0, 0);
                std::vector<PlatformCall> bitmaps = Recorder().Named("R3dBitmap");
                ASSERT_EQ(bitmaps.size(), 1u);
                // Arguments 8 and 9 carry the bitmap's position. They are compared with the
                // position the viewport holds, not with fixed numbers: whatever the angles gave
                // must reach the call unchanged.
                EXPECT_EQ(bitmaps[0].args[8], viewport->state->backgroundX);
                EXPECT_EQ(bitmaps[0].args[9], viewport->state->backgroundY);
            }
        EXPECT_EQ(ch()->ops.SetImageAttributes(ch(), 2, attributes.get()), 0);
        // The viewport still uses this image. Unloading it must clear the viewport's pointer,
        // which would otherwise refer to a freed record.
        ch()->ops.UnloadImage(ch(), 2);
        EXPECT_EQ(viewport->state->backgroundImage, nullptr);
    }
    for (float value : kHostileFloats) {
        // Blue gets the negated value; the check covers red, which must land in 0 to 1 even for
        // NaN.
        Guarded<ColourRGB> colour(value, value, -value);
        viewport->ops.SetBackgroundColour(viewport.get(), colour.get());
        EXPECT_TRUE(viewport->state->backgroundColour.red >= 0.0f &&
                    viewport->state->backgroundColour.red <= 1.0f);
    }
    viewport->ops.DestroyViewport(viewport.get());
}

TEST_F(HostileHostInput, EverySlotWithExtremeIntegers) {
    // Kinds other than 0 and 2 are accepted with ResultOk but store nothing, neither an image nor
    // a texture.
    for (int32_t kind : {INT_MIN, -1, 1, 3, INT_MAX}) {
        EXPECT_EQ(LoadImageNamed(3, PngImage, kind), ResultOk);
        EXPECT_EQ(ImageIn(ch(), 3), Held::Absent);
        EXPECT_EQ(TextureIn(ch(), 3), Held::Absent);
    }
    // The mode is stored as given, with no range check. The list ends with 1, so the rest of the
    // test runs in that mode.
    for (int32_t mode : {INT_MIN, 0, 7, INT_MAX, 1}) {
        EXPECT_EQ(ch()->ops.SetBufferMode(ch(), mode), 0);
        EXPECT_EQ(ch()->bufferMode, mode);
    }
    EXPECT_EQ(ch()->ops.NoOp2(ch()), 0);
    EXPECT_EQ(ch()->ops.NoOp18(ch()), 0);
    EXPECT_EQ(ch()->ops.SelectChannelPalette(ch()), 0);

    Guarded<Viewport> viewport;
    viewport->channel = ch();
    ASSERT_EQ(ch()->ops.CreateViewport(viewport.get()), ResultOk);
    // SetRenderMode returns the word it was given, and both draw slots must still point to a
    // routine for field values that name no mode.
    for (int32_t word : {INT_MIN, -1, INT_MAX, 0x7, 0x38, 0xE00}) {
        EXPECT_EQ(viewport->ops.SetRenderMode(viewport.get(), word), word);
        EXPECT_NE(viewport->ops.DrawPolygon, nullptr);
        EXPECT_NE(viewport->ops.DrawPoint, nullptr);
    }
    for (int32_t value : {INT_MIN, -1, 0, INT_MAX}) {
        // The complement pairs each extreme with its opposite, INT_MIN with INT_MAX and -1 with 0.
        // Negating INT_MIN would overflow.
        EXPECT_EQ(viewport->ops.SetViewportSize(viewport.get(), value, ~value), 0);
        EXPECT_EQ(viewport->ops.SetViewportOrigin(viewport.get(), ~value, value), 0);
        EXPECT_EQ(viewport->ops.Clear(viewport.get(), value, value), 0);
        EXPECT_EQ(viewport->ops.ClearAlt(viewport.get(), value, 0), 0);
    }
    // Read-back into a descriptor at the guard.
    std::vector<uint8_t> frame(64 * 4 * 8, 7);
    Recorder().buffers = {frame.data(), 64, 8, 32, 256};
    Guarded<ImageDesc> image;
    EXPECT_EQ(viewport->ops.ReadFrame(viewport.get(), image.get()), ResultOk);
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(memcmp(image->pixels, frame.data(), frame.size()), 0);
    // The pixels now belong to the caller. Without this free, the block count in TearDown would
    // report a leak.
    MMfree(image->pixels);
    // Makes the double refuse the buffers: ReadFrame must then fail and leave the descriptor's
    // pixel pointer null.
    Recorder().getBuffersResult = 0;
    Guarded<ImageDesc> untouched;
    EXPECT_EQ(viewport->ops.ReadFrame(viewport.get(), untouched.get()), ResultNoFrameBuffer);
    EXPECT_EQ(untouched->pixels, nullptr);
    EXPECT_EQ(viewport->ops.DestroyViewport(viewport.get()), 0);

    // Description into a record at the guard.
    Guarded<DriverDescription> description;
    EXPECT_EQ(Description(description.get()), ResultOk);
    // The name and the mode list are allocated for the caller as two separate blocks, so each is
    // freed on its own.
    MMfree(description->name);
    MMfree(description->modes);
}

} // namespace
