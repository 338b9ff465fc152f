#pragma once
// Texts that come from files, paths, parsers or exceptions are shown as written: never read as
// markup, an '&' never taken for a mnemonic ("[*]", a window's modified mark, is for
// WindowTitleText in EditorUtils.h).
// Screen readers get them with every '&'; texts written with a mnemonic give names without it,
// and the parts Qt adds to windows get names.

#include <QString>

class QTabBar;
class QToolBar;
class QWidget;

namespace qorv::app {

// A label's text as a screen reader should say it: a single '&' (the mnemonic mark) goes,
// "&&" becomes '&'.
QString WithoutMnemonic(const QString& text);

// A tooltip that shows the text as written: a tooltip that looks like markup is drawn as rich
// text, so such a text is escaped into a rich one that shows it.
QString ToolTipText(const QString& text);

// The tab bar's tooltips are shown as written (ToolTipText); what the bar reports to
// assistive tools stays the text itself.
void ShowTabToolTipsAsWritten(QTabBar* bar);

// Names the parts Qt adds to a toolbar (the button that shows the buttons that do not fit) and
// the size grips under the widget, which have none of their own.
void NameToolBarParts(QToolBar* bar);
void NameSizeGrips(QWidget* widget);

} // namespace qorv::app
