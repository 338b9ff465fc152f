#include "SwfTagList.h"

#include <algorithm>
#include <exception>
#include <string>

#include "SwfIoContext.h"
#include "SwfParallel.h"

namespace libswf {

namespace {
// Body bytes of tags worth one more thread when a large list is destroyed. Below two of
// these the list is freed on the calling thread: the blocks stay in its cache for what it
// allocates next, which outweighs sharing the work for all but large movies.
constexpr uint64_t kReleasedBytesPerThread = uint64_t(1) << 20;
// Runs of tags per thread, so that threads that finish early take more.
constexpr unsigned kReleaseRunsPerThread = 4;
// Set on the threads of such a release: the lists of the sprites they free stay on them.
thread_local bool t_releasing = false;
} // namespace

SwfTagList::~SwfTagList() { Clear(); }

void SwfTagList::Clear()
{
    // The dictionary only shares tags that the sequence holds too.
    dictionary_.clear();
    uint64_t bytes = 0;
    for (const SwfTagPtr& tag : tags_)
        bytes += tag ? tag->cachedSize : 0;
    const unsigned threads = ThreadsFor(bytes, kReleasedBytesPerThread);
    if (threads >= 2 && !t_releasing) {
        // A large movie's millions of small objects are freed on several threads, each
        // releasing a contiguous run of tags.
        const size_t runs = std::min<size_t>(size_t(threads) * kReleaseRunsPerThread, tags_.size());
        try {
            ParallelFor(runs, threads, [this, runs](size_t run) {
                const bool releasing = t_releasing;
                t_releasing = true;
                const size_t first = tags_.size() * run / runs, last = tags_.size() * (run + 1) / runs;
                for (size_t i = first; i < last; ++i)
                    tags_[i].reset();
                t_releasing = releasing;
            });
        } catch (...) {
            // Whatever was not released is released below.
        }
    }
    tags_.clear();
}

SwfTagPtr SwfTagList::FindCharacter(uint16_t id) const
{
    auto it = dictionary_.find(id);
    return it == dictionary_.end() ? SwfTagPtr() : it->second;
}

namespace {
uint16_t* CharacterIdField(SwfTag& tag)
{
    auto* definition = dynamic_cast<SwfDefinitionTag*>(&tag);
    return definition ? definition->GetCharacterIdField() : nullptr;
}
} // namespace

bool SwfTagList::InsertTag(const SwfTagPtr& tag, bool newId)
{
    if (!tag)
        return false;
    tags_.push_back(tag);
    if (!tag->DefinesCharacter())
        return false;
    uint16_t* id = CharacterIdField(*tag);
    if (!id)
        return false;
    if (newId)
        *id = NextFreeCharacterId();
    return dictionary_.emplace(*id, tag).second;
}

uint16_t SwfTagList::NextFreeCharacterId(uint16_t start) const
{
    uint32_t candidate = uint32_t(start) + 1;
    for (auto it = dictionary_.lower_bound(uint16_t(candidate > 0xFFFF ? 0xFFFF : candidate)); it != dictionary_.end();
         ++it) {
        if (it->first == candidate || it->first == candidate + 1)
            candidate = uint32_t(it->first) + 1;
        else
            break;
    }
    return candidate > 0xFFFF ? 0 : uint16_t(candidate);
}

namespace {

// Reads the body of one record, which the stream's position starts; the stream goes on at
// the end of the body. A tag whose class fails to read it is kept raw with its exact bytes;
// null when the movie's flags drop the code.
std::unique_ptr<SwfTag> ReadRecordBody(SwfIoContext& ctx, uint16_t code, uint64_t bodyStart, uint64_t bodyEnd,
                                       bool longHeader)
{
    SwfInputStream& in = ctx.GetInputStream();
    const uint32_t length = uint32_t(bodyEnd - bodyStart);
    ctx.tagCode = code;
    ctx.tagLength = length;
    ctx.longHeader = longHeader;
    const unsigned char* body = in.GetItems() + bodyStart;

    std::unique_ptr<SwfTag> tag;
    SwfIoContext::TrackerMark mark = ctx.MarkTracker();
    try {
        SwfInputStream::LimitScope bodyScope(in, bodyEnd);
        tag = SwfTagFactory::Create(ctx);
    } catch (const SwfException&) {
        // The class cannot read this body: keep the exact bytes instead.
        ctx.RollbackTracker(mark);
        tag = SwfUnknownTag::FromBody(code, body, length);
    }
    in.SetPosition(bodyEnd);
    if (tag) {
        tag->cachedSize = length;
        if (longHeader || tag->cachedSize > 63)
            tag->longHeader = true;
    }
    return tag;
}

// Codes whose bodies are read from their own bytes alone: the reader consults neither the
// dictionary nor any state that earlier tags leave in the context, and defines no character.
bool ReadsAlone(uint16_t code) { return code == SwfTag::DoAction || code == SwfTag::DoInitAction; }

// Body bytes of such tags worth one more thread. Smaller scripts are read on the calling
// thread: the objects that other threads allocate and the caller later frees cost more in
// cache misses and shared blocks than the threads save on a small movie.
constexpr uint64_t kDeferredBytesPerThread = uint64_t(1) << 18;

} // namespace

struct SwfTagList::DeferredBody {
    size_t index; // of the tag's place in the list
    uint16_t code;
    bool longHeader;
    uint64_t bodyStart;
    uint64_t bodyEnd;
};

void SwfTagList::Read(SwfIoContext& ctx, uint32_t size) { ReadRecords(ctx, size, nullptr); }

void SwfTagList::ReadRecords(SwfIoContext& ctx, uint32_t size, std::vector<DeferredBody>* deferred)
{
    SwfInputStream& in = ctx.GetInputStream();
    uint64_t start = in.GetPosition();
    uint64_t end = size == 0 ? in.GetLimit() : start + size;
    SwfInputStream::LimitScope scope(in, end);
    end = in.GetLimit();

    while (in.Remaining() >= 2) {
        uint16_t header = in.ReadU16();
        uint16_t code = header >> 6;
        uint32_t length = header & 0x3F;
        bool longHeader = false;
        if (length == 0x3F) {
            if (in.Remaining() < 4)
                break;
            length = in.ReadU32();
            longHeader = length < 63;
        }
        uint64_t bodyStart = in.GetPosition();
        uint64_t bodyEnd = bodyStart + length;
        // A record that runs past the end of the data is read as the bytes that are there.
        bool truncated = bodyEnd > end;
        if (truncated)
            bodyEnd = end;
        if (deferred && ReadsAlone(code) && ctx.TagFlags(code) == 0) {
            // Its place is kept; the body is read later.
            deferred->push_back({tags_.size(), code, longHeader, bodyStart, bodyEnd});
            tags_.emplace_back();
            in.SetPosition(bodyEnd);
        } else if (std::unique_ptr<SwfTag> tag = ReadRecordBody(ctx, code, bodyStart, bodyEnd, longHeader)) {
            SwfTagPtr shared(std::move(tag));
            tags_.push_back(shared);
            if (shared->DefinesCharacter()) {
                if (uint16_t* id = CharacterIdField(*shared))
                    dictionary_[*id] = shared;
            }
        }
        if (code == 0 || truncated)
            break;
    }
}

void SwfTagList::ReadInParallel(SwfIoContext& ctx)
{
    // One pass in order splits the records and reads every body that may depend on what
    // came before; the bodies that need nothing but their own bytes are read afterwards,
    // on several threads, into the places kept for them.
    std::vector<DeferredBody> deferred;
    std::exception_ptr failure;
    size_t failedAt = 0;
    try {
        ReadRecords(ctx, 0, &deferred);
    } catch (...) {
        failure = std::current_exception();
        failedAt = tags_.size();
    }
    // A tag whose reading throws ends the reading as it would in order: the failure of the
    // earliest tag is the one that leaves, and the list keeps only the tags before it.
    size_t count = deferred.size();
    if (failure) {
        while (count > 0 && deferred[count - 1].index >= failedAt)
            --count;
    }
    uint64_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += deferred[i].bodyEnd - deferred[i].bodyStart;
    const unsigned threads = ThreadsFor(bytes, kDeferredBytesPerThread);
    const SwfInputStream& in = ctx.GetInputStream();
    const unsigned char* items = in.GetItems();
    const uint32_t itemCount = in.GetCount();
    const uint8_t version = ctx.GetVersion();
    try {
        ParallelFor(count, threads, [&](size_t i) {
            const DeferredBody& d = deferred[i];
            SwfInputStream stream(items, itemCount);
            stream.SetPosition(d.bodyStart);
            SwfIoContext bodyContext(version, &stream, nullptr);
            bodyContext.movie = ctx.movie;
            bodyContext.tagFlags = ctx.tagFlags;
            bodyContext.actionFlags = ctx.actionFlags;
            bodyContext.nestingDepth = ctx.nestingDepth;
            tags_[d.index] = SwfTagPtr(ReadRecordBody(bodyContext, d.code, d.bodyStart, d.bodyEnd, d.longHeader));
        });
    } catch (...) {
        // ParallelFor gives the earliest deferred failure, with every deferred body before
        // it read; a failure in the ordered pass before that tag came first.
        size_t index = tags_.size();
        for (size_t i = 0; i < count; ++i) {
            if (!tags_[deferred[i].index]) {
                index = deferred[i].index;
                break;
            }
        }
        if (!failure || index < failedAt) {
            failure = std::current_exception();
            failedAt = index;
        }
    }
    if (failure) {
        KeepFirst(failedAt);
        std::rethrow_exception(failure);
    }
}

void SwfTagList::KeepFirst(size_t count)
{
    if (tags_.size() > count)
        tags_.resize(count);
    dictionary_.clear();
    for (const SwfTagPtr& tag : tags_) {
        if (tag && tag->DefinesCharacter()) {
            if (uint16_t* id = CharacterIdField(*tag))
                dictionary_[*id] = tag;
        }
    }
}

uint32_t SwfTagList::GetSize(SwfIoContext& ctx)
{
    uint64_t total = 0;
    for (const SwfTagPtr& tag : tags_) {
        ctx.tagCode = tag->GetCode();
        tag->Prepare(ctx);
        tag->Size(ctx);
        total += tag->GetRecordLength();
    }
    return cachedSize = CheckedSize(total, "a tag list");
}

void SwfTagList::Write(SwfIoContext& ctx)
{
    for (const SwfTagPtr& tag : tags_) {
        ctx.tagCode = tag->GetCode();
        ctx.tagLength = tag->cachedSize;
        tag->Write(ctx);
    }
}

} // namespace libswf
