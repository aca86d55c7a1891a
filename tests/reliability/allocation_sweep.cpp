// The sweep loop, the records of one run, and the check that every channel
// a run leaves open still works and closes without leaving a block.
#include "allocation_sweep.h"

#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <sstream>

#include "platform_log.h"
#include "real_image_services.h"
#include "r3ddrv.h"
#include "host_files.h"
#include "image_loader.h"

namespace {

// Runs a host sequence repeatedly, failing its first allocation, then its second and so on, until
// a run meets no failure, and counts leaks and broken channels. SweepEveryService does this for
// three services, both with a single failure and with every later call failing too. Each run has
// its own SweepSession, which resets the shared doubles and holds the records given to the
// library. The plan is armed after the session is built and disarmed before ChannelStillWorks
// tries the channels left open, so failures fall only within the sequence.
constexpr int32_t kProbeId = 90;

// ListItem leaves the switch for the final return, so every path returns a plan; without a
// default, compilers can warn about an unhandled service.
FailurePlan &PlanOf(SweptService service) {
    switch (service) {
    case SweptService::Malloc: return Services().malloc;
    case SweptService::Strdup: return Services().strdup;
    case SweptService::ListItem: break;
    }
    return Services().createListItem;
}

// Calls are counted from 1, so arming at 0 matches none of them. All three plans are cleared, not
// just the swept one.
void DisarmEveryPlan() {
    Services().malloc.Arm(0);
    Services().strdup.Arm(0);
    Services().createListItem.Arm(0);
}

size_t PrimitivesDrawn() { return Recorder().Named("R3dPrimitive").size(); }
size_t BitmapsDrawn() { return Recorder().Named("R3dBitmap").size(); }

// With nothing failing: the channel takes a viewport, draws a polygon, loads
// and draws a font, loads an image and a texture, and then closes. False
// when any of it does not work.
bool ChannelStillWorks(SweepSession &session, Channel *channel) {
    bool works = true;
    // Notes a failure and carries on, so one probe reports everything that is broken; works stays
    // false once any condition fails.
    auto require = [&](bool condition, const char *what) {
        EXPECT_TRUE(condition) << what;
        works = works && condition;
    };

    Viewport *viewport = session.NewViewport(channel);
    require(channel->ops.CreateViewport(viewport) == ResultOk, "CreateViewport");
    // Without a state there is nothing to draw on, and require has already noted the failed
    // creation.
    if (viewport->state != nullptr) {
        viewport->ops.SetRenderMode(viewport, 0);
        Polygon triangle{};
        triangle.vertexCount = 3;
        // Counted just before the draw, because the recorder still holds what the sequence itself
        // drew.
        size_t before = PrimitivesDrawn();
        viewport->ops.DrawPolygon(viewport, &triangle);
        require(PrimitivesDrawn() == before + 1, "DrawPolygon draws");
    }

    require(channel->ops.LoadFont(channel, kProbeId, DefaultFont) == ResultOk, "LoadFont");
    require(channel->ops.SelectFont(channel, kProbeId) != 0, "SelectFont");
    size_t bitmaps = BitmapsDrawn();
    const Point2 at = {4, 4};
    channel->ops.DrawString(channel, &at, "ok");
    // One bitmap for each of the two characters in "ok".
    require(BitmapsDrawn() == bitmaps + 2, "DrawString draws");

    const char *name = BmpImage;
    const ImageAttributes attributes = {};
    require(channel->ops.LoadImage(channel, kProbeId, &name, &attributes, ImageKindBackground) ==
                ResultOk,
            "LoadImage image");
    // The texture takes id 91 beside the image's 90, so both are loaded when the channel closes.
    require(channel->ops.LoadImage(channel, kProbeId + 1, &name, &attributes, ImageKindTexture) ==
                ResultOk,
            "LoadImage texture");
    int32_t width = 0, height = 0;
    require(channel->ops.GetImageSize(channel, kProbeId + 1, &width, &height) == ResultOk &&
                width == 32 && height == 16,
            "GetImageSize of the texture");

    // The sweep looks for leaked blocks after this, so closing has to free the font, images and
    // viewport made above; none is released separately.
    channel->ops.CloseChannel(channel);
    require(channel->state == nullptr, "CloseChannel");
    require(viewport->state == nullptr, "CloseChannel destroys the viewport");
    return works;
}

} // namespace

