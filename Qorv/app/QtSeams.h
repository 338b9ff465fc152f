#pragma once
// The core's seams over Qt: message boxes, file dialogs and the system clipboard.

#include "EditorUtils.h"
#include "FileDialogs.h"
#include "Prompts.h"

namespace qorv::app {

class QtPrompts : public IUserPrompts {
public:
    PromptAnswer Prompt(PromptKind kind, const QString& text, const QString& caption) override;
};

class QtFileDialogs : public IFileDialogs {
public:
    QStringList GetOpenFileNames(const QString& folder, const QString& filters) override;
    QString GetSaveFileName(const QString& folder, const QString& initialName, const QString& filters,
                            const QString& defaultExtension) override;
};

class QtClipboard : public IClipboard {
public:
    void SetText(const QString& text) override;
    bool GetText(QString& text) override;
};

} // namespace qorv::app
