#include "SwfIoContext.h"

#include <stdexcept>
#include <string>

namespace libswf {

SwfIoContext::SwfIoContext(uint8_t v) : version(v) {}

SwfIoContext::SwfIoContext(uint8_t v, SwfInputStream* input, SwfDependencyTracker* tracker)
    : version(v), input_(input), tracker_(tracker)
{
}

SwfIoContext::SwfIoContext(uint8_t v, ISwfOutputSink* sink) : version(v), output_(std::make_unique<SwfOutputStream>(sink))
{
}

SwfIoContext::~SwfIoContext() = default;

SwfInputStream& SwfIoContext::GetInputStream()
{
    if (!input_)
        throw std::logic_error("the context has no input stream");
    return *input_;
}

SwfOutputStream& SwfIoContext::GetOutputStream()
{
    if (!output_)
        throw std::logic_error("the context has no output stream");
    return *output_;
}

void SwfIoContext::RegisterIdField(uint16_t* field, const void* owner)
{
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
    TrackerMark mark;
    if (tracker_ && tracker_->ids)
        mark.ids = tracker_->ids->GetCount();
    if (tracker_ && tracker_->depths)
        mark.depths = tracker_->depths->GetCount();
    return mark;
}

void SwfIoContext::RollbackTracker(const TrackerMark& mark)
{
    if (tracker_ && tracker_->ids && tracker_->ids->GetCount() > mark.ids)
        tracker_->ids->SetCount(mark.ids);
    if (tracker_ && tracker_->depths && tracker_->depths->GetCount() > mark.depths)
        tracker_->depths->SetCount(mark.depths);
}

uint8_t SwfIoContext::TagFlags(uint16_t code) const { return tagFlags && code < 1024 ? tagFlags[code] : 0; }

uint8_t SwfIoContext::ActionFlags(uint8_t code) const { return actionFlags ? actionFlags[code] : 0; }

SwfNestingGuard::SwfNestingGuard(SwfIoContext& ctx, const char* what) : ctx_(ctx)
{
    if (ctx_.nestingDepth >= kMaxNestingDepth) {
        std::string message = std::string(what) + " nested deeper than " + std::to_string(kMaxNestingDepth) + " levels";
        if (ctx_.HasInputStream())
            ThrowReadError(message);
        ThrowWriteError(message);
    }
    ++ctx_.nestingDepth;
}

} // namespace libswf
