#pragma once
// Storage for the model's small objects. A movie holds millions of records, actions and
// values of a few dozen bytes each, created while it is read and destroyed together; the
// general-purpose heap spends more time on them than reading and writing does. The pool
// hands out blocks of a few size classes from large chunks and keeps freed blocks on
// per-thread lists for reuse: a block may be freed on any thread. Chunks are kept for the
// life of the process, and the lists of a thread that ends pass to the threads that go on.
//
// Builds with AddressSanitizer use the ordinary heap instead, so that every object keeps
// its own guarded allocation.

#include <cstddef>

namespace libswf {

// Largest block the pool serves; larger requests go to the ordinary heap.
constexpr size_t kPoolMaxBlock = 256;

// A block of at least n bytes, aligned as operator new aligns; throws std::bad_alloc.
void* PoolAllocate(size_t n);
// Returns a block that PoolAllocate(n) gave, with the same n.
void PoolFree(void* block, size_t n) noexcept;

} // namespace libswf