const char *NameOf(SweptService service) {
    switch (service) {
    case SweptService::Malloc: return "MMmalloc";
    case SweptService::Strdup: return "MMstrdup";
    case SweptService::ListItem: break;
    }
    return "VGCreateListItem";
}

// The doubles are reset before the image services and the scaler hook are installed, so a reset
// cannot undo them.
SweepSession::SweepSession(SweptService swept, bool always) : service(swept), forever(always) {
    Recorder().Reset();
    Services().Reset();
    WindowDouble().Reset();
    MapHostFiles();
    UseRealImageServices();
    // The resampler's own failures are told apart from the loader's.
    Services().scaleBitmap = [this](int32_t width, int32_t height, ImageDesc *image) {
        // Saved and put back, so a nested call does not clear the flag while the outer one is
        // still running.
        bool saved = inScaler;
        inScaler = true;
        int32_t failures = Plan().failures;
        int32_t result = ScaleBitmap(width, height, image);
        // Counts scaler calls that met a failure, not the failures themselves: two failures within
        // one call add 1.
        if (Plan().failures > failures) ++failuresInScaler;
        inScaler = saved;
        return result;
    };
    window = FakeWindowHandle();
    params.width = 640;
    params.height = 480;
    // Points into this object, so the session has to stay in place and outlive any use of params.
    params.windowRef = &window;
}

// Keeps a session that ends early from leaving a plan armed for whatever runs next.
SweepSession::~SweepSession() { DisarmEveryPlan(); }

FailurePlan &SweepSession::Plan() const { return PlanOf(service); }
int32_t SweepSession::Calls() const { return Plan().calls; }
int32_t SweepSession::Failures() const { return Plan().failures; }

// Runs one host call and reports which of that step's own allocations failed first, counted from
// 1. If no failure occurs, the outcome's failure fields keep their defaults.
StepOutcome SweepSession::Step(const std::function<int32_t()> &step) {
    FailurePlan &plan = Plan();
    int32_t callsBefore = plan.calls;
    int32_t failuresBefore = plan.failures;
    int32_t scalerBefore = failuresInScaler;
    StepOutcome outcome;
    outcome.result = step();
    if (plan.failures > failuresBefore) {
        // A lasting failure that began in an earlier step hits this step's first call. With at = 5
        // and 7 calls before, the first failed call is 8, giving 1; with 3 calls before, it is 5,
        // giving 2.
        int32_t firstFailed = plan.forever && plan.at <= callsBefore ? callsBefore + 1 : plan.at;
        outcome.failedCall = firstFailed - callsBefore;
        outcome.failedInScaler = failuresInScaler > scalerBefore;
    }
    return outcome;
}

// Pointers to earlier records are handed out, so the container must not move its elements as it
// grows.
Channel *SweepSession::NewChannel() {
    channels.emplace_back();
    Channel *channel = &channels.back();
    // Filling every byte lets IsPatterned tell later whether the library touched the record; it
    // also requires the type to be plain data.
    memset(channel, Pattern, sizeof *channel);
    return channel;
}

Viewport *SweepSession::NewViewport(Channel *channel) {
    viewports.emplace_back();
    Viewport *viewport = &viewports.back();
    memset(viewport, Pattern, sizeof *viewport);
    // Set after the fill, which would otherwise overwrite it.
    viewport->channel = channel;
    return viewport;
}

// Bytes from skipFrom up to but not including skipFrom + skipSize may hold anything: 8 and 8 leave
// out bytes 8 to 15. A skipSize of 0 checks the whole record.
bool SweepSession::IsPatterned(const void *record, size_t size, size_t skipFrom, size_t skipSize) {
    const uint8_t *bytes = static_cast<const uint8_t *>(record);
    for (size_t i = 0; i < size; ++i) {
        if (i >= skipFrom && i < skipFrom + skipSize) continue;
        if (bytes[i] != Pattern) return false;
    }
    return true;
}

