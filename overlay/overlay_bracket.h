// The bracket around every two-dimensional drawing: saves the two state
// words, switches blending, shading, texturing, alpha test and depth off,
// and puts the words back afterwards. One saved pair for the whole driver.
#pragma once

#include "../driver/host_records.h"

void BeginOverlayDraw(R3dContext context);
void EndOverlayDraw(R3dContext context);
