#pragma once
// The loops that close several pages, and the question before a changed page closes, over the
// pages as a seam (the app's tab widget; a fake in tests).

#include <functional>

#include "Prompts.h"

namespace qorv {

class IDocumentView;

class ITabPages {
public:
    virtual ~ITabPages() = default;
    virtual int PageCount() const = 0;
    virtual int ActivePage() const = 0;
    virtual void ActivatePage(int index) = 0;
    virtual void MovePage(int from, int to) = 0;
    // Closes the active page, asking first when it holds changes; false when it stays.
    virtual bool CloseActivePage() = 0;
};

// Closes the pages from the first on; stops at the first that stays. True when none is left.
bool CloseAllPages(ITabPages& pages);
// Moves the active page to the front and closes the others from the second place on; stops at
// the first that stays. True when only the active page is left.
bool CloseOtherPages(ITabPages& pages);

// The outcome of Save As asked from the close question.
enum class SaveAsOutcome { Saved, Cancelled, Failed };

// Whether a page may close: an unchanged view closes; a changed one asks (Yes, No, Cancel).
// Yes saves through saveAs and closes only when the save succeeded; No closes without saving;
// Cancel keeps the page.
bool ConfirmCloseView(const IDocumentView& view, const std::function<SaveAsOutcome()>& saveAs);

} // namespace qorv
