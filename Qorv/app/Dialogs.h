#pragma once
// The small dialogs: movie settings, go to line, the name chooser and About. Each control's
// objectName is its id ("control1007", ...), so tests and screen readers find it.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace qorv {
struct DocumentHeader;
}

namespace qorv::app {

QString ControlObjectName(int id);

// The movie's version, size, frame rate and compression. OK writes all five into the header
// only when every field reads; a bad field beeps and takes the focus, and the dialog stays.
class MovieSettingsDialog : public QDialog {
    Q_OBJECT
public:
    MovieSettingsDialog(DocumentHeader& header, QWidget* parent);
    void accept() override;

private:
    DocumentHeader& header_;
    QLineEdit* version_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLineEdit* frameRate_;
    QCheckBox* compressed_;
};

// Asks for a line number; Line() is valid after OK.
class GoToLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoToLineDialog(QWidget* parent);
    void accept() override;
    unsigned Line() const { return line_; }

private:
    QLineEdit* edit_;
    unsigned line_ = 0;
};

// A sorted list of names at a screen point; Enter or a double click chooses, Escape or
// leaving the window cancels.
class ListBoxDialog : public QDialog {
    Q_OBJECT
public:
    ListBoxDialog(const QPoint& topLeft, const QStringList& names, QWidget* parent);
    void accept() override;
    int ChosenIndex() const { return chosenIndex_; }
    QString ChosenName() const { return chosenName_; }

protected:
    bool event(QEvent* event) override;

private:
    QListWidget* list_;
    int chosenIndex_ = -1;
    QString chosenName_;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};

} // namespace qorv::app
