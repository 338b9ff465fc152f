/*
 * Declares the control and setting tag classes. Each one passes its tag code and a category,
 * MovieSetting or Other, to SwfTag, and offers a default constructor, a constructor that reads
 * from a context, and a Size override. Tags whose body has a fixed length return that constant
 * inline from Size. Tags with variable bodies get their size and write logic from the matching
 * source file. End and ShowFrame have no Write override.
 */
#pragma once
// Control and setting tags: End, ShowFrame, SetBackgroundColor, FrameLabel, Protect,
// EnableDebugger, EnableDebugger2, ScriptLimits, SetTabIndex, FileAttributes, Metadata.

#include "SwfColor.h"
#include "SwfTag.h"

// Tags of this family that have a class, a writer and a reader.
#define SWF_CONTROL_TAG_CLASSES(X)                                                         \
    X(End) X(ShowFrame) X(SetBackgroundColor) X(FrameLabel) X(Protect) X(EnableDebugger)  \
    X(EnableDebugger2) X(ScriptLimits) X(SetTabIndex) X(FileAttributes) X(Metadata)

namespace libswf {

// End and ShowFrame have no body; a record read with a body is written back without one.
class SwfEnd : public SwfTag {
public:
    // Without a Write override, the base class's Write is used. Size is always 0.
    SwfEnd() : SwfTag(End, Other) {}
    explicit SwfEnd(SwfIoContext&) : SwfEnd() {}
    uint32_t Size(SwfIoContext&) override { return cachedSize = 0; }
};

class SwfShowFrame : public SwfTag {
public:
    SwfShowFrame() : SwfTag(ShowFrame, Other) {}
    explicit SwfShowFrame(SwfIoContext&) : SwfShowFrame() {}
    uint32_t Size(SwfIoContext&) override { return cachedSize = 0; }
};

class SwfSetBackgroundColor : public SwfTag {
public:
    // Filed under MovieSetting, like Protect, the debugger tags, ScriptLimits, FileAttributes and
    // Metadata.
    SwfSetBackgroundColor() : SwfTag(SetBackgroundColor, MovieSetting) {}
    explicit SwfSetBackgroundColor(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    // Always read, sized and written as three RGB bytes.
    SwfColor Color;
};

class SwfFrameLabel : public SwfTag {
public:
    // Filed under Other, like End, ShowFrame and SetTabIndex.
    SwfFrameLabel() : SwfTag(FrameLabel, Other) {}
    explicit SwfFrameLabel(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    SwfString Name;
    // Set only when the body held a byte after the name; Write then appends a 1.
    bool IsAnchor = false;
};

class SwfProtect : public SwfTag {
public:
    SwfProtect() : SwfTag(Protect, MovieSetting) {}
    explicit SwfProtect(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    // Read and written only above version 5; an empty password at write time gives an empty body.
    SwfString Password;
};

class SwfEnableDebugger : public SwfTag {
public:
    SwfEnableDebugger() : SwfTag(EnableDebugger, MovieSetting) {}
    explicit SwfEnableDebugger(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    // The whole body is this string.
    SwfString Password;
};

class SwfEnableDebugger2 : public SwfTag {
public:
    SwfEnableDebugger2() : SwfTag(EnableDebugger2, MovieSetting) {}
    explicit SwfEnableDebugger2(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    // Preceded in the body by a 16-bit value that is discarded on read and written as 0.
    SwfString Password;
};

class SwfScriptLimits : public SwfTag {
public:
    SwfScriptLimits() : SwfTag(ScriptLimits, MovieSetting) {}
    explicit SwfScriptLimits(SwfIoContext& ctx);
    // Two 16-bit fields make the body 4 bytes.
    uint32_t Size(SwfIoContext&) override { return cachedSize = 4; }
    void Write(SwfIoContext& ctx) override;

    uint16_t MaxRecursionDepth = 0;
    uint16_t ScriptTimeoutSeconds = 0;
};

class SwfSetTabIndex : public SwfTag {
public:
    SwfSetTabIndex() : SwfTag(SetTabIndex, Other) {}
    explicit SwfSetTabIndex(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext&) override { return cachedSize = 4; }
    void Write(SwfIoContext& ctx) override;

    // Registered as a depth field when read.
    uint16_t Depth = 0;
    uint16_t TabIndex = 0;
};

class SwfFileAttributes : public SwfTag {
public:
    // Named bits of Flags; Flags also keeps any bits not named here.
    enum Flag : uint32_t { UseNetwork = 0x01, ActionScript3 = 0x08, HasMetadata = 0x10, UseGPU = 0x20, UseDirectBlit = 0x40 };

    SwfFileAttributes() : SwfTag(FileAttributes, MovieSetting) {}
    explicit SwfFileAttributes(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext&) override { return cachedSize = 4; }
    void Write(SwfIoContext& ctx) override;

    uint32_t Flags = 0;
};

class SwfMetadata : public SwfTag {
public:
    SwfMetadata() : SwfTag(Metadata, MovieSetting) {}
    explicit SwfMetadata(SwfIoContext& ctx);
    uint32_t Size(SwfIoContext& ctx) override;
    void Write(SwfIoContext& ctx) override;

    // The whole body is this string, read and written like the passwords.
    SwfString Data;
};

} // namespace libswf
