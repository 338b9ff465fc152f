#include "Appearance.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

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

QIcon ThemedIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString bundled = QStringLiteral(":/qorv/icons/%1.svg").arg(name);
    if (!QFile::exists(bundled))
        return QIcon::fromTheme(name);
    return QIcon::fromTheme(name, QIcon(bundled));
}

QIcon ApplicationIcon() { return QIcon(QStringLiteral(":/qorv/icons/qorv.svg")); }

} // namespace qorv::app
