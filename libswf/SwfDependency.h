#pragma once
// Character ids that a tag or record refers to, as values or as pointers to its own id
// fields (so that a caller can renumber them in place), and the optional tracker that
// collects id and depth fields while a movie is read.

#include <cstdint>

#include "SwfBase.h"

namespace libswf {

using SwfIdArray = SwfVector<uint16_t>;
using SwfIdRefArray = SwfVector<uint16_t*>;

enum class SwfDependencyMode { Values, Pointers };

class DependencyInfoSupport {
public:
    virtual ~DependencyInfoSupport() = default;
    virtual void CollectDependencies(SwfIdArray& ids) { CollectDependencyInfo(&ids, nullptr); }
    virtual void CollectDependencyRefs(SwfIdRefArray& refs) { CollectDependencyInfo(nullptr, &refs); }
    virtual void CollectConstDependencyRefs(SwfIdRefArray& refs) { CollectDependencyInfo(nullptr, &refs); }

protected:
    // Appends to ids (values) or to refs (pointers), whichever is given.
    virtual void CollectDependencyInfo(SwfIdArray* ids, SwfIdRefArray* refs) = 0;
};

inline void AddDependency(SwfIdArray* ids, SwfIdRefArray* refs, uint16_t* field)
{
    if (ids)
        ids->PushBack(*field);
    if (refs)
        refs->PushBack(field);
}

inline bool AddNonZeroDependency(SwfIdArray* ids, SwfIdRefArray* refs, uint16_t* field)
{
    if (*field == 0)
        return false;
    AddDependency(ids, refs, field);
    return true;
}

struct SwfIdFieldRef {
    uint16_t* field;
    const void* owner;
};

// Collector of id and depth fields given by the caller of the movie reader; either array
// may be null.
struct SwfDependencyTracker {
    SwfVector<SwfIdFieldRef>* ids = nullptr;
    SwfVector<uint16_t*>* depths = nullptr;
};

} // namespace libswf
