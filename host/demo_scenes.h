// The demo's scenes. Each loads what it needs into the stage's channel once,
// then draws any frame from its index alone (plus the channel's state), so a
// run of N frames and a test of frame k draw the same pictures.
#pragma once

#include "demo_stage.h"

struct DemoScene {
    const char *name;
    const char *summary;
    // Loads images and fonts and creates the viewports. False: cannot run.
    bool (*Load)(DemoStage *stage);
    // Draws frame (of frameCount) into the channel, up to but not including
    // Present.
    void (*DrawFrame)(DemoStage *stage, int32_t frame, int32_t frameCount);
};

extern const DemoScene kDemoScenes[];
extern const int32_t kDemoSceneCount;

// The scene called name, or null.
const DemoScene *FindDemoScene(const char *name);
