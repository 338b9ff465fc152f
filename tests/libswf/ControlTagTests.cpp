// Bodies of the control and setting tags.

#include <gtest/gtest.h>

#include "SwfControlTags.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

// A label body is a NUL-terminated name; any byte after the NUL makes it an anchor.
TEST(ControlTags, FrameLabelAnchor)
{
    auto plain = qorvtest::ReadTagBody<SwfFrameLabel>(Hex("61 62 00"));
    EXPECT_EQ(plain->Name.View(), "ab");
    EXPECT_FALSE(plain->IsAnchor);
    EXPECT_EQ(qorvtest::WriteTagBody(*plain), Hex("61 62 00"));
    auto anchor = qorvtest::ReadTagBody<SwfFrameLabel>(Hex("61 00 05"));
    EXPECT_TRUE(anchor->IsAnchor);
    // The byte after the NUL is written as 01 whatever value was read.
    EXPECT_EQ(qorvtest::WriteTagBody(*anchor), Hex("61 00 01"));
}

TEST(ControlTags, ProtectDependsOnVersion)
{
    // Before version 6 the password is not read from the body, and the tag writes an empty body.
    auto v5 = qorvtest::ReadTagBody<SwfProtect>(Hex("00 00 70 00"), 5);
    EXPECT_TRUE(v5->Password.IsEmpty());
    EXPECT_EQ(qorvtest::WriteTagBody(*v5, 5), Bytes{});
    // From version 6 on, two bytes precede the password; they are read past and written back as
    // zeros.
    auto v6 = qorvtest::ReadTagBody<SwfProtect>(Hex("12 34 70 77 00"), 6);
    EXPECT_EQ(v6->Password.View(), "pw");
    EXPECT_EQ(qorvtest::WriteTagBody(*v6, 6), Hex("00 00 70 77 00"));
    // An empty body stays empty, and so does a default tag with no password.
    auto empty = qorvtest::ReadTagBody<SwfProtect>(Bytes{}, 6);
    EXPECT_EQ(qorvtest::WriteTagBody(*empty, 6), Bytes{});
    SwfProtect emptyPassword;
    EXPECT_EQ(qorvtest::WriteTagBody(emptyPassword, 8), Bytes{});
}

TEST(ControlTags, FixedSizeBodies)
{
    auto limits = qorvtest::ReadTagBody<SwfScriptLimits>(Hex("10 00 20 00"));
    EXPECT_EQ(limits->MaxRecursionDepth, 16);
    EXPECT_EQ(limits->ScriptTimeoutSeconds, 32);
    EXPECT_EQ(qorvtest::WriteTagBody(*limits), Hex("10 00 20 00"));
    auto tab = qorvtest::ReadTagBody<SwfSetTabIndex>(Hex("03 00 04 00"));
    EXPECT_EQ(tab->Depth, 3);
    EXPECT_EQ(tab->TabIndex, 4);
    auto attributes = qorvtest::ReadTagBody<SwfFileAttributes>(Hex("19 00 00 00"));
    EXPECT_EQ(attributes->Flags, 0x19u);
    auto background = qorvtest::ReadTagBody<SwfSetBackgroundColor>(Hex("FF 80 00"));
    // GetRgba holds red, green and blue in its top three bytes; the low byte is 00 here.
    EXPECT_EQ(background->Color.GetRgba(), 0xFF800000u);
    // Three bytes cut the second 16-bit field short, so reading throws.
    EXPECT_THROW(qorvtest::ReadTagBody<SwfScriptLimits>(Hex("10 00 20")), SwfException);
}

TEST(ControlTags, PasswordsAndMetadata)
{
    auto debugger = qorvtest::ReadTagBody<SwfEnableDebugger>(Hex("70 00"));
    EXPECT_EQ(debugger->Password.View(), "p");
    auto debugger2 = qorvtest::ReadTagBody<SwfEnableDebugger2>(Hex("FF FF 70 00"));
    // The two leading bytes are written back as zeros, as for Protect in version 6.
    EXPECT_EQ(qorvtest::WriteTagBody(*debugger2), Hex("00 00 70 00"));
    auto metadata = qorvtest::ReadTagBody<SwfMetadata>(Hex("3C 61 2F 3E 00"));
    EXPECT_EQ(metadata->Data.View(), "<a/>");
    // Metadata without its NUL terminator throws instead of being cut off.
    EXPECT_THROW(qorvtest::ReadTagBody<SwfMetadata>(Hex("3C 61")), SwfException);
}
