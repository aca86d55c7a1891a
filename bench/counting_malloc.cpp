// Replaces the C library's allocator entry points for the whole process with
// counting ones over glibc's own (__libc_*), so an allocation anywhere on a
// drawing path shows in the count; operator new reaches malloc too.
#include "counting_malloc.h"

#include <errno.h>
#include <stddef.h>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

namespace {

uint64_t gHeapAllocations = 0;

void Count() { __atomic_fetch_add(&gHeapAllocations, 1, __ATOMIC_RELAXED); }

} // namespace

uint64_t HeapAllocationCount() { return __atomic_load_n(&gHeapAllocations, __ATOMIC_RELAXED); }

extern "C" {

__attribute__((visibility("default"))) void *malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}

__attribute__((visibility("default"))) void *calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}

__attribute__((visibility("default"))) void *realloc(void *block, size_t size) {
    Count();
    return __libc_realloc(block, size);
}

__attribute__((visibility("default"))) void free(void *block) { __libc_free(block); }

__attribute__((visibility("default"))) void *memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void *aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void **out, size_t alignment,
                                                          size_t size) {
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void *block = __libc_memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *out = block;
    return 0;
}

} // extern "C"
