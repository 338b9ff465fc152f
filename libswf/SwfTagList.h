#pragma once
// A sequence of tags in file order, with the dictionary from character id to the tag that
// defines it. The movie holds one for its tags, a sprite one for its children.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "SwfTag.h"

namespace libswf {

class SwfTagList : public SwfStruct {
public:
    using Tags = std::vector<SwfTagPtr>;

    SwfTagList() = default;
    ~SwfTagList() override;
    SwfTagList(const SwfTagList&) = delete;
    SwfTagList& operator=(const SwfTagList&) = delete;

    uint32_t GetCount() const { return uint32_t(tags_.size()); }
    const SwfTagPtr& At(uint32_t index) const { return tags_.at(index); }
    Tags& GetTags() { return tags_; }
    const Tags& GetTags() const { return tags_; }

    // Empties the tag sequence and the character dictionary.
    void Clear();
    SwfTagPtr FindCharacter(uint16_t id) const;
    bool AddTag(const SwfTagPtr& tag, bool newId = false) { return InsertTag(tag, newId); }
    // Appends the tag; a defining tag enters the dictionary unless its id is taken already.
    // True only when a new id entered the dictionary.
    bool InsertTag(const SwfTagPtr& tag, bool newId);
    uint16_t NextFreeCharacterId(uint16_t start = 0) const;

    // Reads tag records until the End tag or the end of the data; size 0 reads to the end
    // of the current limit. A tag whose class fails to read it is kept as a raw tag with its
    // exact bytes.
    void Read(SwfIoContext& ctx, uint32_t size);
    // As Read to the end of the current limit, with the same tags and the same failure, for
    // the top level of a movie read without a dependency tracker: the bodies of tags that
    // need nothing but their own bytes are read on several threads.
    void ReadInParallel(SwfIoContext& ctx);
    // Prepares and sizes every tag; the sum of the records' lengths.
    uint32_t GetSize(SwfIoContext& ctx);
    // Writes every tag with the sizes the last GetSize computed.
    void Write(SwfIoContext& ctx);

private:
    struct DeferredBody;
    // Reads as Read does; with deferred given, the bodies of tags that read alone are left
    // for later, their places in the list kept empty.
    void ReadRecords(SwfIoContext& ctx, uint32_t size, std::vector<DeferredBody>* deferred);
    // Drops the tags from the index on and builds the dictionary of those that stay.
    void KeepFirst(size_t count);

    Tags tags_;
    std::map<uint16_t, SwfTagPtr> dictionary_;
};

} // namespace libswf
