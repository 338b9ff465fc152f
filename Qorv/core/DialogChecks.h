#pragma once
// The field checks of the small dialogs: the movie settings and go to line.

#include <QString>
#include <QStringView>

#include <optional>

namespace qorv {

struct DocumentHeader;

// The control ids of the movie settings dialog.
enum MovieSettingsControl : int {
    kControlVersion = 1007,
    kControlWidth = 1009,
    kControlHeight = 1010,
    kControlFrameRate = 1011,
    kControlCompressed = 1025,
};

struct MovieSettingsTexts {
    QString version;
    QString width;
    QString height;
    QString frameRate;
    bool compressed = false;
};

// The texts the dialog starts with: decimal integers and the frame rate with 4 digits.
MovieSettingsTexts MovieSettingsFromHeader(const DocumentHeader& header);

// Reads the fields in order and stops at the first bad one: the version must be 1..10 or the
// header's own, width and height unsigned numbers, the frame rate a decimal number ("." as its
// point) with nothing but blanks around it. A field whose text is still the one
// MovieSettingsFromHeader made keeps the header's value exactly. Returns the control id of the
// bad field (header unchanged), or 0 with header filled.
int CheckMovieSettings(const MovieSettingsTexts& texts, DocumentHeader& header);

// An unsigned decimal number of 32 bits with optional blanks around it; empty otherwise.
std::optional<unsigned> ParseDialogUnsigned(QStringView text);
// The frame rate field; empty when it does not read.
std::optional<float> ParseFrameRate(QStringView text);

} // namespace qorv
