/*
 * Implements the core's prompt, file-dialog and clipboard interfaces with Qt. Every dialog takes
 * DialogParent as its parent, so it sits over the modal or active window. Prompt sets the icon and
 * buttons from the kind and maps the button pressed back to a PromptAnswer.
 */
#include "QtSeams.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>

#include "EditorUtils.h"
#include "OverrideCursor.h"
#include "PlainText.h"
#include "Progress.h"

namespace qorv::app {

PromptAnswer QtPrompts::Prompt(PromptKind kind, const QString& text, const QString& caption)
{
    // A message asks for the user: the ordinary cursor over it, also while work goes on.
    const OverrideCursor arrow(Qt::ArrowCursor);
    QMessageBox box(DialogParent());
    box.setObjectName(QStringLiteral("messageBox"));
    // Messages carry paths and parsers' words ("&amp;", "<Movie>"): shown and read as written.
    box.setWindowTitle(WindowTitleText(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    // Information and Warning set no buttons, so the box shows its default OK.
    switch (kind) {
    case PromptKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape answers Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case PromptKind::Information: box.setIcon(QMessageBox::Information); break;
    case PromptKind::Warning: box.setIcon(QMessageBox::Warning); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    // Any other result reads as Ok for a message, but a question never answers Ok: it falls back
    // to Cancel.
    default: return kind == PromptKind::Question ? PromptAnswer::Cancel : PromptAnswer::Ok;
    }
}

QStringList QtFileDialogs::GetOpenFileNames(const QString& folder, const QString& filters)
{
    return QFileDialog::getOpenFileNames(DialogParent(), QString(), folder, filters);
}

QString QtFileDialogs::GetSaveFileName(const QString& folder, const QString& initialName, const QString& filters,
                                       const QString& defaultExtension)
{
    // A dialog object rather than the static helper, so that a default suffix can be set: "clip"
    // typed with defaultExtension "xml" comes back as "clip.xml".
    QFileDialog dialog(DialogParent(), QString(), folder, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExtension);
    dialog.selectFile(initialName);
    // Empty when cancelled, and also if the dialog was accepted with no file selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void QtClipboard::SetText(const QString& text) { QApplication::clipboard()->setText(text); }

bool QtClipboard::GetText(QString& text)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The out text is emptied as well, so a caller that ignores the result reads no old value.
    if (!data || !data->hasText()) {
        text.clear();
        return false;
    }
    text = data->text();
    return true;
}

} // namespace qorv::app
