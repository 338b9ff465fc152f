#pragma once
// Scripted stand-ins for the seams the editor's logic asks through: the user's answers, the
// list window, the pages of the tab view, and a document view without a window.

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

#include "Document.h"
#include "DocumentViewState.h"
#include "ListViewController.h"
#include "Prompts.h"
#include "TabsLogic.h"

namespace qorv::test {

// Answers questions from a script (Cancel when it runs out) and records every prompt.
class ScriptedPrompts : public IUserPrompts {
public:
    struct Shown {
        PromptKind kind;
        QString text;
        QString caption;
    };
    ScriptedPrompts() { SetUserPrompts(this); }
    ~ScriptedPrompts() override { SetUserPrompts(nullptr); }
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    PromptAnswer Prompt(PromptKind kind, const QString& text, const QString& caption) override
    {
        shown.push_back({kind, text, caption});
        if (kind != PromptKind::Question)
            return PromptAnswer::Ok;
        if (answers.empty())
            return PromptAnswer::Cancel;
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<PromptAnswer> answers;
    std::vector<Shown> shown;
};

class FakeListWindow : public IListWindow {
public:
    std::vector<int> GetSelectedRows() const override { return selected; }
    void SelectRows(const std::vector<int>& rows) override { selected = rows; }
    void BeginChange() override { ++depth; }
    void EndChange() override
    {
        --depth;
        ++changes;
    }

    std::vector<int> selected;
    int depth = 0;
    int changes = 0;
};

// A view whose commit answers as told and whose edits are a flag.
class FakeView : public IDocumentView {
public:
    FakeView(int kind, std::shared_ptr<Document> document) : kind_(kind), document_(std::move(document)) {}
    int GetKind() const override { return kind_; }
    std::shared_ptr<Document> GetDocument() const override { return document_; }
    QString GetStatusText() const override { return status; }
    bool CommitToDocument() override
    {
        ++commits;
        return commitResult;
    }
    void LoadFromDocument() override {}
    void MarkSaved() override
    {
        modified_ = false;
        ++saves;
    }
    bool CanUndo() const override { return canUndo; }
    bool CanCut() const override { return canCut; }

    bool commitResult = true;
    bool canUndo = false;
    bool canCut = false;
    int commits = 0;
    int saves = 0;
    QString status;

private:
    int kind_;
    std::shared_ptr<Document> document_;
};

// Pages as a list of names; a page closes unless its name is in keep.
class FakePages : public ITabPages {
public:
    int PageCount() const override { return static_cast<int>(pages.size()); }
    int ActivePage() const override { return active; }
    void ActivatePage(int index) override { active = index; }
    void MovePage(int from, int to) override
    {
        const QString page = pages[static_cast<size_t>(from)];
        pages.erase(pages.begin() + from);
        pages.insert(pages.begin() + to, page);
        active = to;
    }
    bool CloseActivePage() override
    {
        const QString page = pages[static_cast<size_t>(active)];
        asked.push_back(page);
        if (keep.contains(page))
            return false;
        pages.erase(pages.begin() + active);
        active = std::min(active, PageCount() - 1);
        return true;
    }

    std::vector<QString> pages;
    int active = 0;
    QStringList keep;
    std::vector<QString> asked;
};

} // namespace qorv::test
