// The slabs behind the line pool.
#include "engine/line_pool.h"

#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BELLADORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BELLADORA_ASAN 1
#endif
#endif
#ifdef BELLADORA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

constexpr size_t kSlabLines = 1024;  // 64 KB a slab

// A freed line stays poisoned under the address sanitizer until it is handed out again, so a use
// after free is still reported.
void poison(void* p, size_t n) {
#ifdef BELLADORA_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}
void unpoison(void* p, size_t n) {
#ifdef BELLADORA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}

// Slabs live for the process (nodes may outlive everything else at exit); the memory is bounded by the
// most lines in use at once, as freed lines are handed out again before a slab is added.
struct Pool {
    std::byte* slab = nullptr;
    size_t usedInSlab = kSlabLines;
    std::vector<void*> freed;
};

Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

}  // namespace

void* allocateLine() {
    Pool& p = pool();
    void* line = nullptr;
    if (!p.freed.empty()) {
        line = p.freed.back();
        p.freed.pop_back();
    } else {
        if (p.usedInSlab == kSlabLines) {
            p.slab =
                static_cast<std::byte*>(::operator new(kSlabLines* kLineBytes, std::align_val_t(kLineBytes)));
            poison(p.slab, kSlabLines * kLineBytes);
            p.usedInSlab = 0;
        }
        line = p.slab + kLineBytes * p.usedInSlab++;
    }
    unpoison(line, kLineBytes);
    return line;
}

void freeLine(void* line) {
    if (!line) return;
    poison(line, kLineBytes);
    pool().freed.push_back(line);
}

}  // namespace engine
