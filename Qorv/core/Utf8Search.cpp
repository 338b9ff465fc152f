#include "Utf8Search.h"

#include <algorithm>
#include <optional>
#include <string>

#include "SyntaxHighlighter.h"

namespace qorv {

namespace {

// A character takes at most four bytes: reading this much around a stretch gives the whole
// characters just outside it, which decide whether a match is a whole word.
constexpr qsizetype kContextBytes = 4;

// The stretch [begin, end) decoded with a little context on both sides.
struct DecodedStretch {
    qsizetype base = 0; // byte offset of the first decoded byte
    Utf16WithOffsets text;

    // The first unit that starts at or after the byte offset.
    qsizetype UnitAt(qsizetype offset) const
    {
        const auto it = std::lower_bound(text.offsets.begin(), text.offsets.end(), offset - base);
        return qsizetype(it - text.offsets.begin());
    }
    qsizetype ByteOf(qsizetype unit) const { return base + text.offsets[size_t(unit)]; }
    QStringView View() const { return QStringView(text.text.data(), qsizetype(text.text.size())); }
};

DecodedStretch Decode(const IUtf8TextSource& source, qsizetype begin, qsizetype end, std::string& bytes)
{
    DecodedStretch stretch;
    stretch.base = std::max<qsizetype>(0, begin - kContextBytes);
    source.Read(stretch.base, std::min(source.Length(), end + kContextBytes), bytes);
    stretch.text = DecodeUtf8WithOffsets(bytes);
    return stretch;
}

} // namespace

std::optional<TextRange> FindInUtf8(const IUtf8TextSource& source, qsizetype from, qsizetype to, QStringView what,
                                    uint32_t flags, qsizetype stretchBytes)
{
    if (what.isEmpty())
        return std::nullopt;
    const qsizetype length = source.Length();
    from = std::clamp<qsizetype>(from, 0, length);
    // A match has as many UTF-16 units as the pattern, and a unit takes at most three bytes:
    // stretches overlap by that much, so that no match is cut by a stretch's end.
    const qsizetype overlap = 3 * what.size() + kContextBytes;
    const qsizetype stretch = std::max(stretchBytes, 4 * overlap);
    std::string bytes;

    if (flags & FR_DOWN) {
        const qsizetype limit = to < 0 ? length : std::min(to, length);
        for (qsizetype pos = from; pos < limit;) {
            const qsizetype end = std::min(limit, pos + stretch);
            const DecodedStretch decoded = Decode(source, pos, end, bytes);
            const std::optional<TextRange> match =
                FindInText(decoded.View(), decoded.UnitAt(pos), decoded.UnitAt(end), what, flags);
            if (match)
                return TextRange{decoded.ByteOf(match->start), decoded.ByteOf(match->end)};
            if (end >= limit)
                break;
            pos = end - overlap;
        }
        return std::nullopt;
    }

    const qsizetype limit = to < 0 ? 0 : std::min(to, length);
    for (qsizetype pos = from; pos > limit;) {
        const qsizetype begin = std::max(limit, pos - stretch);
        const DecodedStretch decoded = Decode(source, begin, pos, bytes);
        const std::optional<TextRange> match =
            FindInText(decoded.View(), decoded.UnitAt(pos), decoded.UnitAt(begin), what, flags);
        if (match)
            return TextRange{decoded.ByteOf(match->start), decoded.ByteOf(match->end)};
        if (begin <= limit)
            break;
        pos = begin + overlap;
    }
    return std::nullopt;
}

namespace {

// Whether the pattern is found in the bytes exactly where it is found in their UTF-16 text:
// ASCII only (a byte below 0x80 is always a character of its own, and no other character
// decodes to it) and no letters unless case matters (other characters fold to ASCII letters).
bool SearchableAsBytes(QStringView what, uint32_t flags)
{
    for (const QChar c : what) {
        const char16_t u = c.unicode();
        if (u == 0 || u >= 0x80)
            return false;
        if (!(flags & FR_MATCHCASE) && ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

// ReplaceAllMatches over the bytes themselves, for a pattern SearchableAsBytes; positions are
// byte offsets in `all` from `from` on.
std::vector<TextRange> ReplaceAllMatchesInBytes(std::string_view all, qsizetype from, QStringView what,
                                                uint32_t flags, QStringView replacement)
{
    std::vector<TextRange> matches;
    const std::string pattern = what.toLatin1().toStdString();
    const qsizetype length = qsizetype(pattern.size());
    const qsizetype size = qsizetype(all.size());
    const bool wholeWord = (flags & FR_WHOLEWORD) != 0;
    // The UTF-16 units around a match, as decoding the whole text gives them: a character
    // takes at most four bytes, and decoding from four bytes back ends on the same character.
    auto unitBefore = [&](qsizetype p) -> std::optional<char16_t> {
        if (p == 0)
            return std::nullopt;
        const qsizetype start = std::max<qsizetype>(0, p - kContextBytes);
        return DecodeUtf8(all.substr(size_t(start), size_t(p - start))).back();
    };
    auto unitAfter = [&](qsizetype p) -> std::optional<char16_t> {
        if (p >= size)
            return std::nullopt;
        return DecodeUtf8(all.substr(size_t(p), size_t(kContextBytes))).front();
    };
    qsizetype resume = -1;
    std::optional<char16_t> leftThere;
    for (qsizetype p = from; p <= size - length;) {
        const size_t found = all.find(pattern, size_t(p));
        if (found == std::string_view::npos)
            break;
        p = qsizetype(found);
        if (wholeWord) {
            const std::optional<char16_t> left = p == resume ? leftThere : unitBefore(p);
            const std::optional<char16_t> right = unitAfter(p + length);
            if ((left && IsWordCharacter(QChar(*left))) || (right && IsWordCharacter(QChar(*right)))) {
                ++p;
                continue;
            }
        }
        matches.push_back(TextRange{p, p + length});
        if (wholeWord) {
            if (!replacement.isEmpty())
                leftThere = replacement.back().unicode();
            else if (p != resume)
                leftThere = unitBefore(p);
        }
        resume = p + length;
        p = resume;
    }
    return matches;
}

} // namespace

std::vector<TextRange> ReplaceAllMatchesInUtf8(const IUtf8TextSource& source, qsizetype from, QStringView what,
                                               uint32_t flags, QStringView replacement)
{
    if (what.isEmpty())
        return {};
    const qsizetype length = source.Length();
    from = std::clamp<qsizetype>(from, 0, length);
    // The character before `from` decides whether a first match there is a whole word.
    const qsizetype base = std::max<qsizetype>(0, from - kContextBytes);
    std::string bytes;
    source.Read(base, length, bytes);
    const std::string_view all(bytes);
    if (SearchableAsBytes(what, flags)) {
        // No decoding: the text's own bytes are searched.
        std::vector<TextRange> matches = ReplaceAllMatchesInBytes(all, from - base, what, flags, replacement);
        for (TextRange& match : matches)
            match = TextRange{base + match.start, base + match.end};
        return matches;
    }
    const qsizetype fromUnit = qsizetype(DecodeUtf8(all.substr(0, size_t(from - base))).size());
    const std::u16string text = DecodeUtf8(all);
    std::vector<TextRange> matches = ReplaceAllMatches(QStringView(text.data(), qsizetype(text.size())), fromUnit,
                                                       what, flags, replacement);
    // Both ends of every match, ascending, mapped to bytes in one walk.
    std::vector<qsizetype> ends;
    ends.reserve(matches.size() * 2);
    for (const TextRange& match : matches) {
        ends.push_back(match.start);
        ends.push_back(match.end);
    }
    UnitsToUtf8Offsets(all, ends);
    for (size_t i = 0; i < matches.size(); ++i)
        matches[i] = TextRange{base + ends[2 * i], base + ends[2 * i + 1]};
    return matches;
}

} // namespace qorv
