#pragma once

#include "core/widgets/TableCell.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QToolButton;
class QWidget;

namespace kiv {

// One entry of a row's "more" menu. The page's actions are an enum its handler switches on;
// key names the entry for the keyboard and tests (the QAction's data and object name).
template <typename Action> struct RowMenuEntry {
    Action action;
    QString key;
    QString title;
    QString iconName;
    bool enabled = true;
    bool danger = false;
    // Set apart from the entries above it by a line.
    bool separated = false;
};

namespace detail {
struct RowMenuItem {
    int action;
    QString key;
    QString title;
    QString iconName;
    bool enabled;
    bool danger;
    bool separated;

    bool operator==(const RowMenuItem&) const = default;
};
QToolButton* makeRowMenuButton(const QString& objectName, const QString& tooltip,
                               const QList<RowMenuItem>& items, std::function<void(int)> onChoose,
                               QWidget* parent);
// Gives a button makeRowMenuButton made another row's callback; false unless it is such a
// button with the same name, tooltip and entries, and its menu is not open.
bool updateRowMenuButton(QWidget* widget, const QString& objectName, const QString& tooltip,
                         const QList<RowMenuItem>& items, std::function<void(int)> onChoose);

template <typename Action>
QList<RowMenuItem> rowMenuItems(const QList<RowMenuEntry<Action>>& entries) {
    QList<RowMenuItem> items;
    items.reserve(entries.size());
    for (const RowMenuEntry<Action>& entry : entries)
        items.append({int(entry.action), entry.key, entry.title, entry.iconName, entry.enabled,
                      entry.danger, entry.separated});
    return items;
}

template <typename Action>
std::function<void(int)> rowMenuChoice(std::function<void(Action)> onChoose) {
    return [onChoose = std::move(onChoose)](int action) {
        if (onChoose)
            onChoose(Action(action));
    };
}
} // namespace detail

// The "more" button of a row: a pop-up menu of entries; choosing one calls onChoose with its
// action. The tooltip is also the accessible name. The menu is made when the button is first
// pressed (or asked for with rowMenu()): a table makes a button for each row in view, and few
// of their menus are ever opened.
//
//   enum class BrandAction { Edit, Delete };
//   rowMenuButton<BrandAction>("brandRowMenuButton", "Brand actions",
//       {{BrandAction::Edit, "edit", "Edit", "edit"}}, [](BrandAction a) { switch (a) ... }, p);
template <typename Action>
QToolButton* rowMenuButton(const QString& objectName, const QString& tooltip,
                           const QList<RowMenuEntry<Action>>& entries,
                           std::function<void(Action)> onChoose, QWidget* parent) {
    return detail::makeRowMenuButton(objectName, tooltip, detail::rowMenuItems(entries),
                                     detail::rowMenuChoice(std::move(onChoose)), parent);
}

// The menu of a button rowMenuButton made, made now if it was not yet; any other button's menu
// as it is.
QMenu* rowMenu(QToolButton* button);

// A table cell holding a row's menu button. A new page of rows gives the buttons in view their
// new rows instead of making them again; text is what assistive tools read.
template <typename Action>
TableCell rowMenuCell(const QString& objectName, const QString& tooltip,
                      const QList<RowMenuEntry<Action>>& entries,
                      std::function<void(Action)> onChoose, const QString& text) {
    return TableCell::widget(
        [objectName, tooltip, entries, onChoose](QWidget* parent) -> QWidget* {
            return rowMenuButton<Action>(objectName, tooltip, entries, onChoose, parent);
        },
        [objectName, tooltip, entries, onChoose](QWidget* widget) {
            return detail::updateRowMenuButton(widget, objectName, tooltip,
                                               detail::rowMenuItems(entries),
                                               detail::rowMenuChoice(onChoose));
        },
        text);
}

// The property that gives an icon button's focus ring a colour of its own (a QColor), for a
// button on a fill of the theme's primary colour.
inline constexpr const char* focusRingColorProperty = "kivFocusRingColor";

// A small borderless button that shows an icon and the shared focus ring; its tooltip is also
// its accessible name.
QToolButton* iconToolButton(const QString& icon, const QString& tooltip, QWidget* parent);

} // namespace kiv
