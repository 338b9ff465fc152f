#pragma once
// Long work (loading, saving, converting between a document and its XML) runs on a worker
// thread while the GUI thread shows a modal progress dialog. The core states the work; the
// runner that shows the dialog is installed by the program (tests use the default one, which
// runs the work on the calling thread). A worker never touches a window: it reports progress
// through an atomic, and the messages for its failures are shown on the GUI thread once it has
// ended.

#include <QString>

#include <stdexcept>

#include <atomic>
#include <exception>
#include <functional>

#include "Swf2Xml.h"

class QThread;

namespace qorv {

// Progress as a whole percentage: written by the worker, read by the GUI thread.
class AtomicProgress : public xml2swf::IProgressReporter {
public:
    // The fraction times 100 with the fraction part dropped, kept within 0..100.
    void OnProgress(double fraction) override;
    int Percent() const { return percent_.load(std::memory_order_relaxed); }
    void Reset() { percent_.store(0, std::memory_order_relaxed); }

private:
    std::atomic<int> percent_{0};
};

using WorkFunction = std::function<void(xml2swf::IProgressReporter& progress)>;

class IWorkRunner {
public:
    virtual ~IWorkRunner() = default;
    // Runs the work behind a progress dialog with the caption and returns once it has ended:
    // null when it finished, otherwise what it threw. Called on the GUI thread.
    virtual std::exception_ptr Run(const QString& caption, const WorkFunction& work) = 0;
};

// The runner in use; until one is installed, one that runs the work on the calling thread.
IWorkRunner& WorkRunner();
// Installs a runner (not owned; null puts the default back).
void SetWorkRunner(IWorkRunner* runner);

// Starts a worker thread: true when it runs (or has already ended); false when the system gave
// no thread, which then never runs its function. Whoever waits for the worker must not wait
// then: nothing will end.
bool StartWorkerThread(QThread& thread);
// Tests make the start fail through this: the function replaces the start (empty: the real one).
void SetWorkerThreadStartForTests(std::function<bool(QThread&)> start);
// What a worker that could not be started reports as its failure.
class WorkerStartError : public std::runtime_error {
public:
    WorkerStartError() : std::runtime_error("A worker thread cannot be started.") {}
};

// The captions of the progress dialogs.
QString LoadingCaption();
QString SavingCaption();
QString UpdatingViewCaption();
QString UpdatingDocumentCaption();

// The messages of failed work, shown through the prompts.
// Loading a file: an XML file that does not read gives its path, the line and the reader's
// message; a file that cannot be read "Cannot open <path>: <reason>."; anything else the
// generic message.
void ShowLoadFailure(std::exception_ptr failure);
// Saving: "The file cannot be saved." and, on the next line, the path and why, for a file that
// cannot be written; otherwise generic.
void ShowSaveFailure(std::exception_ptr failure);
// Reading XML text into a document: the line and the reader's message; otherwise generic.
void ShowDocumentUpdateFailure(std::exception_ptr failure);
// Making the XML text of a document: the generic message.
void ShowViewUpdateFailure(std::exception_ptr failure);

// An XML error as every XML message gives it: "Line: <n>" on a line of its own when there is a
// line (1 and up), then "Description: " and what is wrong.
QString XmlErrorText(int line, const QString& description);
// Shows that text as a warning under the XML error caption (the XML check's failure).
void ShowXmlError(int line, const QString& description);

} // namespace qorv
