#include "SwfTagList.h"

#include <string>

#include "SwfIoContext.h"

namespace libswf {

void SwfTagList::Clear()
{
    tags_.clear();
    dictionary_.clear();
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

void SwfTagList::Read(SwfIoContext& ctx, uint32_t size)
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
        if (truncated) {
            bodyEnd = end;
            length = uint32_t(end - bodyStart);
        }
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
            tag->cachedSize = uint32_t(bodyEnd - bodyStart);
            if (longHeader || tag->cachedSize > 63)
                tag->longHeader = true;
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
