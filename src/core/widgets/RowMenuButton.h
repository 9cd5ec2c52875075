#pragma once

#include <QList>
#include <QString>

#include <functional>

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
};

namespace detail {
struct RowMenuItem {
    int action;
    QString key;
    QString title;
    QString iconName;
    bool enabled;
    bool danger;
    bool operator==(const RowMenuItem&) const = default;
};
QToolButton* makeRowMenuButton(const QString& objectName, const QString& tooltip,
                               const QList<RowMenuItem>& items, std::function<void(int)> onChoose,
                               QWidget* parent);
// Gives a button makeRowMenuButton made these entries and this choice, as if made with them;
// false for another widget, another name or a menu that is open.
bool reuseRowMenuButton(QWidget* made, const QString& objectName, const QString& tooltip,
                        const QList<RowMenuItem>& items, std::function<void(int)> onChoose);

template <typename Action>
QList<RowMenuItem> rowMenuItems(const QList<RowMenuEntry<Action>>& entries) {
    QList<RowMenuItem> items;
    items.reserve(entries.size());
    for (const RowMenuEntry<Action>& entry : entries)
        items.append({int(entry.action), entry.key, entry.title, entry.iconName, entry.enabled,
                      entry.danger});
    return items;
}
} // namespace detail

// The "more" button of a row: a pop-up menu of entries; choosing one calls onChoose with its
// action. The tooltip is also the accessible name.
//
//   enum class BrandAction { Edit, Delete };
//   rowMenuButton<BrandAction>("brandRowMenuButton", "Brand actions",
//       {{BrandAction::Edit, "edit", "Edit", "edit"}}, [](BrandAction a) { switch (a) ... }, p);
template <typename Action>
QToolButton* rowMenuButton(const QString& objectName, const QString& tooltip,
                           const QList<RowMenuEntry<Action>>& entries,
                           std::function<void(Action)> onChoose, QWidget* parent) {
    return detail::makeRowMenuButton(
        objectName, tooltip, detail::rowMenuItems(entries),
        [onChoose = std::move(onChoose)](int action) {
            if (onChoose)
                onChoose(Action(action));
        },
        parent);
}

// The property that gives an icon button's focus ring a colour of its own (a QColor), for a
// button on a fill of the theme's primary colour.
inline constexpr const char* focusRingColorProperty = "kivFocusRingColor";

// A small borderless button that shows an icon and the shared focus ring; its tooltip is also
// its accessible name.
QToolButton* iconToolButton(const QString& icon, const QString& tooltip, QWidget* parent);

} // namespace kiv
