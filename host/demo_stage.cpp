// Warnings of the scenes, passed to whoever runs them.
#include "demo_stage.h"

#include <stdarg.h>
#include <stdio.h>

void StageWarn(const DemoStage *stage, const char *format, ...) {
    if (stage->warn == nullptr) return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    stage->warn(stage->warnContext, text);
}
