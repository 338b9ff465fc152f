/*
 * Turns a movie header into the dialog's field texts and reads edited texts back into it. Each
 * field is compared with the text the header would show, and only the fields that changed are
 * parsed; the header is written only after all four checks pass. The parsers accept only spaces
 * and tabs around the digits. The frame-rate parser hands std::from_chars nothing but the
 * characters of a decimal number.
 */
#include "DialogChecks.h"

#include <charconv>
#include <limits>
#include <string>

#include "Document.h"
#include "DocumentViewState.h"

namespace qorv {

namespace {

// Only space and tab count as blanks, so a field with a newline or any other whitespace does not
// read.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Works on a view, so trimming copies no characters.
QStringView TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

MovieSettingsTexts MovieSettingsFromHeader(const DocumentHeader& header)
{
    MovieSettingsTexts texts;
    // Plain decimal integers, so an unedited "550" compares equal in CheckMovieSettings and is not
    // parsed again.
    texts.version = QString::number(header.version);
    texts.width = QString::number(header.width);
    texts.height = QString::number(header.height);
    texts.frameRate = FormatFrameRate(header.frameRate);
    texts.compressed = header.compressed;
    return texts;
}

std::optional<unsigned> ParseDialogUnsigned(QStringView text)
{
    text = TrimBlanks(text);
    if (text.isEmpty())
        return std::nullopt;
    // The value is accumulated in 64 bits and checked after each digit, so it cannot wrap.
    // "4294967296" goes past the 32-bit maximum on its last digit and is refused.
    unsigned long long value = 0;
    for (QChar c : text) {
        // Any sign is refused as well, so "+5" and "-1" both give no value.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<unsigned>::max())
            return std::nullopt;
    }
    return static_cast<unsigned>(value);
}

std::optional<float> ParseFrameRate(QStringView text)
{
    // Only the first 31 characters are considered.
    text = text.left(31);
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.mid(1);
    // Only the characters of a decimal number go to the reader, so that "inf", "nan" and
    // hexadecimal forms are not numbers here.
    std::string narrow;
    // Collecting stops at the first character that cannot be part of a decimal number. A second
    // "." or "e" is still collected, and the end check below rejects it: in "1.2.3", from_chars
    // reads only "1.2".
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e' || u == u'E')
            narrow.push_back(static_cast<char>(u));
        else
            break;
    }
    const QStringView rest = text.mid(static_cast<qsizetype>(narrow.size()));
    const char* begin = narrow.data();
    // from_chars does not take a leading '+', so it is skipped and "+24" reads as 24. A leading
    // '-' goes through, so "-5" reads as -5.
    if (!narrow.empty() && narrow[0] == '+')
        ++begin;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(begin, narrow.data() + narrow.size(), value);
    // Both a failed read and collected characters left unread fail here.
    if (error != std::errc() || end != narrow.data() + narrow.size())
        return std::nullopt;
    // Anything after the number other than trailing blanks fails, so "24 fps" gives no value.
    if (!TrimBlanks(rest).isEmpty())
        return std::nullopt;
    return value;
}

int CheckMovieSettings(const MovieSettingsTexts& texts, DocumentHeader& header)
{
    // A field whose text is still the one the dialog started with keeps the header's value as
    // it is: the texts are rounded (a frame rate shows 4 digits), the values are not.
    const MovieSettingsTexts shown = MovieSettingsFromHeader(header);
    int newVersion = header.version;
    if (texts.version != shown.version) {
        const std::optional<unsigned> version = ParseDialogUnsigned(texts.version);
        // The movie's own version passes too, so a movie newer than the range can keep it.
        if (!version || ((*version == 0 || *version > 10) && *version != static_cast<unsigned>(header.version)))
            return kControlVersion;
        newVersion = static_cast<int>(*version);
    }
    int newWidth = header.width;
    if (texts.width != shown.width) {
        const std::optional<unsigned> width = ParseDialogUnsigned(texts.width);
        // Values above INT_MAX are refused, so the cast to int never turns negative; "3000000000"
        // fails with kControlWidth.
        if (!width || *width > static_cast<unsigned>(std::numeric_limits<int>::max()))
            return kControlWidth;
        newWidth = static_cast<int>(*width);
    }
    int newHeight = header.height;
    if (texts.height != shown.height) {
        const std::optional<unsigned> height = ParseDialogUnsigned(texts.height);
        if (!height || *height > static_cast<unsigned>(std::numeric_limits<int>::max()))
            return kControlHeight;
        newHeight = static_cast<int>(*height);
    }
    float newFrameRate = header.frameRate;
    if (texts.frameRate != shown.frameRate) {
        const std::optional<float> frameRate = ParseFrameRate(texts.frameRate);
        if (!frameRate)
            return kControlFrameRate;
        newFrameRate = *frameRate;
    }
    // All fields are committed together, after every check has passed.
    header.version = newVersion;
    header.width = newWidth;
    header.height = newHeight;
    header.frameRate = newFrameRate;
    // The compressed flag comes from a checkbox, so it needs no check and is always taken.
    header.compressed = texts.compressed;
    return 0;
}

} // namespace qorv
