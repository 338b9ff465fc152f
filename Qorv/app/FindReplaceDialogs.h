#pragma once
// The modeless find and replace dialogs of an XML text view. Both work on the view's find and
// replace record: they fill their boxes from it on opening (histories newest first), store
// what the user asks for into it, and signal the view, which carries the request out. Closing
// a dialog marks the record so and signals once more. Each control's objectName is its id.

#include <QDialog>

#include "TextEditor.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace qorv::app {

enum FindReplaceControl : int {
    kControlFindText = 1002,
    kControlWholeWord = 1003,
    kControlMatchCase = 1004,
    kControlUp = 1005,
    kControlDown = 1006,
    kControlReplaceText = 820,
    kControlFindNextButton = 1,
    kControlCancelButton = 2,
    kControlReplaceButton = 32991,
    kControlReplaceAllButton = 32992,
};

class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    FindReplaceRecord& Record() const { return record_; }
    QComboBox* FindBox() const { return findText_; }

signals:
    // The record holds a request (FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL or FR_DIALOGTERM).
    void requested();

protected:
    FindReplaceDialog(FindReplaceRecord& record, QWidget* parent);
    void done(int result) override;
    QComboBox* AddTextBox(int id, const QString& label, const QString& text, const QStringList& history);
    QCheckBox* AddCheckBox(int id, const QString& label, bool checked);
    QPushButton* AddButton(int id, const QString& label);
    virtual void UpdateButtons() = 0;

    FindReplaceRecord& record_;
    QComboBox* findText_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QPushButton* findNext_ = nullptr;

private:
    bool closed_ = false;
};

class FindDialog final : public FindReplaceDialog {
    Q_OBJECT
public:
    FindDialog(FindReplaceRecord& record, QWidget* parent);

private:
    void UpdateButtons() override;
    void OnFindNext();

    QRadioButton* up_;
    QRadioButton* down_;
};

class ReplaceDialog final : public FindReplaceDialog {
    Q_OBJECT
public:
    ReplaceDialog(FindReplaceRecord& record, QWidget* parent);
    QComboBox* ReplaceBox() const { return replaceText_; }

private:
    void UpdateButtons() override;
    void OnButton(uint32_t request);

    QComboBox* replaceText_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
};

} // namespace qorv::app
