// The process's settings (platform_settings.h): finding and reading the
// settings file once, the environment at each question, the complaints
// said once each.
#include "platform_settings.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>

#include "settings_text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace r3d {
namespace {

const char *Environment(const char *key) { return getenv(key); }

// Calls come from one thread at a time, as the driver makes them, so the
// lines said need no lock.
void Complain(void *, const std::string &line) {
    static std::set<std::string> said;
    if (!said.insert(line).second) return;
    fprintf(stderr, "3dr32: %s\n", line.c_str());
}

// The file's text, or false with why it could not be read.
bool ReadWhole(const std::string &name, std::string &text, std::string &why) {
    FILE *file = fopen(name.c_str(), "rb");
    if (file == nullptr) {
        why = strerror(errno);
        return false;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        if (static_cast<long>(text.size()) > kMaxSettingsFileBytes) {
            fclose(file);
            why = "larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
            return false;
        }
    }
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) why = "a read failed";
    return !failed;
}

bool Exists(const std::string &name) {
    FILE *file = fopen(name.c_str(), "rb");
    if (file == nullptr) return false;
    fclose(file);
    return true;
}

// The folder of the rendering library itself, with its separator; empty
// when it cannot be told.
std::string LibraryFolder() {
    std::string path;
#if defined(_WIN32)
    HMODULE module = nullptr;
    char name[MAX_PATH];
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&LibraryFolder), &module)) {
        const DWORD length = GetModuleFileNameA(module, name, sizeof name);
        if (length > 0 && length < sizeof name) path.assign(name, length);
    }
    const size_t slash = path.find_last_of("\\/");
#else
    Dl_info info;
    if (dladdr(reinterpret_cast<void *>(&LibraryFolder), &info) != 0 && info.dli_fname != nullptr)
        path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

SettingsFile LoadFile() {
    std::string name;
    if (const char *named = getenv("R3D_CONFIG"); named != nullptr && named[0] != '\0') {
        name = named;
    } else if (Exists("r3d.conf")) {
        name = "r3d.conf";
    } else {
        const std::string folder = LibraryFolder();
        if (!folder.empty() && Exists(folder + "r3d.conf")) name = folder + "r3d.conf";
    }
    if (name.empty()) return {};
    std::string text, why;
    if (!ReadWhole(name, text, why)) {
        Complain(nullptr, "settings file " + name + ": cannot be read (" + why +
                              "); no settings file is used");
        return {};
    }
    return ParseSettingsFile(text, name, Complain, nullptr);
}

const SettingsFile &File() {
    static const SettingsFile file = LoadFile();
    return file;
}

int32_t Number(const char *key, int32_t fallback) {
    return NumberSetting(LookUpSetting(File(), key, Environment), key, fallback, Complain, nullptr);
}

// Printed when the library is loaded, before any call can be made.
struct LogAtLoad {
    LogAtLoad() {
        if (!LogSetting()) return;
        const std::string lines = DescribeSettings(File(), Environment);
        for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos;
             start = end + 1)
            fprintf(stderr, "3dr32: %s\n", lines.substr(start, end - start).c_str());
    }
} gLogAtLoad;

} // namespace

int32_t ThreadsSetting() { return Number("R3D_THREADS", 0); }

const char *TraceSetting() {
    const char *path = getenv("R3D_TRACE");
    return path != nullptr && path[0] != '\0' ? path : nullptr;
}

int32_t FrameLimitSetting() { return Number("R3D_FRAME_LIMIT", 0); }

bool LogSetting() { return Number("R3D_LOG", 0) == 1; }

} // namespace r3d
