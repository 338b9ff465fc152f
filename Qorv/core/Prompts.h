#pragma once
// Where the core asks the user something: message boxes by kind, through an installable
// prompts object (the app's shows Qt message boxes; tests install a scripted one). Also the
// editor's numbered messages.

#include <QString>

namespace qorv {

enum class PromptKind { Warning, Information, Question };
// Ok answers a warning or an information; a question is answered Yes, No or Cancel.
enum class PromptAnswer { Ok, Yes, No, Cancel };

class IUserPrompts {
public:
    virtual ~IUserPrompts() = default;
    // Shows one modal message with the text under the caption and returns the answer.
    virtual PromptAnswer Prompt(PromptKind kind, const QString& text, const QString& caption) = 0;
};

// The prompts object in use. Until one is installed, a silent one that answers Ok to
// messages and Cancel to questions (so that nothing is discarded unasked).
IUserPrompts& UserPrompts();
// Installs prompts (not owned; null puts the silent one back). Called on the GUI thread.
void SetUserPrompts(IUserPrompts* prompts);

// Message kinds of ShowMessage.
enum MessageKind : unsigned {
    kMessageCannotPlay = 1,
    kMessageInstallPlayer = 2,
    kMessageCannotSave = 3,
    kMessageInvalidVersion = 4,
    kMessageInvalidWidth = 5,
    kMessageInvalidHeight = 6,
    kMessageBase64Error = 7,
    kMessageCannotOpen = 8,
    kMessageXmlError = 9,
};

struct MessageText {
    QString text;
    QString caption;
};
// The text and caption of a message kind; any other kind gives the unexpected-error text.
MessageText GetMessageText(const QString& extra, unsigned kind);
// Shows the message of the kind as a warning.
void ShowMessage(const QString& extra, unsigned kind);

} // namespace qorv
