/*
 * Turns a movie's tags into XML text. WriteTagListXml writes each top-level tag into one reused
 * buffer, hands it to the target and reports progress. WriteTagXml sends raw tags to the Unknown
 * writer and the rest, by code, to the typed writer of each registered class, otherwise to an
 * empty Unknown element. Containers recurse through WriteChildTagsXml, which counts nesting in the
 * shared context. A thread-local flag, set and restored by ParallelTextScope, marks threads that
 * write part of a parallel text.
 */
#include "Swf2Xml.h"

#include "SwfTags.h"
#include "TagWriters.h"
#include "XmlElementWriter.h"

namespace xml2swf {

using namespace libswf;

namespace {
// Thread-local, so each writer thread has its own flag; ParallelTextScope saves the outer value,
// so scopes can nest.
thread_local bool t_inParallelText = false;
} // namespace

ParallelTextScope::ParallelTextScope() : saved_(t_inParallelText) { t_inParallelText = true; }

ParallelTextScope::~ParallelTextScope() { t_inParallelText = saved_; }

bool InParallelText() { return t_inParallelText; }

void WriteTagListXml(IProgressReporter* reporter, ISwf2XmlConversionTarget* target, Swf2XmlContext& ctx,
                     const SwfMovieSafe& movie, const int& depth)
{
    const SwfTagList::Tags& tags = movie.tags.GetTags();
    if (tags.empty())
        return;
    // Nonzero here, so after 4 tags the reports are 0.25, 0.5, 0.75 and 1.
    const double n = double(tags.size());
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) {
        text.clear();
        WriteTagXml(text, *tags[i], depth, ctx);
        if (target)
            target->Write(text);
        if (reporter)
            reporter->OnProgress(double(i + 1) / n);
    }
}

void WriteTagXml(std::string& output, const SwfTag& tag, int depth, Swf2XmlContext& ctx)
{
    if (tag.IsRaw()) {
        // A raw tag that is not an SwfUnknownTag falls through to the dispatch by code.
        if (auto* raw = SwfCast<const SwfUnknownTag>(&tag)) {
            WriteUnknownTagXml(output, *raw, depth);
            return;
        }
    }
    switch (tag.GetCode()) {
#define SWF_WRITE_TAG_CASE(name)                                          \
    case SwfTag::name:                                                    \
        if (auto* typed = SwfCast<const Swf##name>(&tag)) {               \
            Write##name##Xml(output, *typed, depth, ctx);                  \
            return;                                                       \
        }                                                                 \
        break;
        // A failed cast breaks out of the switch to the unhandled writer, as a code without a case
        // does.
        SWF_TAG_CLASSES(SWF_WRITE_TAG_CASE)
#undef SWF_WRITE_TAG_CASE
    default:
        break;
    }
    WriteUnhandledTagXml(output, tag, depth);
}

void WriteUnknownTagXml(std::string& output, const SwfUnknownTag& tag, int depth)
{
    XmlElementWriter element(output, depth, "Unknown");
    element.AddUInt16Attribute("TagType", tag.GetCode());
    if (tag.hasId)
        element.AddUInt16Attribute("CharacterId", tag.characterId);
    if (!tag.payload.IsEmpty()) {
        XmlElementWriter data(output, depth + 1, "Data");
        data.AddBase64Data(tag.payload.GetItems(), tag.payload.GetCount());
    }
}

void WriteUnhandledTagXml(std::string& output, const SwfTag& tag, int depth)
{
    XmlElementWriter element(output, depth, "Unknown");
    element.AddUInt16Attribute("TagType", tag.GetCode());
    element.CloseEmpty();
}

void WriteChildTagsXml(std::string& output, const SwfTagList& tags, int depth, Swf2XmlContext& ctx)
{
    if (ctx.nesting >= kMaxNestingDepth)
        ThrowWriteError("containers nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    ++ctx.nesting;
    try {
        for (const SwfTagPtr& child : tags.GetTags())
            WriteTagXml(output, *child, depth + 1, ctx);
    } catch (...) {
        // Restores the count, so a caller that catches the error gets the context back unchanged.
        --ctx.nesting;
        throw;
    }
    --ctx.nesting;
}

} // namespace xml2swf
