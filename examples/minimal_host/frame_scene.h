/* What the minimal host draws each frame, and what it loads for it. */
#ifndef MINIMAL_HOST_FRAME_SCENE_H
#define MINIMAL_HOST_FRAME_SCENE_H

#include <stdint.h>

#include "r3ddrv.h"

enum {
    SceneWidth = 320,
    SceneHeight = 240,
    CheckerTextureId = 1, /* the id the texture is loaded under */
    TitleFontId = 10      /* the id of the font loaded beside the default one */
};

/* The texture and the font the frames use, found through the file search. */
#define SCENE_TEXTURE_FILE "checker.bmp"
#define SCENE_TITLE_FONT_FILE "12x24.bdf"

/* Loads the texture and the title font into the channel; 0 on failure,
 * reported. */
int LoadSceneFiles(Channel *channel);

/* Draws frame number frame (from 1) into the viewport: clear, a textured
 * quadrilateral and a triangle through it with depth testing, markers in
 * the three render kinds and text. 0 on failure, reported. */
int DrawSceneFrame(Viewport *viewport, int32_t frame);

#endif
