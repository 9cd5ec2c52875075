#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace kiv {

// The selection rules of paged tables: ids stay selected across pages, and the header
// checkbox acts on the rows of the page shown, never on other pages.
class PageSelection {
public:
    // The header checkbox is on when the page has rows and every one of them is selected.
    static bool allSelected(const QStringList& pageIds, const QSet<QString>& selected);

    // The header checkbox switched on (adds the page's ids) or off (removes them).
    static QSet<QString> withPage(QSet<QString> selected, const QStringList& pageIds, bool select);

    // A row checkbox switched on or off.
    static QSet<QString> withRow(QSet<QString> selected, const QString& id, bool select);
};

} // namespace kiv
