/*
 * Maps each document view to a pair of index models it owns, plus a non-owning pointer to the
 * current pair. Add sets the current pair, activation moves it, and removing that pair clears it.
 * Apply is static: it turns a build outcome into a report. It moves the new trees into the pair
 * only when there was neither a failure nor a syntax error.
 */
#include "IndexPane.h"

namespace qorv {

bool IndexPane::Update(Change change, const QObject* view)
{
    if (!view)
        return false;
    switch (change) {
    case kViewAdded:
        Add(view);
        break;
    case kViewRemoved:
        Remove(view);
        break;
    case kViewActivated:
        // Activating a view that has no pair leaves the current pair unchanged.
        if (IndexTreePair* pair = Find(view))
            current_ = pair;
        break;
    }
    return true;
}

bool IndexPane::Add(const QObject* view)
{
    if (!view || pairs_.count(view))
        return false;
    auto pair = std::make_unique<IndexTreePair>();
    current_ = pair.get();
    pairs_.emplace(view, std::move(pair));
    return true;
}

bool IndexPane::Remove(const QObject* view)
{
    const auto found = pairs_.find(view);
    if (found == pairs_.end())
        return false;
    if (current_ == found->second.get())
        current_ = nullptr;
    pairs_.erase(found);
    return true;
}

const QObject* IndexPane::CurrentView() const
{
    // The map is keyed by view, so finding the view of the current pair takes a linear scan.
    for (const auto& [view, pair] : pairs_)
        if (pair.get() == current_)
            return view;
    return nullptr;
}

IndexTreePair* IndexPane::Find(const QObject* view) const
{
    const auto found = pairs_.find(view);
    return found == pairs_.end() ? nullptr : found->second.get();
}

IndexBuildReport IndexPane::Apply(IndexTreePair& pair, IndexBuildOutcome outcome)
{
    IndexBuildReport report;
    if (!outcome.failure.isEmpty()) {
        report.message = outcome.failure;
        return report;
    }
    if (!outcome.result.Ok()) {
        report.selectLine = outcome.result.line >= 0 ? outcome.result.line + 1 : 0;
        report.message = outcome.result.description;
        return report;
    }
    pair.elements.SetTree(std::move(outcome.trees.elements));
    pair.resources.SetTree(std::move(outcome.trees.resources));
    report.filled = true;
    return report;
}

} // namespace qorv
