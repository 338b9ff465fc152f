/*
 * Implements the string with an embedded short buffer, and the owned string list. A string holds
 * its text plus a NUL. Texts under 23 bytes live in embedded_, and longer ones in a pooled buffer
 * of exactly length + 1. Every path that replaces content builds the new buffer before FreeBuffer
 * releases the old one. It then sets items_, count_, capacity_ and storage_ together, so storage_
 * always tells how items_ must be freed.
 */
#include "SwfBase.h"

#include "SwfIoContext.h"

namespace libswf {

SwfString::SwfString() { SetEmpty(); }

SwfString::SwfString(const char* text) : SwfString() { Assign(text); }

SwfString::SwfString(const char* data, uint32_t length) : SwfString() { Assign(data, length); }

// The base array starts empty rather than copied, and SetEmpty points it at this object's own
// embedded_ before the text is copied in.
SwfString::SwfString(const SwfString& other) : SwfStruct(other), SwfVector<char>()
{
    SetEmpty();
    Assign(other.GetText(), other.GetLength());
}

SwfString& SwfString::operator=(const SwfString& other)
{
    if (this != &other) {
        cachedSize = other.cachedSize;
        Assign(other.GetText(), other.GetLength());
    }
    return *this;
}

SwfString::SwfString(SwfString&& other) noexcept : SwfStruct(other), SwfVector<char>()
{
    SetEmpty();
    TakeFrom(other);
}

SwfString& SwfString::operator=(SwfString&& other) noexcept
{
    if (this != &other) {
        cachedSize = other.cachedSize;
        TakeFrom(other);
    }
    return *this;
}

void SwfString::TakeFrom(SwfString& other) noexcept
{
    FreeBuffer();
    // Embedded text must be copied, since a moved pointer would still aim into the other object; a
    // pooled or adopted buffer is taken over by pointer.
    if (other.storage_ == kEmbedded) {
        std::memcpy(embedded_, other.embedded_, other.count_);
        SetEmbedded(other.count_);
    } else {
        items_ = other.items_;
        count_ = other.count_;
        capacity_ = other.capacity_;
        storage_ = other.storage_;
    }
    // The source is left as an empty string with count 1, not as a null buffer.
    other.SetEmpty();
}

void SwfString::Assign(const char* text) { Assign(text, text ? uint32_t(std::strlen(text)) : 0); }

void SwfString::Assign(const char* data, uint32_t length)
{
    // length + 1 would wrap to 0 at this value.
    if (length == std::numeric_limits<uint32_t>::max())
        throw std::bad_alloc();
    // Copy the new content before releasing the old: data may point into this string.
    if (length < kEmbeddedSize) {
        if (length)
            std::memmove(embedded_, data, length);
        // Length 22 stays embedded with count 23, filling embedded_; length 23 takes the pooled
        // path.
        embedded_[length] = '\0';
        FreeBuffer();
        SetEmbedded(length + 1);
        return;
    }
    char* fresh = Allocate(length + 1);
    std::memcpy(fresh, data, length);
    fresh[length] = '\0';
    FreeBuffer();
    items_ = fresh;
    count_ = capacity_ = length + 1;
    storage_ = kPooled;
}

uint32_t SwfString::Size(bool withNul)
{
    // For "abc", this gives 4 with the NUL and 3 without.
    cachedSize = GetLength() + (withNul ? 1 : 0);
    return cachedSize;
}

void SwfString::Write(SwfIoContext& ctx, bool withNul) const
{
    // With withNul, the stored terminator is written as the last byte.
    ctx.GetOutputStream().WriteBytes(GetLength() + (withNul ? 1 : 0), GetText());
}

void SwfString::Read(SwfIoContext& ctx) { ctx.GetInputStream().ReadString(*this); }

void SwfString::ReadFixed(SwfIoContext& ctx, uint32_t n)
{
    SwfInputStream& in = ctx.GetInputStream();
    // Checked before anything is allocated, so a length taken from input cannot allocate more than
    // the body holds.
    in.Require(n, "a string");
    if (n == std::numeric_limits<uint32_t>::max())
        throw std::bad_alloc();
    if (n < kEmbeddedSize) {
        in.ReadBytes(n, embedded_);
        embedded_[n] = '\0';
        FreeBuffer();
        SetEmbedded(n + 1);
        return;
    }
    char* fresh = Allocate(n + 1);
    in.ReadBytes(n, fresh);
    fresh[n] = '\0';
    FreeBuffer();
    items_ = fresh;
    count_ = capacity_ = n + 1;
    storage_ = kPooled;
}

void SwfStringList::Read(SwfIoContext& ctx, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        auto* s = new SwfString();
        PushOwned(s);
        s->Read(ctx);
    }
}

uint32_t SwfStringList::Size()
{
    uint64_t total = 0;
    for (SwfString* s : *this)
        total += s->Size(true);
    // Each string is counted with its NUL, and the sum is checked in 64 bits.
    return CheckedSize(total, "a string list");
}

void SwfStringList::Write(SwfIoContext& ctx) const
{
    for (const SwfString* s : *this)
        s->Write(ctx, true);
}

} // namespace libswf
