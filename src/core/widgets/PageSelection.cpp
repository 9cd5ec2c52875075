/*
 * Works out checkbox states and changed selections for paged tables; sets come in by value and go
 * back as results, leaving the caller's own untouched.
 */
#include "core/widgets/PageSelection.h"

#include <algorithm>

namespace kiv {

bool PageSelection::allSelected(const QStringList& pageIds, const QSet<QString>& selected) {
    // all_of is true for an empty list, so an empty page needs the first test to read as
    // unselected.
    return !pageIds.isEmpty() && std::all_of(pageIds.begin(), pageIds.end(),
                                             [&](const auto& id) { return selected.contains(id); });
}

QSet<QString> PageSelection::withPage(QSet<QString> selected, const QStringList& pageIds,
                                      bool select) {
    for (const auto& id : pageIds) {
        if (select)
            selected.insert(id);
        else
            selected.remove(id);
    }
    return selected;
}

QSet<QString> PageSelection::withRow(QSet<QString> selected, const QString& id, bool select) {
    if (select)
        selected.insert(id);
    else
        selected.remove(id);
    return selected;
}

} // namespace kiv
