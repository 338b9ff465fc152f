/*
 * Builds the modeless Find and Replace dialogs, which edit a FindReplaceRecord the caller keeps
 * and which must outlive them. On each button press a dialog checks the texts, stores the command
 * in the record, refills its combo boxes from the record's histories with their signals blocked,
 * and emits requested so the owner can act on the record. Closing marks the record closed and
 * emits requested once more. The base class creates the shared text boxes, check boxes and
 * buttons, and holds the closed_ flag that keeps a close from being reported twice.
 */
#include "FindReplaceDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <climits>
#include <tuple>

#include "Dialogs.h"
#include "PlainText.h"

namespace qorv::app {

FindReplaceDialog::FindReplaceDialog(FindReplaceRecord& record, QWidget* parent) : QDialog(parent), record_(record)
{
    // Modeless, so the text behind the dialog stays usable while it is open.
    setModal(false);
}

void FindReplaceDialog::done(int result)
{
    // Only the first call marks the record closed and emits requested; later calls just close the
    // dialog.
    if (!closed_) {
        closed_ = true;
        MarkFindReplaceDialogClosed(record_);
        emit requested();
    }
    QDialog::done(result);
}

QComboBox* FindReplaceDialog::AddTextBox(int id, const QString& label, const QString& text, const QStringList& history)
{
    auto* box = new QComboBox;
    box->setObjectName(ControlObjectName(id));
    box->setAccessibleName(WithoutMnemonic(label).remove(u':'));
    box->setEditable(true);
    // NoInsert keeps typed text out of the list, so the list changes only through the record's
    // history. Each edit of the text re-enables the buttons to match.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxCount(INT_MAX);
    box->addItems(NewestFirst(history));
    box->setEditText(text);
    // Typed text is capped at the record's kMaxText characters.
    box->lineEdit()->setMaxLength(int(FindReplaceRecord::kMaxText));
    box->setMinimumContentsLength(28);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(box, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    return box;
}

QCheckBox* FindReplaceDialog::AddCheckBox(int id, const QString& label, bool checked)
{
    auto* box = new QCheckBox(label);
    box->setObjectName(ControlObjectName(id));
    box->setAccessibleName(WithoutMnemonic(label));
    box->setChecked(checked);
    return box;
}

QPushButton* FindReplaceDialog::AddButton(int id, const QString& label)
{
    auto* button = new QPushButton(label);
    button->setObjectName(ControlObjectName(id));
    button->setAccessibleName(WithoutMnemonic(label));
    // Only the button set as default answers Enter; a focused button does not take that role.
    button->setAutoDefault(false);
    return button;
}

// --- find ---------------------------------------------------------------------------------------

FindDialog::FindDialog(FindReplaceRecord& record, QWidget* parent) : FindReplaceDialog(record, parent)
{
    setObjectName(QStringLiteral("findDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setAccessibleName(windowTitle());

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    findText_ = AddTextBox(kControlFindText, QStringLiteral("Fi&nd what:"), record.findText, record.findHistory);
    form->addRow(QStringLiteral("Fi&nd what:"), findText_);
    left->addLayout(form);

    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    wholeWord_ = AddCheckBox(kControlWholeWord, QStringLiteral("Match &whole word only"), record.flags & FR_WHOLEWORD);
    matchCase_ = AddCheckBox(kControlMatchCase, QStringLiteral("Match &case"), record.flags & FR_MATCHCASE);
    checks->addWidget(wholeWord_);
    checks->addWidget(matchCase_);
    options->addLayout(checks);
    auto* direction = new QGroupBox(QStringLiteral("Direction"));
    direction->setObjectName(QStringLiteral("directionGroup"));
    auto* directions = new QHBoxLayout(direction);
    up_ = new QRadioButton(QStringLiteral("&Up"));
    up_->setObjectName(ControlObjectName(kControlUp));
    up_->setAccessibleName(QStringLiteral("Search up"));
    down_ = new QRadioButton(QStringLiteral("&Down"));
    down_->setObjectName(ControlObjectName(kControlDown));
    down_->setAccessibleName(QStringLiteral("Search down"));
    (record.flags & FR_DOWN ? down_ : up_)->setChecked(true);
    directions->addWidget(up_);
    directions->addWidget(down_);
    options->addWidget(direction);
    left->addLayout(options);
    layout->addLayout(left);

    auto* buttons = new QVBoxLayout;
    findNext_ = AddButton(kControlFindNextButton, QStringLiteral("&Find Next"));
    findNext_->setDefault(true);
    QPushButton* cancel = AddButton(kControlCancelButton, QStringLiteral("Cancel"));
    buttons->addWidget(findNext_);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(findNext_, &QPushButton::clicked, this, &FindDialog::OnFindNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

void FindDialog::UpdateButtons() { findNext_->setEnabled(IsFindNextEnabled(findText_->currentText())); }

void FindDialog::OnFindNext()
{
    const QString text = findText_->currentText();
    // Checked again here so that no unusable text is stored, whatever triggered the call.
    if (!IsFindNextEnabled(text))
        return;
    StoreFindCommand(record_, text, wholeWord_->isChecked(), matchCase_->isChecked(), down_->isChecked());
    {
        // Signals are blocked so that clearing and refilling the box does not run UpdateButtons
        // for each intermediate text; it runs once, below.
        const QSignalBlocker block(findText_);
        findText_->clear();
        findText_->addItems(NewestFirst(record_.findHistory));
        // After the store, the box shows the record's findText, with the history newest first.
        findText_->setEditText(record_.findText);
    }
    UpdateButtons();
    emit requested();
}

// --- replace ------------------------------------------------------------------------------------

ReplaceDialog::ReplaceDialog(FindReplaceRecord& record, QWidget* parent) : FindReplaceDialog(record, parent)
{
    setObjectName(QStringLiteral("replaceDialog"));
    setWindowTitle(QStringLiteral("Replace"));
    setAccessibleName(windowTitle());

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    findText_ = AddTextBox(kControlFindText, QStringLiteral("Fi&nd what:"), record.findText, record.findHistory);
    replaceText_ =
        AddTextBox(kControlReplaceText, QStringLiteral("Re&place with:"), record.replaceText, record.replaceHistory);
    form->addRow(QStringLiteral("Fi&nd what:"), findText_);
    form->addRow(QStringLiteral("Re&place with:"), replaceText_);
    left->addLayout(form);
    wholeWord_ = AddCheckBox(kControlWholeWord, QStringLiteral("Match &whole word only"), record.flags & FR_WHOLEWORD);
    matchCase_ = AddCheckBox(kControlMatchCase, QStringLiteral("Match &case"), record.flags & FR_MATCHCASE);
    left->addWidget(wholeWord_);
    left->addWidget(matchCase_);
    left->addStretch();
    layout->addLayout(left);

    auto* buttons = new QVBoxLayout;
    findNext_ = AddButton(kControlFindNextButton, QStringLiteral("&Find Next"));
    findNext_->setDefault(true);
    replace_ = AddButton(kControlReplaceButton, QStringLiteral("&Replace"));
    replaceAll_ = AddButton(kControlReplaceAllButton, QStringLiteral("Replace &All"));
    QPushButton* cancel = AddButton(kControlCancelButton, QStringLiteral("Cancel"));
    for (QPushButton* button : {findNext_, replace_, replaceAll_, cancel})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Each button passes its own request; Cancel rejects, which reaches done.
    connect(findNext_, &QPushButton::clicked, this, [this] { OnButton(FR_FINDNEXT); });
    connect(replace_, &QPushButton::clicked, this, [this] { OnButton(FR_REPLACE); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { OnButton(FR_REPLACEALL); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

void ReplaceDialog::UpdateButtons()
{
    const QString find = findText_->currentText();
    findNext_->setEnabled(IsFindNextEnabled(find));
    // Replace and Replace All are always enabled together, from both texts.
    const bool replace = IsReplaceEnabled(find, replaceText_->currentText());
    replace_->setEnabled(replace);
    replaceAll_->setEnabled(replace);
}

void ReplaceDialog::OnButton(uint32_t request)
{
    const QString find = findText_->currentText();
    const QString replace = replaceText_->currentText();
    // Find Next needs only a usable find text; both replace requests need IsReplaceEnabled on both
    // texts.
    if (request == FR_FINDNEXT ? !IsFindNextEnabled(find) : !IsReplaceEnabled(find, replace))
        return;
    StoreReplaceCommand(record_, request, find, replace, wholeWord_->isChecked(), matchCase_->isChecked());
    for (auto [box, history, text] : {std::tuple{findText_, &record_.findHistory, &record_.findText},
                                      std::tuple{replaceText_, &record_.replaceHistory, &record_.replaceText}}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(NewestFirst(*history));
        // After Find Next the replace box gets back the text typed before the store, not
        // record_.replaceText. For either replace request, both boxes show what the record now
        // holds.
        box->setEditText(request == FR_FINDNEXT && box == replaceText_ ? replace : *text);
    }
    UpdateButtons();
    emit requested();
}

} // namespace qorv::app
