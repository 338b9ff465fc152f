#include "Appearance.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImageReader>

#include "EditorUtils.h"

namespace qorv::app {

namespace {

// Whether a font draws every letter in the same width: narrow and wide letters, digits and
// punctuation take one advance. Asked of what the font draws, not of what its file says:
// fontconfig marks some faces that draw fixed-pitch as proportional (Noto Sans Mono), and a
// name may resolve to another face than the one asked for.
bool DrawsFixedPitch(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
    if (advance <= 0)
        return false;
    for (const char letter : {'i', 'l', 'W', 'm', '.', '0', ' ', '<', '"'})
        if (qAbs(metrics.horizontalAdvance(QLatin1Char(letter)) - advance) > advance / 64)
            return false;
    return true;
}

// The font of a family resolved: named by the face it draws with (QScintilla passes the family
// name on to each style, which must find the same face again), in the editor's size.
QFont Resolved(QFont font)
{
    font.setFamily(QFontInfo(font).family());
    font.setFixedPitch(true);
    font.setPointSize(kEditorFont.pointSize);
    return font;
}

} // namespace

QFont EditorFont(const QString& wanted)
{
    const QString family = wanted.isEmpty() ? QString::fromLatin1(kEditorFont.family) : wanted;
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(kEditorFont.fixedPitch);
    font.setPointSize(kEditorFont.pointSize);
    if (QFontInfo(font).family() == family && DrawsFixedPitch(font))
        return font;
    // Not installed, or not fixed-pitch: the platform's fixed-pitch font, then what the
    // "monospace" alias gives, then the first installed family that draws fixed-pitch.
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSize(kEditorFont.pointSize);
    if (DrawsFixedPitch(system))
        return Resolved(system);
    QFont alias(QStringLiteral("monospace"));
    alias.setStyleHint(QFont::TypeWriter);
    alias.setPointSize(kEditorFont.pointSize);
    if (DrawsFixedPitch(alias))
        return Resolved(alias);
    for (const QString& candidate : QFontDatabase::families()) {
        QFont any(candidate);
        any.setPointSize(kEditorFont.pointSize);
        if (DrawsFixedPitch(any))
            return Resolved(any);
    }
    // No face draws fixed-pitch: the system's choice all the same.
    return Resolved(system);
}

namespace {

// The editor's icons are SVG pictures, which Qt draws through its SVG plugins (libqt6svg6).
// Without them an icon would draw nothing, and a toolbar button that shows an icon instead of
// its text would be blank: then no icon is given, and the button shows its text.
bool CanDrawSvg()
{
    static const bool can = QImageReader::supportedImageFormats().contains("svg");
    return can;
}

} // namespace

QIcon ThemedIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString bundled = QStringLiteral(":/qorv/icons/%1.svg").arg(name);
    if (!CanDrawSvg() || !QFile::exists(bundled))
        return QIcon::fromTheme(name);
    return QIcon::fromTheme(name, QIcon(bundled));
}

QIcon ApplicationIcon()
{
    return CanDrawSvg() ? QIcon(QStringLiteral(":/qorv/icons/qorv.svg")) : QIcon::fromTheme(QStringLiteral("qorv"));
}

} // namespace qorv::app
