// The loops that close pages and the question before a changed page closes.

#include <gtest/gtest.h>

#include "EditorFakes.h"

namespace qorv {
namespace {

using test::FakePages;
using test::FakeView;
using test::ScriptedPrompts;

// Pages are asked from the first in order: "a" closes, "b" is kept and ends the loop, so "c" is
// never asked and the call returns false.
TEST(ClosePages, CloseAllStopsAtTheFirstPageThatStays)
{
    FakePages pages;
    pages.pages = {"a", "b", "c"};
    pages.active = 2;
    pages.keep = {"b"};
    EXPECT_FALSE(CloseAllPages(pages));
    EXPECT_EQ(pages.pages, (std::vector<QString>{"b", "c"}));
    EXPECT_EQ(pages.asked, (std::vector<QString>{"a", "b"}));

    // With nothing kept, every page closes and the call returns true.
    pages.keep.clear();
    EXPECT_TRUE(CloseAllPages(pages));
    EXPECT_TRUE(pages.pages.empty());
}

TEST(ClosePages, CloseOthersMovesTheActivePageFirstAndClosesFromTheSecondPlace)
{
    FakePages pages;
    pages.pages = {"a", "b", "c", "d", "e"};
    pages.active = 2;
    pages.keep = {"d"};
    // The active "c" goes to the front and the page in second place is closed again and again: "a"
    // and "b" go, then "d" stays and stops the loop before "e" is asked.
    EXPECT_FALSE(CloseOtherPages(pages));
    EXPECT_EQ(pages.pages, (std::vector<QString>{"c", "d", "e"}));
    EXPECT_EQ(pages.asked, (std::vector<QString>{"a", "b", "d"}));

    pages.keep.clear();
    pages.active = 0;
    // With nothing kept, only the page at index 0 survives, and it stays the active one.
    EXPECT_TRUE(CloseOtherPages(pages));
    EXPECT_EQ(pages.pages, (std::vector<QString>{"c"}));
    EXPECT_EQ(pages.active, 0);
}

TEST(ConfirmClose, AnswersAndTheOutcomeOfTheSave)
{
    struct Case {
        bool modified;
        PromptAnswer answer;
        SaveAsOutcome save;
        bool closes;
        bool asked;
        bool saved;
    };
    // An unmodified page closes without a question even with Cancel scripted; a modified one
    // closes on No without saving, stays on Cancel, and on Yes closes only when the save returns
    // Saved.
    const Case cases[] = {
        {false, PromptAnswer::Cancel, SaveAsOutcome::Saved, true, false, false},
        {true, PromptAnswer::No, SaveAsOutcome::Saved, true, true, false},
        {true, PromptAnswer::Cancel, SaveAsOutcome::Saved, false, true, false},
        {true, PromptAnswer::Yes, SaveAsOutcome::Saved, true, true, true},
        {true, PromptAnswer::Yes, SaveAsOutcome::Cancelled, false, true, true},
        {true, PromptAnswer::Yes, SaveAsOutcome::Failed, false, true, true}, // a failed save keeps the page
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        prompts.answers = {c.answer};
        FakeView view(kViewList, std::make_shared<Document>());
        view.SetModified(c.modified);
        bool saved = false;
        EXPECT_EQ(ConfirmCloseView(view,
                                   [&] {
                                       saved = true;
                                       return c.save;
                                   }),
                  c.closes);
        EXPECT_EQ(!prompts.shown.empty(), c.asked);
        EXPECT_EQ(saved, c.saved);
        if (c.asked) {
            EXPECT_EQ(prompts.shown[0].kind, PromptKind::Question);
        }
    }
}

} // namespace
} // namespace qorv
