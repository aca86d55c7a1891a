/* The command line of the minimal host. */
#ifndef MINIMAL_HOST_HOST_OPTIONS_H
#define MINIMAL_HOST_HOST_OPTIONS_H

#include <stddef.h>
#include <stdint.h>

typedef struct HostOptions {
    int32_t frames;     /* 0: until the window is closed */
    const char *output; /* the last frame as binary PPM; null: none */
    const char *driver; /* null: the driver beside the program */
    const char *assets; /* null: the assets folder beside the program */
    int help;
} HostOptions;

/* 1 when the arguments are understood; else 0 with the reason in error. */
int ParseHostOptions(int argc, char **argv, HostOptions *options, char *error, size_t capacity);
void PrintHostUsage(const char *program);

#endif
