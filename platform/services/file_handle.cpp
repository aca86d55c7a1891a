// Opening files as runtime-independent handles: on POSIX a descriptor opened
// without following it into a FIFO's wait, on Windows a HANDLE of a disk
// file; and the identity (device, file number, link count) of either.
#include "file_handle.h"

#include <sys/stat.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32

namespace {
HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

void IdentityFromInformation(const BY_HANDLE_FILE_INFORMATION &information,
                             FileIdentity *identity) {
    identity->device = information.dwVolumeSerialNumber;
    identity->file = (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    identity->links = information.nNumberOfLinks;
}
} // namespace

FileHandle OpenFileForReading(const char *path) {
    if (path == nullptr) return kNoFileHandle;
    HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kNoFileHandle;
    // A device name (NUL, CON, COM1) opens too, in any folder: only a disk
    // file that is not a folder is a file here.
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return kNoFileHandle;
    }
    return reinterpret_cast<FileHandle>(handle);
}

void CloseFileHandle(FileHandle file) {
    if (file != kNoFileHandle) CloseHandle(AsHandle(file));
}

FILE *OpenStreamOnHandle(FileHandle file) {
    if (file == kNoFileHandle) return nullptr;
    int descriptor = _open_osfhandle(file, _O_RDONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(AsHandle(file));
        return nullptr;
    }
    FILE *stream = _fdopen(descriptor, "rb");
    if (stream == nullptr) _close(descriptor); // closes the handle with it
    return stream;
}

bool IdentifyHandle(FileHandle file, FileIdentity *identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (file == kNoFileHandle || !GetFileInformationByHandle(AsHandle(file), &information)) {
        return false;
    }
    IdentityFromInformation(information, identity);
    return true;
}

bool IdentifyPath(const char *path, FileIdentity *identity) {
    struct stat status;
    if (path == nullptr || stat(path, &status) != 0) return false;
    identity->device = 0;
    identity->file = 0;
    identity->links = 1;
    HANDLE handle = CreateFileA(path, FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return true;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information))
        IdentityFromInformation(information, identity);
    CloseHandle(handle);
    return true;
}

#else

namespace {
void IdentityFromStatus(const struct stat &status, FileIdentity *identity) {
    identity->device = static_cast<uint64_t>(status.st_dev);
    identity->file = static_cast<uint64_t>(status.st_ino);
    identity->links = static_cast<uint64_t>(status.st_nlink);
}
} // namespace

FileHandle OpenFileForReading(const char *path) {
    if (path == nullptr) return kNoFileHandle;
    // O_NONBLOCK: a FIFO put where the file was must not hold the open until
    // a writer comes; it is refused below like any other non-file.
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return kNoFileHandle;
    struct stat status;
    int flags = fcntl(descriptor, F_GETFL);
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags == -1 ||
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        close(descriptor);
        return kNoFileHandle;
    }
    return descriptor;
}

void CloseFileHandle(FileHandle file) {
    if (file != kNoFileHandle) close(static_cast<int>(file));
}

FILE *OpenStreamOnHandle(FileHandle file) {
    if (file == kNoFileHandle) return nullptr;
    FILE *stream = fdopen(static_cast<int>(file), "rb");
    if (stream == nullptr) close(static_cast<int>(file));
    return stream;
}

bool IdentifyHandle(FileHandle file, FileIdentity *identity) {
    struct stat status;
    if (file == kNoFileHandle || fstat(static_cast<int>(file), &status) != 0) return false;
    IdentityFromStatus(status, identity);
    return true;
}

bool IdentifyPath(const char *path, FileIdentity *identity) {
    struct stat status;
    if (path == nullptr || stat(path, &status) != 0) return false;
    IdentityFromStatus(status, identity);
    return true;
}

#endif
