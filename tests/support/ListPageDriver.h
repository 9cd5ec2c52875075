#pragma once

#include "core/widgets/RowMenuButton.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QToolButton>

namespace kiv::testing {

// Drives a list page as a user does, finding its widgets by object name: types into the
// search, clicks the pager, chooses an entry of a row's menu and reads a column as shown.
//
//   ListPageDriver page(screen);
//   page.type("brandSearch", "volt");
//   page.nextPage();
//   page.chooseRowAction("brandRowMenuButton", 0, "delete");
//   QCOMPARE(page.column("brandsTable", 1), QStringList{"VoltEdge"});
class ListPageDriver {
public:
    explicit ListPageDriver(QWidget* page)
        : m_page(page) {}

    template <typename T = QWidget> T* find(const QString& name) const {
        T* found = m_page->findChild<T*>(name);
        if (!found)
            qWarning("ListPageDriver: no %s named %s", T::staticMetaObject.className(),
                     qPrintable(name));
        return found;
    }

    // Empties the field as its clear button does, then types text key by key; Enter too
    // when asked.
    bool type(const QString& field, const QString& text, bool pressEnter = false) const {
        auto* line = find<QLineEdit>(field);
        if (!line)
            return false;
        line->setFocus(Qt::OtherFocusReason);
        line->clear();
        QTest::keyClicks(line, text);
        if (pressEnter)
            QTest::keyClick(line, Qt::Key_Return);
        return true;
    }

    bool nextPage() const { return click(QStringLiteral("nextPageButton")); }
    bool previousPage() const { return click(QStringLiteral("previousPageButton")); }
    QString pageText() const {
        auto* label = m_page->findChild<QWidget*>(QStringLiteral("pageLabel"));
        return label ? label->property("text").toString() : QString();
    }

    bool click(const QString& name) const {
        auto* widget = find<QWidget>(name);
        if (!widget || !widget->isEnabled())
            return false;
        QTest::mouseClick(widget, Qt::LeftButton);
        return true;
    }

    // Triggers the entry (by key) of the menu of the row-th menu button named button; false
    // when there is no such row or the entry is disabled.
    bool chooseRowAction(const QString& button, int row, const QString& key) const {
        const QList<QToolButton*> buttons = m_page->findChildren<QToolButton*>(button);
        if (row < 0 || row >= buttons.size() || !rowMenu(buttons.at(row)))
            return false;
        for (QAction* action : rowMenu(buttons.at(row))->actions()) {
            if (action->data().toString() == key) {
                if (!action->isEnabled())
                    return false;
                action->trigger();
                return true;
            }
        }
        return false;
    }

    // The display texts of one column of the table named table, top to bottom.
    QStringList column(const QString& table, int column) const {
        QStringList texts;
        auto* view = find<QAbstractItemView>(table);
        if (!view || !view->model())
            return texts;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

private:
    QWidget* m_page;
};

} // namespace kiv::testing
