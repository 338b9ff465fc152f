/*
 * Routes messages and questions to the user through one installed IUserPrompts, or through a
 * silent implementation when none is installed. Message kinds are turned into text and caption
 * from the catalogue's strings. An exception can be turned into the unexpected-error message with
 * its description. ShowMessage and ShowUnexpectedFailure always prompt with the Warning kind.
 */
#include "Prompts.h"

#include <atomic>
#include <new>

#include "Catalogue.h"
#include "Strings.h"

namespace qorv {

namespace {

// Answers without showing anything: a question gets Cancel and every other kind gets Ok.
class SilentPrompts : public IUserPrompts {
public:
    PromptAnswer Prompt(PromptKind kind, const QString&, const QString&) override
    {
        return kind == PromptKind::Question ? PromptAnswer::Cancel : PromptAnswer::Ok;
    }
};

SilentPrompts gSilent;
// Not owned: the installed object must outlive its use. The release store and acquire load let any
// thread see it fully built, and nullptr falls back to gSilent.
std::atomic<IUserPrompts*> gPrompts{nullptr};

} // namespace

IUserPrompts& UserPrompts()
{
    IUserPrompts* prompts = gPrompts.load(std::memory_order_acquire);
    return prompts ? *prompts : gSilent;
}

void SetUserPrompts(IUserPrompts* prompts) { gPrompts.store(prompts, std::memory_order_release); }

// extra is used for two kinds only. Cannot-open appends it and a period, so "a.qorv" ends the text
// as "a.qorv.". The XML error uses it as the whole text. Any unknown kind gives the
// unexpected-error text.
MessageText GetMessageText(const QString& extra, unsigned kind)
{
    const StringCache& s = UiResources::Instance()->Strings();
    switch (kind) {
    case kMessageCannotPlay: return {s.Get(kStrCannotPlay), s.Get(kStrInformationCaption)};
    case kMessageInstallPlayer: return {s.Get(kStrInstallPlayer), s.Get(kStrPlayerNotInstalledCaption)};
    case kMessageCannotSave: return {s.Get(kStrCannotSave), s.Get(kStrInformationCaption)};
    case kMessageInvalidVersion: return {s.Get(kStrInvalidVersion), s.Get(kStrWarningCaption)};
    case kMessageInvalidWidth: return {s.Get(kStrInvalidWidth), s.Get(kStrWarningCaption)};
    case kMessageInvalidHeight: return {s.Get(kStrInvalidHeight), s.Get(kStrWarningCaption)};
    case kMessageBase64Error: return {s.Get(kStrBase64Error), s.Get(kStrWarningCaption)};
    case kMessageCannotOpen: return {s.Get(kStrCannotOpen) + extra + u'.', s.Get(kStrInformationCaption)};
    case kMessageXmlError: return {extra, s.Get(kStrXmlErrorCaption)};
    default: return {s.Get(kStrUnexpectedError), s.Get(kStrInformationCaption)};
    }
}

void ShowMessage(const QString& extra, unsigned kind)
{
    const MessageText message = GetMessageText(extra, kind);
    UserPrompts().Prompt(PromptKind::Warning, message.text, message.caption);
}

// bad_alloc must be caught before std::exception, which it derives from. A null pointer or a
// non-standard exception adds no description.
MessageText UnexpectedFailureText(std::exception_ptr failure)
{
    MessageText message = GetMessageText(QString(), 0);
    QString description;
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        description = QStringLiteral("There is not enough memory.");
    } catch (const std::exception& e) {
        description = QString::fromUtf8(e.what());
    } catch (...) {
    }
    if (!description.isEmpty())
        message.text += u'\n' + UiResources::Instance()->Strings().Get(kStrErrorDescriptionLabel) + description;
    return message;
}

// Anything thrown while building or showing the message is swallowed, so the function can run on
// any failure path without throwing.
void ShowUnexpectedFailure(std::exception_ptr failure) noexcept
{
    try {
        const MessageText message = UnexpectedFailureText(failure);
        UserPrompts().Prompt(PromptKind::Warning, message.text, message.caption);
    } catch (...) {
    }
}

} // namespace qorv
