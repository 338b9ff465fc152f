#pragma once
// The templates the XML text view inserts at the caret: the XML of a default tag, record or
// action chosen by its name from the catalogue's lists.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qorv {

enum TemplateKind : int { kTemplateTag = 0, kTemplateStruct = 1, kTemplateAction = 2 };

// The names the chooser offers for a kind (tag names for any other kind).
const QStringList& TemplateNames(int kind);

// The template of the name: for a tag the XML of a new default tag of its code (empty when
// there is no tag class of that code), for a struct its record template, for an action the
// XML of a new default action. False, with the reason in error, when the XML cannot be made;
// the text is then empty.
bool MakeTemplateText(int kind, QStringView name, QString& text, QString& error);

} // namespace qorv
