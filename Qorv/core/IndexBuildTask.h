#pragma once
// Building the index trees of a text view off the GUI thread: the view hands over a copy of
// its text (UTF-8); a worker parses it and builds both trees; the GUI thread is told when it
// is done and takes the outcome.

#include <QByteArray>
#include <QObject>

#include <memory>

#include "IndexTree.h"
#include "IndexesXmlContext.h"

class QThread;

namespace qorv {

struct IndexBuildOutcome {
    IndexBuildResult result; // a syntax error: the trees are empty, the old ones stay shown
    IndexTrees trees;        // both set when the text read
    QString failure;         // what went wrong otherwise (out of memory); empty when nothing did
};

// Parses the text and builds both trees, on the calling thread.
IndexBuildOutcome BuildIndexes(QByteArray utf8Text, const IndexParseOptions& options = IndexParseOptions());

class IndexBuildTask final : public QObject {
    Q_OBJECT
public:
    // Starts the worker at once. When no thread can be started, the task is finished at once
    // with that failure as its outcome (and `finished` still comes).
    explicit IndexBuildTask(QByteArray utf8Text, QObject* parent = nullptr);
    // Waits for the worker.
    ~IndexBuildTask() override;

    bool IsFinished() const;
    // Waits at most `milliseconds` (negative: as long as it takes); true when finished.
    bool Wait(int milliseconds);
    // Waits for the worker and gives its outcome (once; an empty outcome after that).
    IndexBuildOutcome TakeOutcome();

signals:
    // Emitted on the thread of this object once the worker has ended.
    void finished();

private:
    std::unique_ptr<QThread> thread_;
    bool startFailed_ = false; // the worker never ran: the outcome is the failure
    IndexBuildOutcome outcome_;
};

} // namespace qorv
