// Memory with an inaccessible page right behind it (and one right before
// it), for placing a host record or buffer so that its last byte is the last
// readable byte: any read or write past its end, or before its start,
// faults at once instead of touching a neighbour.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <new>
#include <utility>

class GuardedRegion {
  public:
    // Room for `size` bytes between two guard pages.
    explicit GuardedRegion(size_t size);
    ~GuardedRegion();
    GuardedRegion(const GuardedRegion &) = delete;
    GuardedRegion &operator=(const GuardedRegion &) = delete;

    // `size` bytes that end at the guard page behind them.
    void *AtEnd(size_t size) const { return usable + capacity - size; }
    // `size` bytes that start right after the guard page before them.
    void *AtStart() const { return usable; }

  private:
    uint8_t *base = nullptr; // the whole mapping, guards included
    uint8_t *usable = nullptr;
    size_t capacity = 0; // whole pages between the guards
    size_t mapped = 0;
};

// A value of type T constructed against the guard page behind it. T must not
// need more alignment than its size leaves at the end of a page (true for
// every host record: their sizes are multiples of their alignment).
template <typename T> class Guarded {
  public:
    template <typename... Args> explicit Guarded(Args &&...args) : region(sizeof(T)) {
        value = new (region.AtEnd(sizeof(T))) T{std::forward<Args>(args)...};
    }
    ~Guarded() { value->~T(); }
    T *get() const { return value; }
    T *operator->() const { return value; }
    T &operator*() const { return *value; }

  private:
    GuardedRegion region;
    T *value;
};

// `count` Ts ending at the guard page (count 0: a pointer to the guard itself).
template <typename T> class GuardedArray {
  public:
    explicit GuardedArray(size_t count) : region(count * sizeof(T) + 1), size(count) {
        first = static_cast<T *>(region.AtEnd(count * sizeof(T)));
        for (size_t i = 0; i < count; ++i)
            new (first + i) T{};
    }
    T *data() const { return first; }
    T &operator[](size_t i) const { return first[i]; }
    size_t count() const { return size; }

  private:
    GuardedRegion region;
    size_t size;
    T *first;
};

// A zero-terminated copy of text whose terminator is the last byte before
// the guard page.
class GuardedString {
  public:
    explicit GuardedString(const char *text);
    const char *c_str() const { return chars; }

  private:
    GuardedRegion region;
    char *chars;
};
