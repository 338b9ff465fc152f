#pragma once
// One table of cases drives both directions for a tag class: the fields filled into a new
// tag write exactly the case's body (WriteTagBody also checks Size against the bytes
// written), and reading that body gives a tag with the same fields that writes the same
// bytes again. Classes without a reading constructor are checked in the writing direction.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "SwfException.h"
#include "TestSupport.h"

namespace qorvtest {

template <class T>
struct TagCase {
    const char* name;
    uint8_t version;
    const char* body; // hex
    std::function<void(T&)> fill;
};

inline std::string HexOf(const libswf::SwfVector<unsigned char>& bytes) { return ToHex(Bytes(bytes.begin(), bytes.end())); }
inline std::string Text(const libswf::SwfString& s) { return std::string(s.View()); }
inline void SetBytes(libswf::SwfVector<unsigned char>& target, const char* hex)
{
    Bytes b = Hex(hex);
    target.Assign(b.data(), uint32_t(b.size()), libswf::kCopy);
}

// fields(tag) gives a comparable, printable value of the tag's fields.
template <class T, class Fields>
void RunTagTable(const std::vector<TagCase<T>>& cases, Fields fields)
{
    for (const TagCase<T>& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes body = Hex(c.body);
        T built;
        c.fill(built);
        EXPECT_EQ(ToHex(WriteTagBody(built, c.version)), ToHex(body));
        if constexpr (std::is_constructible_v<T, libswf::SwfIoContext&>) {
            std::unique_ptr<T> read;
            ASSERT_NO_THROW(read = ReadTagBody<T>(body, c.version, built.GetCode()));
            EXPECT_EQ(fields(*read), fields(built));
            EXPECT_EQ(ToHex(WriteTagBody(*read, c.version)), ToHex(body));
        }
    }
}

// The code of the exception that reading the body throws, 0 when none.
template <class T>
int ReadErrorCode(const Bytes& body, uint8_t version = 10)
{
    try {
        ReadTagBody<T>(body, version, 0);
    } catch (const libswf::SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

// Sizes the tag, then writes it; returns the code of the exception that either throws
// (0 when none) and leaves in `written` what reached the output.
inline int WriteErrorCode(libswf::SwfTag& tag, Bytes& written, bool sizeFirst = true)
{
    int code = 0;
    libswf::SwfMemorySink sink;
    {
        libswf::SwfIoContext ctx(10, &sink);
        try {
            if (sizeFirst)
                tag.Size(ctx);
            tag.Write(ctx);
        } catch (const libswf::SwfException& e) {
            code = e.GetCode();
        }
    }
    written = sink.bytes;
    return code;
}

} // namespace qorvtest
