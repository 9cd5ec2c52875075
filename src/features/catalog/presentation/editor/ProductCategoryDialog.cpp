/*
 * Builds a dialog that searches categories and reports the id of the chosen one through a
 * callback. Each change of the search text runs the filter again and rebuilds the list, or shows a
 * notice if nothing matches. Mouse and keyboard choices meet in one handler, which finishes the
 * dialog before it calls back. The caller gets the dialog after it has been opened.
 */
#include "features/catalog/presentation/editor/ProductCategoryDialog.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/WidgetTheme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

// Down in the search field moves into the list, so the keyboard alone can choose.
class SearchKeys : public QObject {
public:
    // The field owns this filter as its QObject parent, while the list is only borrowed.
    SearchKeys(QLineEdit* field, QListWidget* list)
        : QObject(field)
        , m_list(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // With an empty list the key goes on to the field, and the code below can rely on row 0.
        if (event->type() != QEvent::KeyPress || m_list->count() == 0)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down) {
            m_list->setFocus(Qt::TabFocusReason);
            m_list->setCurrentRow(0);
            return true;
        }
        // Enter is swallowed even when nothing is chosen: with three entries left it does nothing,
        // with one it raises the same signal as the list itself. The handler finishes the dialog
        // within that emit, so add no use of the list after it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the field picks the only entry left, never more than one by guess.
            if (m_list->count() == 1)
                Q_EMIT m_list->itemActivated(m_list->item(0));
            return true;
        }
        return false;
    }

private:
    QListWidget* m_list;
};

} // namespace

// Keeps the input order and ignores case. Given Tools, Toys and Paint, "to" finds Tools and Toys,
// or Toys alone if the id of Tools is already selected. Empty text matches every unselected
// category. Descriptions are not searched, and spaces in the text count.
QList<Category> categorySearchMatches(const QList<Category>& categories,
                                      const QStringList& selectedIds, const QString& text) {
    const QString needle = text.toLower();
    QList<Category> matches;
    for (const Category& category : categories)
        if (!selectedIds.contains(category.id) && category.name.toLower().contains(needle))
            matches.append(category);
    return matches;
}

// onChoose must hold a callable, as it is called without a check. Closing with the button does not
// call it.
CardDialog* openCategorySearchDialog(QWidget* anchor, const QList<Category>& categories,
                                     const QStringList& selectedIds,
                                     std::function<void(const QString&)> onChoose) {
    auto* dialog = new CardDialog(anchor, 450);
    dialog->setObjectName(QStringLiteral("categorySearchDialog"));
    dialog->setTitle(QStringLiteral("Select Category"));
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("categorySearchClose"));
    close->setIcon(AppIcon::named(QStringLiteral("close")));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoRaise(true);
    dialog->titleRow()->addStretch(1);
    dialog->titleRow()->addWidget(close);
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { dialog->finish(false); });

    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("categorySearch"));
    search->setPlaceholderText(QStringLiteral("Search categories..."));
    search->setAccessibleName(QStringLiteral("Search categories"));
    search->addAction(AppIcon::named(QStringLiteral("search")), QLineEdit::LeadingPosition);
    search->setMinimumHeight(40);
    dialog->contentLayout()->addWidget(search);

    auto* area = new QWidget;
    auto* stack = new QStackedLayout(area);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("categoryList"));
    list->setMaximumHeight(300);
    list->setUniformItemSizes(false);
    auto* empty = new QLabel(QStringLiteral("No categories found"));
    empty->setObjectName(QStringLiteral("categoryListEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(80);
    // The order matters: fill shows index 0 for the list and index 1 for the notice.
    stack->addWidget(list);
    stack->addWidget(empty);
    dialog->contentLayout()->addWidget(area);
    search->installEventFilter(new SearchKeys(search, list));

    // Captures by value, so the lambda has its own copies of both lists and can run after this
    // function returns. Later changes to the caller's lists do not show up.
    const auto fill = [=](const QString& text) {
        list->clear();
        const QIcon folder(AppIcon::tinted(AppIcon::named(QStringLiteral("folder")), {20, 20},
                                           WidgetTheme::of(list).primary,
                                           list->devicePixelRatioF()));
        for (const Category& category : categorySearchMatches(categories, selectedIds, text)) {
            const QString label = category.description.isEmpty()
                                      ? category.name
                                      : category.name + QLatin1Char('\n') + category.description;
            // Passing the list as parent appends the item and hands over ownership, so clear()
            // deletes it on the next fill.
            auto* item = new QListWidgetItem(folder, label, list);
            item->setData(Qt::UserRole, category.id);
            // A second line for the description needs the taller row, 54 against 40, so the list
            // must not assume uniform sizes.
            item->setSizeHint(QSize(0, category.description.isEmpty() ? 40 : 54));
        }
        stack->setCurrentIndex(list->count() == 0 ? 1 : 0);
    };
    // Connecting textChanged emits nothing, so the first list has to be filled by hand.
    fill(QString());
    QObject::connect(search, &QLineEdit::textChanged, dialog, fill);
    QPointer<CardDialog> guard(dialog);
    const auto choose = [guard, onChoose](QListWidgetItem* item) {
        // One click can raise both itemClicked and itemActivated on some platforms. The finished
        // check drops the second, and the guard covers a dialog already destroyed.
        if (!guard || guard->isFinished() || !item)
            return;
        // The id is copied out first, because the item belongs to the list and may not outlast the
        // dialog.
        const QString id = item->data(Qt::UserRole).toString();
        guard->finish(true);
        onChoose(id);
    };
    QObject::connect(list, &QListWidget::itemActivated, dialog, choose);
    QObject::connect(list, &QListWidget::itemClicked, dialog, choose);
    dialog->open();
    search->setFocus(Qt::OtherFocusReason);
    return dialog;
}

} // namespace kiv
