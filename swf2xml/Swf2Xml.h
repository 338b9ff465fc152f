#pragma once
// The SWF-to-XML writer's entry points: the tag-list driver, the tag dispatcher, the
// writers of raw and unhandled tags, and the interfaces through which the driver hands out
// text and progress.

#include <cstdint>
#include <string>

#include "SwfMovie.h"
#include "SwfTag.h"

namespace xml2swf {

// Receives the XML text of one tag at a time (UTF-8 as far as the movie's strings are; the
// text begins with a line feed).
class ISwf2XmlConversionTarget {
public:
    virtual ~ISwf2XmlConversionTarget() = default;
    virtual void Write(const std::string& text) = 0;
};

// Progress of either conversion direction, as the fraction done from 0 to 1.
class IProgressReporter {
public:
    virtual void OnProgress(double fraction) = 0;

protected:
    ~IProgressReporter() = default;
};

// The writer's conversion context, passed through every writer of nested tags and actions.
// It counts the nesting of containers so that the writer refuses depths no real movie has.
struct Swf2XmlContext {
    int nesting = 0;
    // An action list of at least this many actions (the script of a whole movie in one tag)
    // is written on several threads. Shorter lists gain less than the threads cost: the
    // model they have read stays in the caches of other cores, and freeing it afterwards
    // is slower by more than the writing gained.
    uint32_t parallelActionsAbove = 65536;
    // Actions worth one more thread.
    uint32_t actionsPerThread = 1024;
    // A movie's tags are written on several threads, in runs of tags, once their work (body
    // bytes of script; base64 payloads weigh a sixteenth) comes to parallelTextAbove, with a
    // thread for each textWorkPerThread of it. With weighTextRuns the tags stay on one thread
    // when one of them holds most of the work or most of the text is base64, where threads
    // gain nothing. The text is the same either way.
    uint64_t parallelTextAbove = uint64_t(1) << 16;
    uint64_t textWorkPerThread = uint64_t(1) << 15;
    bool weighTextRuns = true;
};

// Marks the calling thread, for its lifetime, as one of several that write parts of one
// text: the writers called on it write their lists on it alone instead of starting threads.
class ParallelTextScope {
public:
    ParallelTextScope();
    ~ParallelTextScope();
    ParallelTextScope(const ParallelTextScope&) = delete;
    ParallelTextScope& operator=(const ParallelTextScope&) = delete;

private:
    bool saved_;
};
// True on a thread within a ParallelTextScope.
bool InParallelText();

// Writes one element per tag of the movie, handing each tag's text to the target and
// reporting (i+1)/n after each.
void WriteTagListXml(IProgressReporter* reporter, ISwf2XmlConversionTarget* target, Swf2XmlContext& ctx,
                     const libswf::SwfMovieSafe& movie, const int& depth);
// Appends the element of one tag.
void WriteTagXml(std::string& output, const libswf::SwfTag& tag, int depth, Swf2XmlContext& ctx);
// A raw tag: "Unknown" with its code, its id when it has one, and its bytes in base64.
void WriteUnknownTagXml(std::string& output, const libswf::SwfUnknownTag& tag, int depth);
// A tag of a code without a writer: the empty "Unknown" element with its code.
void WriteUnhandledTagXml(std::string& output, const libswf::SwfTag& tag, int depth);
// Appends the tags of a tag list one level below depth (the children of a container).
void WriteChildTagsXml(std::string& output, const libswf::SwfTagList& tags, int depth, Swf2XmlContext& ctx);

} // namespace xml2swf
