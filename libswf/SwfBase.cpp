#include "SwfBase.h"

#include "SwfIoContext.h"

namespace libswf {

SwfString::SwfString() { Assign("", 0); }

SwfString::SwfString(const char* text) { Assign(text); }

SwfString::SwfString(const char* data, uint32_t length) { Assign(data, length); }

SwfString::SwfString(const SwfString& other) : SwfStruct(other), SwfVector<char>()
{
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
    Swap(other);
    other.Assign("", 0);
}

SwfString& SwfString::operator=(SwfString&& other) noexcept
{
    if (this != &other) {
        cachedSize = other.cachedSize;
        SwfVector<char>::Clear();
        Swap(other);
        other.Assign("", 0);
    }
    return *this;
}

void SwfString::Assign(const char* text) { Assign(text, text ? uint32_t(std::strlen(text)) : 0); }

void SwfString::Assign(const char* data, uint32_t length)
{
    if (length == std::numeric_limits<uint32_t>::max())
        throw std::bad_alloc();
    // Build the new content before releasing the old: data may point into this string.
    SwfVector<char> fresh;
    fresh.Reserve(length + 1);
    if (length)
        fresh.Append(data, length);
    fresh.PushBack('\0');
    SwfVector<char>::Clear();
    Swap(fresh);
}

uint32_t SwfString::Size(bool withNul)
{
    cachedSize = GetLength() + (withNul ? 1 : 0);
    return cachedSize;
}

void SwfString::Write(SwfIoContext& ctx, bool withNul) const
{
    ctx.GetOutputStream().WriteBytes(GetLength() + (withNul ? 1 : 0), GetText());
}

void SwfString::Read(SwfIoContext& ctx) { ctx.GetInputStream().ReadString(*this); }

void SwfString::ReadFixed(SwfIoContext& ctx, uint32_t n)
{
    SwfInputStream& in = ctx.GetInputStream();
    in.Require(n, "a string");
    SwfVector<char> fresh;
    fresh.Reserve(n + 1);
    fresh.SetCount(n);
    in.ReadBytes(n, fresh.GetItems());
    fresh.PushBack('\0');
    SwfVector<char>::Clear();
    Swap(fresh);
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
    return CheckedSize(total, "a string list");
}

void SwfStringList::Write(SwfIoContext& ctx) const
{
    for (const SwfString* s : *this)
        s->Write(ctx, true);
}

} // namespace libswf
