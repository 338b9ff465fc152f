// Growable arrays, owned pointer arrays, strings and exceptions.

#include <gtest/gtest.h>

#include "SwfBase.h"
#include "SwfException.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

TEST(SwfVector, BorrowedBufferIsNeverFreedAndCopyOwnsItsOwn)
{
    unsigned char data[3] = {1, 2, 3};
    {
        SwfVector<unsigned char> borrowed(data, 3, kBorrow);
        EXPECT_FALSE(borrowed.Owns());
        EXPECT_EQ(borrowed.GetItems(), data);
        borrowed.Clear();
        EXPECT_EQ(borrowed.GetCount(), 0u);
    } // destruction must not free data (ASan would report it)
    SwfVector<unsigned char> copy(data, 3, kCopy);
    EXPECT_TRUE(copy.Owns());
    EXPECT_NE(copy.GetItems(), data);
    EXPECT_EQ(copy[2], 3);
    SwfVector<unsigned char> bad(data, 3, 7); // unknown mode leaves the array empty
    EXPECT_EQ(bad.GetCount(), 0u);
}

TEST(SwfVector, GrowthTriplesPlusOne)
{
    SwfVector<uint16_t> v;
    v.PushBack(1);
    EXPECT_EQ(v.GetCapacity(), 1u);
    v.PushBack(2);
    EXPECT_EQ(v.GetCapacity(), 4u);
    v.PushBack(3);
    v.PushBack(4);
    EXPECT_EQ(v.GetCapacity(), 4u);
    v.PushBack(5);
    EXPECT_EQ(v.GetCapacity(), 13u);
    EXPECT_EQ(v[4], 5);
    EXPECT_THROW(v.At(5), std::out_of_range);
}

TEST(SwfVector, AssignAndAppendFromInsideTheirOwnBuffer)
{
    SwfVector<unsigned char> v;
    unsigned char data[4] = {1, 2, 3, 4};
    v.Assign(data, 4, kCopy);
    v.Assign(v.GetItems() + 1, 3, kCopy); // the source lies inside the freed buffer
    ASSERT_EQ(v.GetCount(), 3u);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[2], 4);
    v.Append(v.GetItems(), v.GetCount()); // grows while the source is the buffer itself
    ASSERT_EQ(v.GetCount(), 6u);
    EXPECT_EQ(v[3], 2);
    EXPECT_EQ(v[5], 4);
}

namespace {
struct Counted {
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;
} // namespace

TEST(SwfPtrVector, OwningArrayDeletesItsElementsBorrowingOneDoesNot)
{
    {
        SwfPtrVector<Counted*> owned;
        owned.PushOwned(new Counted);
        owned.PushOwned(new Counted);
        EXPECT_EQ(Counted::alive, 2);
        owned.Clear();
        EXPECT_EQ(Counted::alive, 0);
        owned.PushOwned(new Counted);
    }
    EXPECT_EQ(Counted::alive, 0);
    Counted a, b;
    Counted* items[2] = {&a, &b};
    {
        SwfPtrVector<Counted*> borrowed;
        borrowed.Assign(items, 2, kBorrow);
        borrowed.Clear();
    }
    EXPECT_EQ(Counted::alive, 2);
}

TEST(SwfString, EmptyStringHoldsOneNul)
{
    SwfString s;
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetCount(), 1u);
    EXPECT_EQ(s.Size(true), 1u);
    EXPECT_EQ(s.Size(false), 0u);
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { s.Write(ctx, true); }), Hex("00"));
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { s.Write(ctx, false); }), Bytes{});
}

TEST(SwfString, ReadsWritesAndCopies)
{
    qorvtest::Reader r(Hex("41 42 00 43 44 45"));
    SwfString s;
    s.Read(r.ctx);
    EXPECT_EQ(s.View(), "AB");
    EXPECT_EQ(r.in.GetPosition(), 3u);
    SwfString fixed;
    fixed.ReadFixed(r.ctx, 0);
    EXPECT_EQ(fixed.GetLength(), 0u);
    fixed.ReadFixed(r.ctx, 3);
    EXPECT_EQ(fixed.View(), "CDE");
    EXPECT_EQ(fixed.GetCount(), 4u);

    SwfString copy(s);
    copy = copy; // self-assignment keeps the content
    EXPECT_EQ(copy.View(), "AB");
    copy.Assign(copy.GetText() + 1); // from inside its own buffer
    EXPECT_EQ(copy.View(), "B");
}

TEST(SwfString, StringListReadsCountedStrings)
{
    qorvtest::Reader r(Hex("61 00 62 63 00"));
    SwfStringList list;
    list.Read(r.ctx, 2);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Get(1)->View(), "bc");
    EXPECT_EQ(list.Size(), 5u);
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { list.Write(ctx); }), Hex("61 00 62 63 00"));
}

TEST(SwfException, CarriesCodeMessageAndPath)
{
    SwfFileException original(kErrorFileOpen, "/tmp/movie.swf");
    SwfFileException copy(original);
    EXPECT_EQ(copy.GetCode(), 0x1001);
    EXPECT_EQ(copy.GetPath(), "/tmp/movie.swf");
    EXPECT_NE(std::string(copy.what()).find("/tmp/movie.swf"), std::string::npos);
    SwfFileException noPath(kErrorFileIo, {});
    EXPECT_TRUE(noPath.GetPath().empty());
    IOStreamException io(nullptr, 2);
    EXPECT_EQ(io.GetCode(), 0x1100);
    EXPECT_EQ(io.GetStatus(), 2);
}
