#include "Appearance.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>

#include "EditorUtils.h"

namespace qorv::app {

QFont EditorFont(const QString& wanted)
{
    const QString family = wanted.isEmpty() ? QString::fromLatin1(kEditorFont.family) : wanted;
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(kEditorFont.fixedPitch);
    font.setPointSize(kEditorFont.pointSize);
    const QFontInfo chosen(font);
    if (chosen.family() == family && chosen.fixedPitch())
        return font;
    // Not installed: the platform's fixed-pitch font, named by the family it resolves to, since
    // QScintilla passes the family name on to each style.
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
    }
    font.setFixedPitch(true);
    font.setFamily(QFontInfo(font).family());
    font.setPointSize(kEditorFont.pointSize);
    return font;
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
