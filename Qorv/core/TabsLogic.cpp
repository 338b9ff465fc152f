/*
 * Closes several tab pages through the ITabPages seam and decides whether a changed view may
 * close. Each loop reads the page count again after every close, because closing a page moves the
 * later pages down one index.
 */
#include "TabsLogic.h"

#include "Catalogue.h"
#include "DocumentViewState.h"

namespace qorv {

bool CloseAllPages(ITabPages& pages)
{
    // Index 0 is always the next page to close, since each close shifts the rest down.
    while (pages.PageCount() > 0) {
        pages.ActivatePage(0);
        if (!pages.CloseActivePage())
            return false;
    }
    return true;
}

bool CloseOtherPages(ITabPages& pages)
{
    if (pages.PageCount() <= 1)
        return true;
    const int active = pages.ActivePage();
    if (active > 0)
        pages.MovePage(active, 0);
    while (pages.PageCount() > 1) {
        pages.ActivatePage(1);
        if (!pages.CloseActivePage())
            return false;
    }
    pages.ActivatePage(0);
    return true;
}

bool ConfirmCloseView(const IDocumentView& view, const std::function<SaveAsOutcome()>& saveAs)
{
    if (!view.IsModified())
        return true;
    const UiResources* resources = UiResources::Instance();
    const PromptAnswer answer = UserPrompts().Prompt(PromptKind::Question, resources->GetString(kStrSaveChangesQuestion),
                                                     resources->GetString(kStrInformationCaption));
    switch (answer) {
    case PromptAnswer::No: return true;
    case PromptAnswer::Yes: return saveAs() == SaveAsOutcome::Saved;
    // Cancel, and any other answer, keeps the page.
    default: return false;
    }
}

} // namespace qorv
