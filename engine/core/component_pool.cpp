#include "engine/core/component.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PH_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define PH_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define PH_POISON(block, size) ((void)(block), (void)(size))
#define PH_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace engine {

namespace {

constexpr std::size_t kGranule = 16;  // every block keeps the alignment operator new promises
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kClasses = kLargestPooled / kGranule;
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::align_val_t kChunkAlignment{64};  // a cache line: a 64-byte component fills one
// A freed block waits behind this many others of its size before it is handed out again, so a
// stale pointer to a destroyed component does not at once alias a new one (and the address
// sanitizer, which sees freed blocks poisoned, has time to catch it).
constexpr std::size_t kQuarantine = 64;

static_assert(kGranule >= alignof(std::max_align_t));

struct SizeClass {
    char* next = nullptr;  // the rest of the newest chunk
    char* end = nullptr;
    std::vector<void*> freed;  // oldest first, from `head` on
    std::size_t head = 0;
};

// Locked: components are made and destroyed on the main thread, but nothing stops a tool from
// building objects elsewhere.
struct Pool {
    std::mutex mutex;
    SizeClass classes[kClasses];
    std::vector<void*> chunks;  // never given back: the pool lives as long as the process
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // left alive on exit: components of static objects outlive statics
    return *pool;
}

std::size_t BlockSize(std::size_t size) { return (size + kGranule - 1) / kGranule * kGranule; }

}  // namespace

void* Component::operator new(std::size_t size) {
    const std::size_t block = BlockSize(size == 0 ? 1 : size);
    if (block > kLargestPooled) return ::operator new(size);
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    SizeClass& c = pool.classes[block / kGranule - 1];
    void* result;
    if (c.freed.size() - c.head > kQuarantine) {
        result = c.freed[c.head++];
        if (c.head >= kQuarantine * 4) {  // drop the handed-out front now and then, not at each take
            c.freed.erase(c.freed.begin(), c.freed.begin() + static_cast<std::ptrdiff_t>(c.head));
            c.head = 0;
        }
    } else {
        if (c.next == c.end) {
            char* chunk = static_cast<char*>(::operator new(kChunkBytes, kChunkAlignment));
            pool.chunks.push_back(chunk);
            PH_POISON(chunk, kChunkBytes);
            c.next = chunk;
            c.end = chunk + kChunkBytes / block * block;
        }
        result = c.next;
        c.next += block;
    }
    PH_UNPOISON(result, block);
    return result;
}

void Component::operator delete(void* block, std::size_t size) {
    if (!block) return;
    const std::size_t bytes = BlockSize(size == 0 ? 1 : size);
    if (bytes > kLargestPooled) {
        ::operator delete(block, size);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    PH_POISON(block, bytes);
    pool.classes[bytes / kGranule - 1].freed.push_back(block);
}

}  // namespace engine
