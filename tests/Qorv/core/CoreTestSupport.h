#pragma once
// Helpers of the editor core's tests: a scripted prompts object, a temporary folder, and files
// written and read whole.

#include <QString>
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

std::string ReadAll(const QString& path);
void WriteAll(const QString& path, const std::string& bytes);

} // namespace qorvtest
