#include "IndexBuildTask.h"

#include <QDeadlineTimer>
#include <QThread>

#include <exception>
#include <new>


namespace qorv {

IndexBuildOutcome BuildIndexes(QByteArray utf8Text, const IndexParseOptions& options)
{
    IndexBuildOutcome outcome;
    try {
        IndexesXmlContext context;
        // data() is NUL-terminated; the parse leaves the bytes as they are. The size is given,
        // so that a NUL inside the text is seen.
        context.Parse(utf8Text.data(), size_t(utf8Text.size()), options);
        outcome.result = FillFromXml(context, outcome.trees);
    } catch (const std::bad_alloc&) {
        outcome = IndexBuildOutcome();
        outcome.failure = QStringLiteral("There is not enough memory to index this text.");
    } catch (const std::exception& e) {
        outcome = IndexBuildOutcome();
        outcome.failure = QString::fromUtf8(e.what());
    }
    return outcome;
}

IndexBuildTask::IndexBuildTask(QByteArray utf8Text, QObject* parent) : QObject(parent)
{
    thread_.reset(QThread::create([this, text = std::move(utf8Text)]() mutable {
        outcome_ = BuildIndexes(std::move(text));
    }));
    connect(thread_.get(), &QThread::finished, this, &IndexBuildTask::finished, Qt::QueuedConnection);
    thread_->start();
}

IndexBuildTask::~IndexBuildTask()
{
    thread_->wait();
}

bool IndexBuildTask::IsFinished() const { return thread_->isFinished(); }

bool IndexBuildTask::Wait(int milliseconds)
{
    return thread_->wait(milliseconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(milliseconds));
}

IndexBuildOutcome IndexBuildTask::TakeOutcome()
{
    thread_->wait();
    return std::move(outcome_);
}

} // namespace qorv
