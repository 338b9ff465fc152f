#pragma once
// The text view's search over a text held as UTF-8 and read a stretch at a time: it finds what
// FindInText finds in the same text as UTF-16 (the same case folding and word boundaries), in
// byte positions, without ever decoding the whole text. A large document is searched in
// stretches of a few hundred kilobytes.

#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TextEditor.h"

namespace qorv {

// Bytes of a UTF-8 text, read by range.
class IUtf8TextSource {
public:
    virtual ~IUtf8TextSource() = default;
    virtual qsizetype Length() const = 0;
    // The bytes of [start, end), 0 <= start <= end <= Length().
    virtual void Read(qsizetype start, qsizetype end, std::string& bytes) const = 0;
};

// FindInText over the source: positions are byte offsets and the match is given in bytes. A
// match lies wholly between from and to (to -1: the end, or the start searching backward).
// stretchBytes is how much is decoded at a time (at least a few times the pattern's size).
std::optional<TextRange> FindInUtf8(const IUtf8TextSource& source, qsizetype from, qsizetype to, QStringView what,
                                    uint32_t flags, qsizetype stretchBytes = qsizetype(256) << 10);

// ReplaceAllMatches over the source from the byte offset `from` to its end, in byte offsets:
// the text is read and decoded once.
std::vector<TextRange> ReplaceAllMatchesInUtf8(const IUtf8TextSource& source, qsizetype from, QStringView what,
                                               uint32_t flags, QStringView replacement);

} // namespace qorv
