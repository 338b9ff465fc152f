/*
 * Runs work on its own thread behind a progress dialog that cannot be closed or cancelled, and
 * chooses the parent for the program's dialogs. A ProgressSession shows the dialog when it is
 * constructed. RunWorker starts the thread and spins a local event loop until the thread finishes,
 * while a 100 ms timer copies the shared AtomicProgress into the dialog; it then returns what the
 * work threw. A process-wide count of running workers backs IsWorkerRunning.
 */
#include "Progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <atomic>

namespace qorv::app {

namespace {

// A count, not a flag: overlapping sessions keep it above zero until the last one ends.
std::atomic<int> gRunningWorkers{0};
QPointer<QWidget> gDefaultParent;

} // namespace

bool IsWorkerRunning() { return gRunningWorkers.load(std::memory_order_acquire) > 0; }


void SetDefaultDialogParent(QWidget* parent) { gDefaultParent = parent; }

QWidget* DialogParent()
{
    QWidget* active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    // A modal dialog wins over the active window; with neither, the default parent is used, which
    // reads as null once that window is gone.
    return active ? active : gDefaultParent.data();
}

// A progress dialog the user cannot close: the work it waits for cannot be stopped halfway.
class ProgressSession::Dialog : public QProgressDialog {
public:
    explicit Dialog(QWidget* parent) : QProgressDialog(parent) {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
    // Escape calls reject, and doing nothing here keeps the dialog up.
    void reject() override {}
};

ProgressSession::ProgressSession(const QString& caption) : dialog_(new Dialog(DialogParent()))
{
    dialog_->setObjectName(QStringLiteral("progressDialog"));
    dialog_->setAccessibleName(caption);
    dialog_->setWindowTitle(caption);
    dialog_->setLabelText(caption);
    dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, 100);
    dialog_->setValue(0);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->show();
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, dialog_, [this] { dialog_->setValue(progress_.Percent()); });
}

ProgressSession::~ProgressSession()
{
    timer_.stop();
    dialog_->hide();
    delete dialog_;
}

std::exception_ptr ProgressSession::RunWorker(const WorkFunction& work)
{
    std::exception_ptr failure;
    progress_.Reset();
    // failure is captured by reference: it is written only on the worker thread and read only
    // after wait().
    QThread* thread = QThread::create([&] {
        try {
            work(progress_);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    gRunningWorkers.fetch_add(1, std::memory_order_acq_rel);
    timer_.start();
    if (!StartWorkerThread(*thread)) {
        // Nothing will end: the work did not start, which the caller reports as a failure.
        failure = std::make_exception_ptr(WorkerStartError());
    } else if (!thread->isFinished()) {
        // User input is held back, so no click or key starts another command under the dialog;
        // paint events and the timer still run.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    thread->wait();
    timer_.stop();
    gRunningWorkers.fetch_sub(1, std::memory_order_acq_rel);
    delete thread;
    dialog_->setValue(100);
    return failure;
}

void ProgressSession::StepOnGuiThread(int percent)
{
    dialog_->setValue(percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::exception_ptr QtWorkRunner::Run(const QString& caption, const WorkFunction& work)
{
    ProgressSession session(caption);
    return session.RunWorker(work);
}

} // namespace qorv::app
