/* The calls this host makes into the host service library (hostsvc) and,
 * outside Windows, into the window library (winsys), declared here from
 * their documentation, as a host built against the installed libraries
 * would: nothing of the project's own headers beyond r3ddrv.h is needed. */
#ifndef MINIMAL_HOST_PLATFORM_CALLS_H
#define MINIMAL_HOST_PLATFORM_CALLS_H

#include <stdint.h>

#include "r3ddrv.h"

/* hostsvc: releases a block the driver handed over (the description's name
 * and modes, ReadFrame's pixels and palette). */
void MMfree(void *block);

/* hostsvc: the folders the file search looks in, in order, copied; 0 on
 * success, 1 when the copies cannot be made. The driver finds its fonts and
 * the images named to LoadImage through this search. */
int32_t VFSetSearchFolders(const char *const *folders, int32_t count);

#ifndef _WIN32
/* winsys: a window surface of width x height pixels, null on failure; and
 * its release. Its handle is what OpenParams.windowRef points at. */
struct HWND__ *WsCreateWindow(int32_t width, int32_t height);
void WsDestroyWindow(struct HWND__ *window);
#endif

#endif
