/*
 * Builds the editor's small modal dialogs in code: movie settings, go to line, a popup that lets
 * the user pick one of a list of names, and About. Each control's objectName is "control" plus its
 * id, so a field can be found again by id; MovieSettingsDialog uses this to focus the field a
 * check rejects. The two input dialogs override accept() to check their fields first and stay open
 * with a beep on bad input, so callers read their results only once the dialog has been accepted.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

#include "Appearance.h"
#include "Catalogue.h"
#include "DialogChecks.h"
#include "Document.h"
#include "PlainText.h"

namespace qorv::app {

// Example: 1007 gives "control1007". The OK and Cancel buttons take 1 and 2.
QString ControlObjectName(int id) { return QStringLiteral("control%1").arg(id); }

namespace {

// Creates a line edit named after id, adds it to the form under label and returns it; once added,
// the layout reparents it to the dialog. The accessible name drops the mnemonic and a trailing
// colon, so "&Width:" reads as "Width".
QLineEdit* AddField(QFormLayout* form, int id, const QString& label, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(ControlObjectName(id));
    // Read without the mnemonic mark and the colon: "SWF version", "Width".
    QString name = WithoutMnemonic(label);
    if (name.endsWith(u':'))
        name.chop(1);
    edit->setAccessibleName(name);
    form->addRow(label, edit);
    return edit;
}

// The buttons connect to the dialog's accept and reject slots. accept is virtual, so OK reaches a
// dialog's own accept() and its checks before the dialog closes.
QDialogButtonBox* AddButtons(QDialog* dialog, QLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(ControlObjectName(1));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(ControlObjectName(2));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

} // namespace

// Keeps a reference to the caller's header, which must outlive the dialog. The fields start from
// the header's values turned into text by MovieSettingsFromHeader.
MovieSettingsDialog::MovieSettingsDialog(DocumentHeader& header, QWidget* parent) : QDialog(parent), header_(header)
{
    setObjectName(QStringLiteral("movieSettingsDialog"));
    setWindowTitle(QStringLiteral("Movie Settings"));
    setAccessibleName(windowTitle());
    const MovieSettingsTexts texts = MovieSettingsFromHeader(header);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    version_ = AddField(form, kControlVersion, QStringLiteral("SWF &version:"), texts.version);
    width_ = AddField(form, kControlWidth, QStringLiteral("&Width:"), texts.width);
    height_ = AddField(form, kControlHeight, QStringLiteral("&Height:"), texts.height);
    frameRate_ = AddField(form, kControlFrameRate, QStringLiteral("&Frame rate:"), texts.frameRate);
    compressed_ = new QCheckBox(QStringLiteral("&Compressed"));
    compressed_->setObjectName(ControlObjectName(kControlCompressed));
    compressed_->setAccessibleName(QStringLiteral("Compressed"));
    compressed_->setChecked(texts.compressed);
    form->addRow(compressed_);
    AddButtons(this, layout);
}

// Checks a copy of the header, so a rejected field leaves the caller's header untouched.
// CheckMovieSettings returns 0 when every field reads, else the id of a bad control; its widget is
// found by objectName and given the focus. Only a copy that passed is written back, all fields at
// once.
void MovieSettingsDialog::accept()
{
    const MovieSettingsTexts texts{version_->text(), width_->text(), height_->text(), frameRate_->text(),
                                   compressed_->isChecked()};
    DocumentHeader checked = header_;
    const int bad = CheckMovieSettings(texts, checked);
    if (bad != 0) {
        QApplication::beep();
        if (QWidget* field = findChild<QWidget*>(ControlObjectName(bad)))
            field->setFocus();
        return;
    }
    header_ = checked;
    QDialog::accept();
}

GoToLineDialog::GoToLineDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("goToLineDialog"));
    setWindowTitle(QStringLiteral("Go to Line"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edit_ = AddField(form, 860, QStringLiteral("&Line number:"), QString());
    AddButtons(this, layout);
}

// ParseDialogUnsigned gives no value for text it cannot read as an unsigned number. The dialog
// then beeps and stays open with the focus on the edit, and Line() keeps its previous value, 0 at
// first.
void GoToLineDialog::accept()
{
    const std::optional<unsigned> line = ParseDialogUnsigned(edit_->text());
    if (!line) {
        QApplication::beep();
        edit_->setFocus();
        return;
    }
    line_ = *line;
    QDialog::accept();
}

// topLeft is taken in screen coordinates, because a popup is a top-level window.
ListBoxDialog::ListBoxDialog(const QPoint& topLeft, const QStringList& names, QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("nameChooserDialog"));
    setAccessibleName(QStringLiteral("Choose a name"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    list_ = new QListWidget;
    list_->setObjectName(ControlObjectName(888));
    list_->setAccessibleName(QStringLiteral("Names"));
    // With sorting on, the rows follow the sorted order, so ChosenIndex is a row in that order,
    // not an index into names.
    list_->setSortingEnabled(true);
    list_->addItems(names);
    list_->sortItems();
    list_->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: #3399ff; }"));
    layout->addWidget(list_);
    // A popup has no frame to drag: a grip in its corner resizes it, down to half its size.
    auto* grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("sizeGrip"));
    grip->setAccessibleName(QStringLiteral("Resize"));
    layout->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
    // A double click and item activation (Enter, or a click where the style activates on a single
    // click) both go through accept(), which ignores an item that is not selected.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
    // Starts at 260 by 320; the grip can shrink it down to 130 by 160.
    resize(260, 320);
    setMinimumSize(130, 160);
    move(topLeft);
}

// Does nothing unless the current item is selected, so Enter with no selection leaves the popup
// open.
void ListBoxDialog::accept()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected())
        return;
    chosenIndex_ = list_->row(item);
    chosenName_ = item->text();
    QDialog::accept();
}

// Losing activation, from a click elsewhere or a switch of windows, cancels just as Escape does.
// The isVisible check keeps a deactivation that arrives after hiding from rejecting a second time;
// the event still goes on to QDialog.
bool ListBoxDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        reject();
    return QDialog::event(event);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("About Qorv"));
    setAccessibleName(windowTitle());
    // The program's icon beside its name and address.
    auto* row = new QHBoxLayout(this);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("aboutIcon"));
    // ApplicationIcon falls back to the theme's icon when SVG cannot be drawn, so the picture may
    // come from the desktop.
    icon->setPixmap(ApplicationIcon().pixmap(64, 64));
    icon->setAccessibleName(QStringLiteral("Qorv icon"));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    auto* layout = new QVBoxLayout;
    row->addLayout(layout, 1);
    // Rich text: whatever it embeds is escaped.
    auto* name = new QLabel(QStringLiteral("<b>Qorv</b> %1<br>An editor of SWF movies as XML text and as lists of tags.")
                                .arg(QStringLiteral(QORV_VERSION_TEXT).toHtmlEscaped()));
    name->setTextFormat(Qt::RichText);
    name->setObjectName(QStringLiteral("aboutText"));
    layout->addWidget(name);
    // The address is escaped both inside the href and as the shown text. With external links open,
    // a click hands it straight to the desktop's browser, without a signal the program handles.
    const QString address = UiResources::Instance()->GetString(kStrAboutAddress);
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    link->setObjectName(ControlObjectName(698));
    link->setAccessibleName(QStringLiteral("Home page: %1").arg(address)); // the address is read too
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    layout->addWidget(link);
    // Only OK, which closes the dialog through accept.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(ControlObjectName(1));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace qorv::app
