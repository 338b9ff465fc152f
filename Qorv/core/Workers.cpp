/*
 * Runs long work through an installable runner and turns the failures it reports into warning
 * prompts. WorkRunner hands out the installed runner, or a direct one that runs the work on the
 * calling thread and returns any exception as an exception_ptr. The Show*Failure functions rethrow
 * that pointer to pick a message by exception type. StartWorkerThread uses a test hook, when one
 * is set, instead of a real start. The runner pointer and the hook are the only shared state, each
 * guarded for use across threads.
 */
#include "Workers.h"

#include <QThread>

#include <mutex>

#include "Catalogue.h"
#include "Exceptions.h"
#include "Prompts.h"

namespace qorv {

namespace {

// Runs the work synchronously on the calling thread; nothing reads its progress, and a throw is
// caught and returned instead of propagating.
class DirectRunner : public IWorkRunner {
public:
    std::exception_ptr Run(const QString&, const WorkFunction& work) override
    {
        AtomicProgress progress;
        try {
            work(progress);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

DirectRunner gDirectRunner;
std::mutex gStartMutex;
std::function<bool(QThread&)> gStartForTests;
// Null means the direct runner; the release store in SetWorkRunner pairs with the acquire load in
// WorkRunner, so a runner installed on one thread is fully visible on another.
std::atomic<IWorkRunner*> gRunner{nullptr};

// extra is appended with no separator, so callers supply their own newline or punctuation.
void ShowWarning(int textId, int captionId, const QString& extra = QString())
{
    const UiResources* resources = UiResources::Instance();
    UserPrompts().Prompt(PromptKind::Warning, resources->GetString(textId) + extra, resources->GetString(captionId));
}

void ShowGeneric() { ShowWarning(kStrUnexpectedError, kStrInformationCaption); }

// A file whose XML does not read: its path, then the line (when there is one) and the reason.
void ShowFileXmlError(const FileXmlException& error)
{
    UserPrompts().Prompt(PromptKind::Warning,
                         error.GetPath() + u'\n' + XmlErrorText(error.GetLine(), error.GetDescription()),
                         UiResources::Instance()->GetString(kStrXmlErrorCaption));
}

// ": reason" when the error has one.
QString ReasonSuffix(const FileException& error)
{
    const QString reason = error.GetReason();
    return reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
}

// The path and why; a reason that names the path itself stands alone.
QString PathAndReason(const FileException& error)
{
    const QString reason = error.GetReason();
    // The empty-path check is needed because every string starts with an empty one. With path
    // "a.xml", the reason "a.xml is read-only" stands alone, while the reason "disk full" gives
    // "a.xml: disk full".
    return reason.startsWith(error.GetPath()) && !error.GetPath().isEmpty() ? reason
                                                                             : error.GetPath() + ReasonSuffix(error);
}

} // namespace

bool StartWorkerThread(QThread& thread)
{
    // The hook is copied under the lock and called outside it, so a slow hook never blocks
    // SetWorkerThreadStartForTests.
    std::function<bool(QThread&)> start;
    {
        std::lock_guard<std::mutex> lock(gStartMutex);
        start = gStartForTests;
    }
    if (start)
        return start(thread);
    thread.start();
    // A thread the system refused is neither running nor finished.
    return thread.isRunning() || thread.isFinished();
}

void SetWorkerThreadStartForTests(std::function<bool(QThread&)> start)
{
    std::lock_guard<std::mutex> lock(gStartMutex);
    gStartForTests = std::move(start);
}

void AtomicProgress::OnProgress(double fraction)
{
    int percent = 0;
    // Fractions map as follows: 0.999 gives 99, 1.5 gives 100, and a negative fraction or NaN
    // gives 0, since NaN fails both comparisons.
    if (fraction >= 1.0)
        percent = 100;
    else if (fraction > 0.0)
        percent = static_cast<int>(fraction * 100.0);
    percent_.store(percent, std::memory_order_relaxed);
}

IWorkRunner& WorkRunner()
{
    IWorkRunner* runner = gRunner.load(std::memory_order_acquire);
    return runner ? *runner : gDirectRunner;
}

void SetWorkRunner(IWorkRunner* runner) { gRunner.store(runner, std::memory_order_release); }

QString LoadingCaption() { return QStringLiteral("Loading document"); }
QString SavingCaption() { return QStringLiteral("Saving document"); }
QString UpdatingViewCaption() { return QStringLiteral("Updating view"); }
QString UpdatingDocumentCaption() { return QStringLiteral("Updating document"); }

void ShowLoadFailure(std::exception_ptr failure)
{
    if (!failure)
        return;
    // Rethrowing is how the pointer's type is tested. Catch clauses are tried in order, so the XML
    // message is chosen before the plain load message when both would match.
    try {
        std::rethrow_exception(failure);
    } catch (const FileXmlException& error) {
        ShowFileXmlError(error);
    } catch (const FileLoadException& error) {
        ShowWarning(kStrCannotOpen, kStrInformationCaption, error.GetPath() + ReasonSuffix(error) + u'.');
    } catch (...) {
        ShowGeneric();
    }
}

void ShowSaveFailure(std::exception_ptr failure)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const FileSaveException& error) {
        ShowWarning(kStrCannotSave, kStrInformationCaption, u'\n' + PathAndReason(error) + u'.');
    } catch (...) {
        ShowGeneric();
    }
}

void ShowDocumentUpdateFailure(std::exception_ptr failure)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const XmlException& error) {
        ShowXmlError(error.GetLine(), error.GetDescription());
    } catch (...) {
        ShowGeneric();
    }
}

void ShowViewUpdateFailure(std::exception_ptr failure)
{
    if (failure)
        ShowGeneric();
}

QString XmlErrorText(int line, const QString& description)
{
    const UiResources* resources = UiResources::Instance();
    QString text;
    // A line of 0 or less means there is no line, and the "Line:" row is left out.
    if (line > 0)
        text = resources->GetString(kStrLineLabel) + QString::number(line) + u'\n';
    return text + resources->GetString(kStrErrorDescriptionLabel) + description;
}

void ShowXmlError(int line, const QString& description)
{
    UserPrompts().Prompt(PromptKind::Warning, XmlErrorText(line, description),
                         UiResources::Instance()->GetString(kStrXmlErrorCaption));
}

} // namespace qorv