std::vector<Channel *> SweepSession::OpenChannels() {
    ChannelState *patterned;
    // Builds the pointer value an untouched record holds in state, so a channel that was never
    // opened is not taken for an open one; a null state is not open either.
    memset(&patterned, Pattern, sizeof patterned);
    std::vector<Channel *> open;
    for (Channel &channel : channels)
        if (channel.state != nullptr && channel.state != patterned) open.push_back(&channel);
    return open;
}

void SweepFigures::Add(const SweepFigures &other) {
    runs += other.runs;
    pointsFailedOnce += other.pointsFailedOnce;
    pointsFailedForever += other.pointsFailedForever;
    leaks += other.leaks;
    deadChannels += other.deadChannels;
}

std::string SweepFigures::Line(const std::string &what) const {
    std::ostringstream line;
    line << what << ": " << runs << " runs, allocation points failed " << pointsFailedOnce
         << " once and " << pointsFailedForever << " for ever, leaks " << leaks
         << ", channels that stopped working " << deadChannels
         << ", crashes 0 (a crash ends the program)";
    return line.str();
}

// A sequence making 3 calls to a service takes 4 runs in single-failure mode: points 1 to 3 fail,
// and the fourth run meets no failure and ends the loop. Lasting failures may give a different
// count, since the sequence can take other paths.
SweepFigures SweepEveryService(const HostSequence &sequence) {
    SweepFigures figures;
    for (SweptService service :
         {SweptService::Malloc, SweptService::Strdup, SweptService::ListItem}) {
        for (bool forever : {false, true}) {
            for (int32_t point = 1;; ++point) {
                SCOPED_TRACE(testing::Message() << NameOf(service) << " call " << point << " fails"
                                                << (forever ? " and every call after it" : ""));
                // Remembers the blocks live before this run, so a leak from an earlier run is not
                // reported again.
                std::set<void *> liveBefore;
                for (const auto &block : Services().live)
                    liveBefore.insert(block.first);

                bool metFailure = false;
                bool works = true;
                {
                    // The inner braces end the session before the live blocks are compared.
                    SweepSession session(service, forever);
                    // Armed only now, so that calls made while the session was being set up are
                    // not failed.
                    PlanOf(service).Arm(point, forever);
                    sequence(session);
                    // Read before disarming and probing, so it speaks for the sequence alone.
                    metFailure = session.Failures() > 0;
                    DisarmEveryPlan();
                    // The probe stands before the && works, so every open channel is tried and
                    // closed even after one has failed; skipping one would leave its blocks to
                    // look like leaks.
                    for (Channel *channel : session.OpenChannels())
                        works = ChannelStillWorks(session, channel) && works;
                }
                ++figures.runs;
                // Adds at most 1 for a run, however many of its channels failed.
                if (!works) ++figures.deadChannels;

                std::ostringstream leaked;
                for (const auto &block : Services().live)
                    if (liveBefore.count(block.first) == 0)
                        leaked << " " << block.second << " bytes";
                if (!leaked.str().empty()) {
                    ++figures.leaks;
                    ADD_FAILURE() << "blocks leaked:" << leaked.str();
                    // Later runs count from what is live now.
                }
                // Comes after the leak and channel checks, so the run in which nothing failed is
                // checked as well.
                if (!metFailure) break;
                ++(forever ? figures.pointsFailedForever : figures.pointsFailedOnce);
                // Bounds a sequence that meets a failure at every point, for example one that
                // keeps retrying.
                if (point > 100000) {
                    ADD_FAILURE() << "the sequence never completes";
                    break;
                }
            }
        }
    }
    AllSweeps().Add(figures);
    ++SequencesSwept();
    return figures;
}

// A static inside the function is built on first use, so the totals are ready whenever a sweep
// first asks for them.
SweepFigures &AllSweeps() {
    static SweepFigures figures;
    return figures;
}

int32_t &SequencesSwept() {
    static int32_t count = 0;
    return count;
}
