/*
 * Opens a row's menu from the keyboard. An event filter on the table turns the menu keys into a
 * pop-up or click on the first enabled menu button of the current row. A button counts when it
 * holds a QMenu or carries the property set by markAsRowMenuButton, so one that builds its menu on
 * click must be marked to be found.
 */
#include "core/widgets/RowMenuKey.h"

#include "core/widgets/FocusRing.h"
#include "core/widgets/StickyTableView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace kiv {

namespace {

const char* const opensMenuOnClick = "kivOpensMenuOnClick";

bool opensRowMenu(const QToolButton* button) {
    return button->menu() || button->property(opensMenuOnClick).toBool();
}

class RowMenuKeyFilter : public QObject {
public:
    explicit RowMenuKeyFilter(StickyTableView* table)
        : QObject(table)
        , m_table(table) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_table || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // F10 needs Shift as its sole modifier, while the Menu key counts with any.
        const bool menuKey = key->key() == Qt::Key_Menu ||
                             (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (!menuKey)
            return false;
        const int row = m_table->currentRow();
        // True swallows the key, so the table doesn't handle it even when there is no menu to
        // open.
        if (row < 0 || !m_table->model())
            return true;
        for (int column = 0; column < m_table->model()->columnCount(); ++column) {
            auto* button = qobject_cast<QToolButton*>(m_table->cellWidget(row, column));
            if (!button || !opensRowMenu(button) || !button->isEnabled())
                continue;
            m_table->scrollTo(m_table->model()->index(row, column));
            // Scrolling may have made the row's widgets anew.
            QPointer<QToolButton> shown =
                qobject_cast<QToolButton*>(m_table->cellWidget(row, column));
            // A marked button without a menu of its own is clicked, so its click handler runs just
            // as for the mouse.
            if (shown && shown->menu())
                shown->showMenu();
            else if (shown)
                shown->click();
            return true;
        }
        return true;
    }

private:
    StickyTableView* m_table;
};

} // namespace

void openRowMenusFromKeyboard(StickyTableView* table) {
    table->installEventFilter(new RowMenuKeyFilter(table));
}

void markAsRowMenuButton(QToolButton* button) {
    button->setProperty(opensMenuOnClick, true);
    clickOnEnter(button);
}

} // namespace kiv
