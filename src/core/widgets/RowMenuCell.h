#pragma once

#include "core/widgets/RowMenuButton.h"
#include "core/widgets/TableCell.h"

#include <QToolButton>

#include <functional>

namespace kiv {

// A row's "more" button as a table cell; when the rows change, a new row's cell takes over a
// button of the rows before instead of making its own.
//
//   return rowMenuCell<BrandAction>("brandRowMenuButton", "Brand actions", entries,
//                                   [brand, onAction](BrandAction a) { onAction(brand, a); });
template <typename Action>
TableCell rowMenuCell(const QString& objectName, const QString& tooltip,
                      const QList<RowMenuEntry<Action>>& entries,
                      std::function<void(Action)> onChoose) {
    const QList<detail::RowMenuItem> items = detail::rowMenuItems(entries);
    const std::function<void(int)> choose = [onChoose = std::move(onChoose)](int action) {
        if (onChoose)
            onChoose(Action(action));
    };
    return TableCell::widget(
        [objectName, tooltip, items, choose](QWidget* parent) -> QWidget* {
            return detail::makeRowMenuButton(objectName, tooltip, items, choose, parent);
        },
        tooltip,
        [objectName, tooltip, items, choose](QWidget* made) {
            return detail::reuseRowMenuButton(made, objectName, tooltip, items, choose);
        });
}

} // namespace kiv
