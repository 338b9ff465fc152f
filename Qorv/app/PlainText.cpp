/*
 * Keeps texts from files and parsers shown as written. WithoutMnemonic drops mnemonic marks so
 * screen readers get clean names, ToolTipText escapes a text that Qt would read as markup, and an
 * event filter on a tab bar routes the bar's tooltips through ToolTipText. The last two helpers
 * give accessible names to widgets that Qt creates by itself.
 */
#include "PlainText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QSizeGrip>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace qorv::app {

QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Example: "Save && &Quit" gives "Save & Quit"; a lone '&' at the very end has no
        // character after it and is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i; // the marked character, or the second '&' of "&&"
        plain += text[i];
    }
    return plain;
}

QString ToolTipText(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // The escaped text, such as "&lt;b&gt;", is drawn as its own characters, and white-space:pre
    // keeps its spaces and line breaks.
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped());
}

namespace {

class TabToolTips final : public QObject {
public:
    explicit TabToolTips(QTabBar* bar) : QObject(bar), bar_(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != bar_ || event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const int tab = bar_->tabAt(help->pos());
        const QString tip = tab >= 0 ? bar_->tabToolTip(tab) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), ToolTipText(tip), bar_, bar_->tabRect(tab));
        // The event is taken in both cases, so the bar's own handling of it never runs.
        return true;
    }

private:
    QTabBar* bar_;
};

} // namespace

// The filter is the bar's child and is destroyed with it.
void ShowTabToolTipsAsWritten(QTabBar* bar) { bar->installEventFilter(new TabToolTips(bar)); }

void NameToolBarParts(QToolBar* bar)
{
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
        more->setAccessibleName(QStringLiteral("More tools"));
}

void NameSizeGrips(QWidget* widget)
{
    // A name that is already set is kept.
    for (QSizeGrip* grip : widget->findChildren<QSizeGrip*>())
        if (grip->accessibleName().isEmpty())
            grip->setAccessibleName(QStringLiteral("Resize"));
}

} // namespace qorv::app
