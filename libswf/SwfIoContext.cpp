/*
 * Builds the per-movie context in three forms: version only for sizing, reading from a borrowed
 * input stream with an optional dependency tracker, or writing through an output stream it creates
 * over a sink and owns. While reading, it records the addresses of id and depth fields in the
 * tracker's arrays, and it can mark and roll back those arrays so a failed tag leaves no entries.
 * SwfNestingGuard keeps nestingDepth under a limit.
 */
#include "SwfIoContext.h"

#include <stdexcept>
#include <string>

namespace libswf {

SwfIoContext::SwfIoContext(uint8_t v) : version(v) {}

// Neither the input stream nor the tracker is owned; both must outlive the context.
SwfIoContext::SwfIoContext(uint8_t v, SwfInputStream* input, SwfDependencyTracker* tracker)
    : version(v), input_(input), tracker_(tracker)
{
}

SwfIoContext::SwfIoContext(uint8_t v, ISwfOutputSink* sink) : version(v), output_(std::make_unique<SwfOutputStream>(sink))
{
}

SwfIoContext::~SwfIoContext() = default;

void SwfIoContext::ThrowNoStream(const char* which)
{
    throw std::logic_error(std::string("the context has no ") + which + " stream");
}

void SwfIoContext::RegisterIdField(uint16_t* field, const void* owner)
{
    // With no tracker, or no id array in it, the field is not recorded and nothing fails.
    if (tracker_ && tracker_->ids)
        tracker_->ids->PushBack(SwfIdFieldRef{field, owner});
}

void SwfIoContext::RegisterDepthField(uint16_t* field)
{
    if (tracker_ && tracker_->depths)
        tracker_->depths->PushBack(field);
}

SwfIoContext::TrackerMark SwfIoContext::MarkTracker() const
{
    // Without a tracker the mark stays zero for both counts, and rollback then does nothing.
    TrackerMark mark;
    if (tracker_ && tracker_->ids)
        mark.ids = tracker_->ids->GetCount();
    if (tracker_ && tracker_->depths)
        mark.depths = tracker_->depths->GetCount();
    return mark;
}

void SwfIoContext::RollbackTracker(const TrackerMark& mark)
{
    // Counts only shrink: a mark above the current count leaves the array as it is.
    if (tracker_ && tracker_->ids && tracker_->ids->GetCount() > mark.ids)
        tracker_->ids->SetCount(mark.ids);
    if (tracker_ && tracker_->depths && tracker_->depths->GetCount() > mark.depths)
        tracker_->depths->SetCount(mark.depths);
}

SwfNestingGuard::SwfNestingGuard(SwfIoContext& ctx, const char* what) : ctx_(ctx)
{
    // The check comes before the increment, so when it throws the count is unchanged; the
    // destructor does not run for a throwing constructor, so increments and decrements stay
    // balanced.
    if (ctx_.nestingDepth >= kMaxNestingDepth) {
        std::string message = std::string(what) + " nested deeper than " + std::to_string(kMaxNestingDepth) + " levels";
        // The error kind follows the stream: a context with input reports a read error, and any
        // other context, including a sizing-only one, reports a write error.
        if (ctx_.HasInputStream())
            ThrowReadError(message);
        ThrowWriteError(message);
    }
    ++ctx_.nestingDepth;
}

} // namespace libswf
