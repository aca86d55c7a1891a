/* The meanings of the driver's result codes. Negative codes come from the
 * rendering library, passed on by the drawing slots; any other positive code
 * of LoadImage is the image loader's own. */
#include "result_check.h"

#include <stdarg.h>
#include <stdio.h>

#include "r3ddrv.h"

const char *ResultMeaning(int32_t result) {
    switch (result) {
    case ResultOk: return "success";
    case ResultNoMemory: return "out of memory";
    case ResultNoContext: return "no rendering context";
    case ResultFileFailure: return "font file or texture resampling failure";
    case ResultNoFrameBuffer: return "frame buffer unavailable";
    case ResultNoSuchImage: return "no such image";
    default: return result < 0 ? "a rendering library error" : "the image loader's own code";
    }
}

int CheckResult(const char *call, int32_t result) {
    if (result == ResultOk) return 1;
    ReportFailure("%s failed with result %d (%s)", call, (int)result, ResultMeaning(result));
    return 0;
}

void ReportFailure(const char *format, ...) {
    va_list arguments;
    fputs("minimal_host: ", stderr);
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fputc('\n', stderr);
}
