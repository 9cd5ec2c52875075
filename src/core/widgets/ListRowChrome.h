#pragma once

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace kiv {

struct WidgetTheme;

// What a painted list row draws around its content: a thin divider below every row but the
// last, and the focus ring of the current row.
void paintListRowChrome(QPainter& painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index, const WidgetTheme& theme);

} // namespace kiv
