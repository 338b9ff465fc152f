#pragma once
// Where the core asks the user something: message boxes by kind, through an installable
// prompts object (the app's shows Qt message boxes; tests install a scripted one). Also the
// editor's numbered messages.

#include <QString>

#include <exception>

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

// What a command failed with, as a message: the unexpected-error text with the failure's
// description after it (a lack of memory says so; a standard exception gives its text).
MessageText UnexpectedFailureText(std::exception_ptr failure);
// Shows it as a warning. Never throws: a failure to show it is dropped.
void ShowUnexpectedFailure(std::exception_ptr failure) noexcept;

} // namespace qorv
