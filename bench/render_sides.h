// The two renderers drawing a workload's frame: ours through its R3d* calls
// on an off-screen context, Mesa's llvmpipe through OSMesa and OpenGL 1.x
// vertex arrays. Each frame is a clear of colour and depth, the workload,
// and whatever the renderer needs to have finished it.
#pragma once

#include <stdint.h>

#include <vector>

#include "render_workloads.h"

struct OurFrame {
    uint32_t context; // R3dContext
    uint32_t texture; // R3dTexture
    int32_t width, height;
};

bool OpenOurFrame(OurFrame &frame, int32_t width, int32_t height,
                  const std::vector<uint32_t> &texels);
void CloseOurFrame(OurFrame &frame);
// Sends the states the workload draws with.
void PrepareOurs(OurFrame &frame, const Workload &workload);
void DrawOurs(OurFrame &frame, const Workload &workload);
// Pixels that are not the clear colour after the last frame.
uint32_t CoveredByOurs(const OurFrame &frame);

struct MesaFrame {
    void *context; // OSMesaContext
    std::vector<uint32_t> pixels;
    uint32_t texture; // GL texture name
    int32_t width, height;
};

bool OpenMesaFrame(MesaFrame &frame, int32_t width, int32_t height,
                   const std::vector<uint32_t> &texels);
void CloseMesaFrame(MesaFrame &frame);
// Makes the frame current and sets the state and arrays of the workload.
void PrepareMesa(MesaFrame &frame, const Workload &workload);
void DrawMesa(MesaFrame &frame, const Workload &workload);
uint32_t CoveredByMesa(const MesaFrame &frame);
// The GL_RENDERER string, to show which Mesa driver ran.
const char *MesaRendererName();
