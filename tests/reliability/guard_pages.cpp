// Guard pages on POSIX (mmap and PROT_NONE) and on Windows (VirtualAlloc and
// PAGE_NOACCESS).
#include "guard_pages.h"

#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

size_t PageSize() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

} // namespace

GuardedRegion::GuardedRegion(size_t size) {
    size_t page = PageSize();
    // Rounds up to whole pages, as protection applies per page: with 4096-byte pages, 5000 bytes
    // give a capacity of 8192, a mapping of 16384 and a rear guard at offset 12288.
    capacity = (size + page - 1) / page * page;
    // A size of 0 still gets one usable page between the guards.
    if (capacity == 0) capacity = page;
    mapped = capacity + 2 * page;
#ifdef _WIN32
    base = static_cast<uint8_t *>(
        VirtualAlloc(nullptr, mapped, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (base == nullptr) abort();
    DWORD old;
    if (!VirtualProtect(base, page, PAGE_NOACCESS, &old) ||
        !VirtualProtect(base + page + capacity, page, PAGE_NOACCESS, &old))
        abort();
#else
    void *mapping =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) abort();
    base = static_cast<uint8_t *>(mapping);
    if (mprotect(base, page, PROT_NONE) != 0 ||
        mprotect(base + page + capacity, page, PROT_NONE) != 0)
        abort();
#endif
    usable = base + page;
}

GuardedRegion::~GuardedRegion() {
#ifdef _WIN32
    // MEM_RELEASE demands a size of 0 and the address VirtualAlloc returned, hence base and not
    // usable.
    VirtualFree(base, 0, MEM_RELEASE);
#else
    munmap(base, mapped);
#endif
}

// The extra byte holds the terminator: "abc" takes 4 bytes, so reading chars[4] hits the guard
// page.
GuardedString::GuardedString(const char *text) : region(strlen(text) + 1) {
    size_t size = strlen(text) + 1;
    chars = static_cast<char *>(region.AtEnd(size));
    memcpy(chars, text, size);
}
