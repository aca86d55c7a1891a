// Points R3D_TRACE at a file (or, with an empty path, turns tracing off) and
// makes the rendering library read it again.
#pragma once

#include <stdlib.h>

#include <string>

#include "offscreen.h"

namespace r3d_test {

inline void SetTraceVariable(const std::string &path) {
#ifdef _WIN32
    _putenv_s("R3D_TRACE", path.c_str());
#else
    if (path.empty())
        unsetenv("R3D_TRACE");
    else
        setenv("R3D_TRACE", path.c_str(), 1);
#endif
    r3d::ReloadTraceSetting();
}

} // namespace r3d_test
