#pragma once
// Small pieces several windows share: clipboard text through an installable clipboard object,
// a chosen colour as the dialect's colour text, the description of the editor's fixed-pitch
// font, and the buttons of the tag editor's toolbar.

#include <QString>

#include <array>
#include <cstdint>

namespace qorv {

// The clipboard as the core sees it. The app installs one over the system clipboard; until
// then a clipboard of our own keeps the text in memory, so the core runs without a display.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual void SetText(const QString& text) = 0;
    // False when the clipboard holds no text.
    virtual bool GetText(QString& text) = 0;
};

IClipboard& Clipboard();
// Installs a clipboard (not owned; null puts the in-memory one back).
void SetClipboard(IClipboard* clipboard);

// Puts the text on the clipboard; an empty text leaves the clipboard as it was. True.
bool SetClipboardText(const QString& text);
// The clipboard's text; false, with the text empty, when it holds none.
bool GetClipboardText(QString& text);

// A colour given as red in the low byte, then green and blue, as the dialect's colour text
// (red, green, blue, alpha 0; lower-case hexadecimal without leading zeros).
QString ColorToHexString(uint32_t colorRef);
// The same for separate components.
QString ColorToHexString(int red, int green, int blue);

// A window title that shows the text as written: "[*]" in it would be taken for the window's
// modified mark.
QString WindowTitleText(const QString& text);

// The fixed-pitch font of the XML text views, the tag editor and the tag list: 12 points, 16
// pixels high on a 96 dpi screen. The family is the one Debian's fonts-liberation installs; where
// it is missing, the system's fixed-pitch font takes its place.
struct EditorFontDescription {
    const char* family;
    int pointSize;
    bool fixedPitch;
};
constexpr EditorFontDescription kEditorFont{"Liberation Mono", 12, true};

// Command ids the tag editor's toolbar sends.
enum TagEditorCommand : int {
    kCommandCut = 57635,
    kCommandCopy = 57634,
    kCommandPaste = 57637,
    kCommandUndo = 57643,
    kCommandRedo = 57644,
    kCommandFind = 57636,
    kCommandPlayMovie = 32900,
    kCommandCheckXml = 31900,
};

// One button of the tag editor's toolbar: its image (-1 for a separator) and command (0 for a
// separator). Images are 32 x 32.
struct ToolbarButton {
    int image;
    int command;
};
constexpr int kTagEditorToolbarImageSize = 32;
constexpr std::array<ToolbarButton, 9> kTagEditorToolbar{{
    {0, kCommandCut},
    {1, kCommandCopy},
    {2, kCommandPaste},
    {3, kCommandUndo},
    {4, kCommandRedo},
    {5, kCommandFind},
    {-1, 0},
    {6, kCommandPlayMovie},
    {7, kCommandCheckXml},
}};

} // namespace qorv
