// The program's folder on Linux, from /proc.
#include "program_location.h"

#include <unistd.h>

// Cuts the path of the running executable at its last slash; a failed read gives an empty string.
std::string ProgramFolder() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    // readlink writes no terminator, so length bounds the string.
    std::string file(path, static_cast<size_t>(length));
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}
