#pragma once
// The state passed to every reader and writer of one movie: the version, the header of the
// tag and action being read, the layout fields that an enclosing tag sets for its records,
// and either the input stream with the movie's flag tables and tag list, or the output
// stream. A context with only the version serves for computing sizes.

#include <cstdint>
#include <memory>

#include "SwfDependency.h"
#include "SwfInputStream.h"
#include "SwfOutputStream.h"

namespace libswf {

class SwfMovieSafe;
class SwfTagList;

class SwfIoContext {
public:
    explicit SwfIoContext(uint8_t version);
    SwfIoContext(uint8_t version, SwfInputStream* input, SwfDependencyTracker* tracker);
    SwfIoContext(uint8_t version, ISwfOutputSink* sink);
    ~SwfIoContext();
    SwfIoContext(const SwfIoContext&) = delete;
    SwfIoContext& operator=(const SwfIoContext&) = delete;

    SwfInputStream& GetInputStream()
    {
        if (!input_)
            ThrowNoStream("input");
        return *input_;
    }
    SwfOutputStream& GetOutputStream()
    {
        if (!output_)
            ThrowNoStream("output");
        return *output_;
    }
    bool HasInputStream() const { return input_ != nullptr; }
    bool HasOutputStream() const { return output_ != nullptr; }
    uint8_t GetVersion() const { return version; }
    void SetVersion(uint8_t v) { version = v; }

    void RegisterIdField(uint16_t* field, const void* owner);
    void RegisterDepthField(uint16_t* field);
    // Number of fields registered so far, and dropping the ones after a mark (a tag that
    // failed to read leaves no entries behind).
    struct TrackerMark {
        uint32_t ids = 0;
        uint32_t depths = 0;
    };
    TrackerMark MarkTracker() const;
    void RollbackTracker(const TrackerMark& mark);

    uint8_t TagFlags(uint16_t code) const { return tagFlags && code < 1024 ? tagFlags[code] : 0; }
    uint8_t ActionFlags(uint8_t code) const { return actionFlags ? actionFlags[code] : 0; }

    uint16_t tagCode = 0;
    uint32_t tagLength = 0;
    bool longHeader = false;
    bool HasAlpha = false;
    bool ExtendedCounts = false;
    bool AllowNewStyles = false;
    uint8_t NumLineBits = 0;
    uint8_t NumFillBits = 0;
    uint8_t actionCode = 0;
    uint16_t actionLength = 0;
    bool WideCodes = false;
    uint8_t GlyphBits = 0;
    uint8_t AdvanceBits = 0;
    uint8_t version = 0;
    bool UseLineStyle2 = false;

    SwfMovieSafe* movie = nullptr;
    const uint8_t* tagFlags = nullptr;    // 1024 entries, may be null
    const uint8_t* actionFlags = nullptr; // 256 entries, may be null
    SwfTagList* tagList = nullptr;

    // Current nesting of sprites and nested action bodies.
    int nestingDepth = 0;

private:
    [[noreturn]] static void ThrowNoStream(const char* which);

    SwfInputStream* input_ = nullptr;
    SwfDependencyTracker* tracker_ = nullptr;
    std::unique_ptr<SwfOutputStream> output_;
};

// Counts one level of nesting for its lifetime; refuses to go deeper than the limit,
// with code 3 while reading and code 2 while writing.
class SwfNestingGuard {
public:
    SwfNestingGuard(SwfIoContext& ctx, const char* what);
    ~SwfNestingGuard() { --ctx_.nestingDepth; }
    SwfNestingGuard(const SwfNestingGuard&) = delete;
    SwfNestingGuard& operator=(const SwfNestingGuard&) = delete;

private:
    SwfIoContext& ctx_;
};

// Record lists that end with a zero byte where the next record would start (button records,
// text records): the records' sizes plus that byte; read up to it; written followed by it.
template <class List>
uint64_t SizeZeroEndedRecords(const List& list, SwfIoContext& ctx)
{
    uint64_t total = 1;
    for (auto* record : list)
        total += record->Size(ctx);
    return total;
}

template <class Record, class List, class... Extra>
void ReadZeroEndedRecords(List& list, SwfIoContext& ctx, const Extra&... extra)
{
    SwfInputStream& in = ctx.GetInputStream();
    for (;;) {
        uint64_t start = in.GetPosition();
        if (in.ReadU8() == 0)
            break;
        in.SetPosition(start);
        auto* record = new Record();
        list.PushOwned(record);
        record->Read(ctx, extra...);
    }
}

template <class List>
void WriteZeroEndedRecords(const List& list, SwfIoContext& ctx)
{
    for (auto* record : list)
        record->Write(ctx);
    ctx.GetOutputStream().WriteU8(0);
}

} // namespace libswf
