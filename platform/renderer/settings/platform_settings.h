// The platform's settings as this process has them (docs/settings.md): a
// settings file found and read once (the file R3D_CONFIG names, else
// r3d.conf in the working folder, else r3d.conf beside the rendering
// library), and the environment over it, looked up at each question. A
// value that is not allowed gives one line on standard error, once, and
// the default applies.
#pragma once

#include <stdint.h>

namespace r3d {

// R3D_THREADS: the threads asked for, or 0 when it is not set or not
// allowed.
int32_t ThreadsSetting();
// R3D_TRACE: the trace file, or null (the environment only).
const char *TraceSetting();
// R3D_FRAME_LIMIT: the most swaps a second of a context that presents to a
// window, or 0 for no limit.
int32_t FrameLimitSetting();
// R3D_LOG: whether the settings in force are printed when the library loads.
bool LogSetting();

} // namespace r3d
