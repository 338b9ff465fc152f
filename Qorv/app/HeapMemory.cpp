#include "HeapMemory.h"

#include <cstdlib> // defines __GLIBC__ with the C library

#include "SwfMemoryPool.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qorv::app {

void KeepHeapReturnable()
{
#ifdef __GLIBC__
    // Blocks of a megabyte or more get pages of their own that go back when freed; a heap
    // whose free top grows past a megabyte gives it back.
    constexpr int kThreshold = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
    mallopt(M_TRIM_THRESHOLD, kThreshold);
#endif
}

void ReleaseFreedMemory()
{
    libswf::PoolReleaseFreeChunks();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace qorv::app
