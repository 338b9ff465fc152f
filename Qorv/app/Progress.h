#pragma once
// Work behind a modal progress dialog: the work runs on a thread of its own while the GUI
// thread keeps serving events (the dialog repaints, the windows redraw); a timer reads the
// worker's progress every 100 ms. The worker touches no widget: what it produced and what it
// threw are handled on the GUI thread once it has ended.

#include <QProgressDialog>
#include <QTimer>

#include "OverrideCursor.h"
#include "Workers.h"

namespace qorv::app {

// True while a worker runs: the views then draw only what they already know, never reading a
// document a worker may be changing.
bool IsWorkerRunning();
// The window that owns the progress dialogs when no window is active.
void SetDefaultDialogParent(QWidget* parent);
QWidget* DialogParent();

// One modal progress dialog that stays up for a worker and any steps on the GUI thread after
// it; the wait cursor shows meanwhile.
class ProgressSession {
public:
    explicit ProgressSession(const QString& caption);
    ~ProgressSession();
    ProgressSession(const ProgressSession&) = delete;
    ProgressSession& operator=(const ProgressSession&) = delete;

    // Runs the work on a worker thread and returns once it has ended: null, or what it threw.
    std::exception_ptr RunWorker(const WorkFunction& work);
    // For steps on the GUI thread: shows the percentage and lets the dialog repaint.
    void StepOnGuiThread(int percent);

private:
    class Dialog;
    OverrideCursor waitCursor_; // for the whole session, the steps on the GUI thread included
    Dialog* dialog_;
    AtomicProgress progress_;
    QTimer timer_;
};

class QtWorkRunner : public IWorkRunner {
public:
    std::exception_ptr Run(const QString& caption, const WorkFunction& work) override;
};

} // namespace qorv::app
