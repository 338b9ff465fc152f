#pragma once
// Helpers of the editor core's tests: a scripted prompts object, a temporary folder, and files
// written and read whole.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <vector>

#include "Prompts.h"

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qorvtest {

// Records every prompt and answers with the next scripted answer (Ok when none is left).
class RecordingPrompts : public qorv::IUserPrompts {
public:
    struct Shown {
        qorv::PromptKind kind;
        QString text;
        QString caption;
    };
    RecordingPrompts() { qorv::SetUserPrompts(this); }
    ~RecordingPrompts() override { qorv::SetUserPrompts(nullptr); }

    qorv::PromptAnswer Prompt(qorv::PromptKind kind, const QString& text, const QString& caption) override
    {
        shown.push_back({kind, text, caption});
        if (answers.empty())
            return qorv::PromptAnswer::Ok;
        qorv::PromptAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::vector<Shown> shown;
    std::vector<qorv::PromptAnswer> answers;
};

// For its lifetime, the process's temporary folder (TMPDIR) is a new empty folder of its own,
// so a test can see everything that work leaves there while other tests run beside it.
class PrivateTempFolder {
public:
    PrivateTempFolder();
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
    QString Path() const { return dir_.path(); }
    // What is in the folder now.
    QStringList Entries() const;

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool hadOld_;
};

std::string ReadAll(const QString& path);
void WriteAll(const QString& path, const std::string& bytes);

} // namespace qorvtest
