/*
 * Shows the category tree as a paged table and lets the user create categories in a dialog. A
 * catalog change runs the refresh closure, which recounts products, copies the expansion set into
 * the context shared by the cells and then renders; rendering builds the visible rows, takes one
 * page of them and hands it to the table. The paged list's own callback renders directly, without
 * a recount. Code here that alters the expansion set must therefore go through m_refresh, since
 * the cells read the copy. Row menus lead to runAction, and of the dialogs it opens only the one
 * for a new category writes to the catalog.
 */
#include "features/catalog/presentation/categories/CategoriesScreen.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/ListCard.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/RowMenuButton.h"
#include "features/catalog/presentation/CatalogPageParts.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/ElidedLabel.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kiv {

namespace {

// This id starts out expanded. If no loaded category has it, the entry matches no row and has no
// effect.
const QString firstSeedCategory = QStringLiteral("10000000-0000-4000-8000-000000000001");

// Given to both placeTable and takePage, so the two identify a row by its category id and not by
// its position.
QString rowId(const CategoryTreeRow& row) {
    return row.category.id;
}

// What the table's cells read, refreshed at every render.
struct CategoryTableContext {
    // Products per category id, those of its descendants included.
    QHash<QString, int> counts;
    // A copy of the screen's expansion set, as old as the last refresh.
    QSet<QString> expanded;
    std::function<void(const QString&)> onToggle;
    // Gets the category as it was when the menu's cell was described, not a fresh read of the
    // catalog.
    std::function<void(const Category&, CategoryAction)> onAction;
};

// The elbow drawn in front of a child without children of its own.
class TreeBranch : public QWidget {
public:
    explicit TreeBranch(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The colour is looked up at each paint, so a repaint after a theme change picks up the
        // new divider.
        painter.setPen(QPen(WidgetTheme::of(this).divider, 1));
        const qreal w = width(), h = height();
        // In the fixed 24 px square the line drops at x = 6 from the top edge to y = 14.4, then
        // runs right to x = 18.
        painter.drawLine(QPointF(0.25 * w, 0), QPointF(0.25 * w, 0.6 * h));
        painter.drawLine(QPointF(0.25 * w, 0.6 * h), QPointF(0.75 * w, 0.6 * h));
    }
};

// Builds indent, toggle slot, icon and name from left to right. The depth moves everything: a
// root's name starts at 0 + 28 + 22 + 10 = 60 px, a row at depth 2 starts its name at 56 + 28 + 18
// + 10 = 112 px.
QWidget* nameCell(const CategoryTreeRow& row, bool expanded,
                  const std::function<void(const QString&)>& onToggle, QWidget* parent) {
    auto* cell = new QWidget(parent);
    // The whole cell: the name takes what the indent leaves.
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(28 * row.depth);
    // The slot keeps its 28 px even when it stays empty, as for a root without children, so icons
    // at one depth line up whether or not a row can be expanded.
    auto* slot = new QWidget(cell);
    slot->setFixedSize(28, 28);
    auto* slotLayout = new QHBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    if (row.hasChildren) {
        auto* toggle = new QToolButton(slot);
        // toggleExpanded and focusToggleOf find the button by this name; change it in all three
        // places together.
        toggle->setObjectName(QStringLiteral("categoryToggle"));
        toggle->setAutoRaise(true);
        toggle->setFocusPolicy(Qt::StrongFocus);
        toggle->setIcon(
            themedIcon(expanded ? QStringLiteral("expand-more") : QStringLiteral("chevron-right"),
                       {20, 20}, parent));
        toggle->setIconSize({20, 20});
        const QString tip =
            expanded ? QStringLiteral("Collapse category") : QStringLiteral("Expand category");
        toggle->setToolTip(tip);
        toggle->setAccessibleName(tip);
        // The id is copied because the row is only borrowed for this call, while the click comes
        // later. With the cell as context, the connection ends when the cell is destroyed.
        QObject::connect(toggle, &QToolButton::clicked, cell,
                         [onToggle, id = row.category.id] { onToggle(id); });
        slotLayout->addWidget(toggle);
    } else if (row.depth >= 1) {
        slotLayout->addWidget(new TreeBranch(slot));
    }
    layout->addWidget(slot);
    const bool active = row.category.isActive;
    const WidgetTheme theme = WidgetTheme::of(parent);
    const int iconSize = row.depth == 0 ? 22 : 18;
    auto* icon = new QLabel(cell);
    // Dark slate, lightened on the dark theme's card where it would all but vanish.
    const QColor slate = theme.dark ? QColor(0xCB, 0xD5, 0xE1) : QColor(0x33, 0x41, 0x55);
    // An inactive category is marked twice: by the muted tint here and by the struck-through name
    // below.
    const QColor tint = active ? slate : theme.mutedText;
    // Both tones get the same tint, so the icon comes out in a single colour. The device pixel
    // ratio is passed along for high-density screens.
    icon->setPixmap(AppIcon::twoTone(AppIcon::named(row.depth == 0 ? QStringLiteral("folder")
                                                                   : QStringLiteral("category")),
                                     {iconSize, iconSize}, tint, tint, cell->devicePixelRatioF())
                        .pixmap(iconSize, iconSize));
    layout->addWidget(icon);
    layout->addSpacing(10);
    // Cut at whatever width the cell leaves it: deep rows lose their indent's worth of room.
    auto* name = new ElidedLabel(row.category.name, cell);
    name->setObjectName(QStringLiteral("categoryName"));
    // A floor for the layout: without it a deep indent in a narrow column could squeeze the name
    // away.
    name->setMinimumWidth(40);
    QFont font = WidgetTheme::font(TextRole::BodyLarge, row.depth == 0 ? 700 : 500);
    font.setStrikeOut(!active);
    name->setFont(font);
    layout->addWidget(name, 1);
    return cell;
}

// Each lambda that needs the context holds a shared pointer, so the context lives as long as the
// columns do. The pointer is to const: cells read the context and only the refresh closure writes
// it. The values are looked up when a row's cell is asked for, so they must be up to date before
// rows are set.
QList<StickyTableColumn<CategoryTreeRow>>
categoryColumns(std::shared_ptr<const CategoryTableContext> context) {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QList<StickyTableColumn<CategoryTreeRow>> columns;
    columns.append({QStringLiteral("Category Name"), 310, 260, 460, 0.45, left, left,
                    [context](const CategoryTreeRow& row) {
                        // Fixed here for the widget factory below, so icon and tooltip agree with
                        // the expansion at the time the cell was described.
                        const bool expanded = context->expanded.contains(row.category.id);
                        return TableCell::widget(
                            [context, row, expanded](QWidget* parent) {
                                return nameCell(row, expanded, context->onToggle, parent);
                            },
                            row.category.name);
                    }});
    columns.append({QStringLiteral("Description"), 320, 240, 520, 0.55, left, left,
                    [](const CategoryTreeRow& row) {
                        const bool active = row.category.isActive;
                        CellTextStyle style =
                            CellTextStyle::of(active ? TextRole::BodyLarge : TextRole::BodyMedium)
                                .withMaxLines(2)
                                .withItalic(!active);
                        // An empty description gets a placeholder text, in the same style as a
                        // real one.
                        return TableCell::text(row.category.description.isEmpty()
                                                   ? QStringLiteral("No description")
                                                   : row.category.description,
                                               style);
                    }});
    columns.append({QStringLiteral("Count"), 92, 80, 150, 0, Qt::AlignCenter, Qt::AlignCenter,
                    [context](const CategoryTreeRow& row) {
                        // The number was worked out at the last refresh; an id without an entry
                        // reads as 0.
                        return TableCell::text(
                            QString::number(context->counts.value(row.category.id)),
                            CellTextStyle::of(row.category.isActive ? TextRole::BodyLarge
                                                                    : TextRole::BodyMedium)
                                .withWeight(700));
                    }});
    columns.append(
        {QStringLiteral("Status"), 112, 96, 160, 0, Qt::AlignCenter, Qt::AlignCenter,
         [](const CategoryTreeRow& row) { return activeStatusCell(row.category.isActive); }});
    columns.append({QStringLiteral("Actions"), 78, 64, 110, 0, Qt::AlignCenter, Qt::AlignCenter,
                    [context](const CategoryTreeRow& row) {
                        return TableCell::widget(
                            [context, category = row.category](QWidget* parent) -> QWidget* {
                                // Adding a child and deleting pass on whether the category is
                                // active, while editing is offered without that condition.
                                // runAction tests the same flag again, so the two places have to
                                // change together.
                                const QList<RowMenuEntry<CategoryAction>> entries = {
                                    {CategoryAction::AddChild, QStringLiteral("add-child"),
                                     QStringLiteral("Add child"), QStringLiteral("add"),
                                     category.isActive},
                                    {CategoryAction::Edit, QStringLiteral("edit"),
                                     QStringLiteral("Edit"), QStringLiteral("edit")},
                                    {CategoryAction::Delete, QStringLiteral("delete"),
                                     QStringLiteral("Delete"), QStringLiteral("delete"),
                                     category.isActive, true}};
                                return rowMenuButton<CategoryAction>(
                                    QStringLiteral("categoryRowMenuButton"),
                                    QStringLiteral("Category actions"), entries,
                                    [context, category](CategoryAction action) {
                                        context->onAction(category, action);
                                    },
                                    parent);
                            },
                            QStringLiteral("Category actions"));
                    },
                    true});
    return columns;
}

} // namespace

// The order matters: render uses the list state, the frame, the summary label and the table, so
// the first refresh comes last, when all four exist.
CategoriesScreen::CategoriesScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_expanded{firstSeedCategory} {
    setObjectName(QStringLiteral("CategoriesScreen"));
    // A change of page state only renders. It skips the recount, because neither the catalog nor
    // the expansion has changed.
    m_list = new PagedListState(
        defaultRowsPerPage, [this] { render(); }, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* add = addButton(
        QStringLiteral("Add Category"), QStringLiteral("addCategoryButton"),
        [this] { showAddCategoryDialog(); }, this);
    m_frame =
        new ListPageFrame({QStringLiteral("categoriesCard"), QStringLiteral("categoriesProgress"),
                           QString(), QString(), QStringLiteral("categoriesPager")},
                          QStringLiteral("Product Categories"), add, this);
    column->addWidget(m_frame);
    // The label belongs to the frame; the screen keeps the pointer to rewrite its text at every
    // render.
    m_summary = m_frame->subtitle();
    m_summary->setObjectName(QStringLiteral("categorySummary"));
    // The table stays below a failed reload, so the failure shows as a strip above it.
    m_frame->setLoadErrorStrip(QStringLiteral("Categories could not be loaded"),
                               [this] { catalogProvider.notifier(m_container).refresh(); });
    m_frame->setEmptyView(emptyStateWithAction(
        QStringLiteral("categoriesEmpty"), QStringLiteral("category"),
        QStringLiteral("No categories defined"),
        addButton(
            QStringLiteral("Add Category"), QStringLiteral("emptyAddCategoryButton"),
            [this] { showAddCategoryDialog(); }, nullptr),
        m_frame));

    // One context is shared by the columns and the refresh closure. Filling it in place is how new
    // counts reach the cells without building the columns again.
    auto context = std::make_shared<CategoryTableContext>();
    context->onToggle = [this](const QString& id) { toggleExpanded(id); };
    context->onAction = [this](const Category& c, CategoryAction action) { runAction(c, action); };
    m_table = new StickyResizableTable<CategoryTreeRow>(categoryColumns(context), m_frame);
    m_table->setObjectName(QStringLiteral("categoriesTable"));
    m_list->placeTable(m_frame, m_table, rowId);

    // Counting is the costly step, since every category gets its own tree walk and its own pass
    // over the products: 200 categories and 1000 products make 200,000 product checks. That is why
    // it sits here and not in render, which also runs for paging.
    auto refresh = [this, context] {
        const CatalogState& catalog = m_container.read(catalogProvider);
        // Dropping the old entries first keeps ids that have left the catalog from lingering in
        // the map.
        context->counts.clear();
        for (const Category& category : catalog.categories)
            context->counts.insert(
                category.id,
                categoryProductCount(catalog.categories, catalog.products, category.id));
        // Must come before render, because setting the rows makes the cells read this set.
        context->expanded = m_expanded;
        render();
    };
    container.listen(catalogProvider, this, refresh);
    // Kept for changes made by the screen itself, such as a toggled row, which the catalog does
    // not announce.
    m_refresh = refresh;
    // Draws the current state at once, without waiting for the first catalog change.
    refresh();
}

// Redraws everything from the current catalog state and the page state. It does not update the
// counts or the expansion copy in the context.
void CategoriesScreen::render() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    // Roots are counted by their missing parent id, not by where they show. With one root, its
    // child and a category whose parent is not loaded, the summary says 1 root and 2 children,
    // though the table has two rows at the top level.
    const qsizetype roots = std::ranges::count_if(
        catalog.categories, [](const Category& category) { return !category.parentId; });
    m_summary->setText(QStringLiteral("%1 root categories, %2 child categories. Organise products "
                                      "in a nested structure for reporting and navigation.")
                           .arg(roots)
                           .arg(catalog.categories.size() - roots));
    m_frame->showLoadStatus(catalog.isLoading, catalog.loadError);

    // The expansion is part of the query, so opening or closing a branch asks for a different list
    // of rows even when the catalog is the same.
    const QList<CategoryTreeRow>& rows =
        m_visible.matching(catalog.categories, CategoryTreeQuery{m_expanded});
    // Taken before the list is cut into pages: with 40 visible rows and 25 per page this is 40,
    // while m_pageRows holds one page of them.
    m_visibleCount = int(rows.size());
    m_pageRows = m_list->takePage(rows, rowId);
    // The table and m_pageRows must hold the same rows in the same order, since focusToggleOf uses
    // an index from one to address the other.
    m_table->setRows(m_pageRows);
    // Every loaded category has a row: a detached one shows at the top level.
    m_frame->show(listPageViewFor(catalog.isLoading, catalog.loadError.has_value(),
                                  int(catalog.categories.size()), m_visibleCount));
    m_list->showOn(m_table, m_frame->pager());
}

// Opens a closed category or closes an open one. Descendants keep their own entries in the set, so
// reopening a branch brings back the state it had below.
void CategoriesScreen::toggleExpanded(const QString& id) {
    // Has to be asked before the refresh, which replaces the pressed button. The ancestor test
    // leaves out a toggle of the same name in another screen.
    const QWidget* focused = QApplication::focusWidget();
    const bool fromToggle = focused && focused->objectName() == QLatin1String("categoryToggle") &&
                            isAncestorOf(focused);
    // Removing reports false if the id was not in the set, which means the category was closed and
    // is now to be opened.
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    // A bare render would not do: the cells would still read the old expansion copy and show the
    // wrong arrow.
    m_refresh();
    // The rows' widgets are made anew; keep a keyboard user on the toggle just pressed.
    if (fromToggle)
        focusToggleOf(id);
}

// Looks only at the current page, as other rows have no widgets to focus.
void CategoriesScreen::focusToggleOf(const QString& id) {
    for (int row = 0; row < m_pageRows.size(); ++row) {
        if (m_pageRows.at(row).category.id != id)
            continue;
        // Column 0 is the name column, the first one appended in categoryColumns. Moving that
        // column means changing this index too.
        if (QWidget* cell = m_table->cellWidget(row, 0)) {
            if (auto* toggle = cell->findChild<QToolButton*>(QStringLiteral("categoryToggle"))) {
                toggle->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    // Reached when the category is not on this page or its cell has no toggle. The table takes the
    // focus so that keyboard use can go on from here.
    m_table->setFocus(Qt::OtherFocusReason);
}

// Public, so it can be called without the menu. It checks for itself that the category is active
// before adding a child or opening the deletion dialog; for an inactive one both do nothing.
void CategoriesScreen::runAction(const Category& category, CategoryAction action) {
    switch (action) {
    case CategoryAction::AddChild:
        if (category.isActive)
            showAddCategoryDialog(category.id);
        break;
    case CategoryAction::Edit:
        showCategoryDialog(category, std::nullopt);
        break;
    case CategoryAction::Delete:
        if (category.isActive)
            confirmDelete(category);
        break;
    }
}

void CategoriesScreen::showAddCategoryDialog(const std::optional<QString>& parentId) {
    showCategoryDialog(std::nullopt, parentId);
}

// Serves both creating and editing. A given category fills the fields and decides the parent, and
// parentId is then ignored; without one, parentId only preselects the parent.
void CategoriesScreen::showCategoryDialog(const std::optional<Category>& category,
                                          const std::optional<QString>& parentId) {
    const CatalogState& catalog = m_container.read(catalogProvider);
    auto* dialog = new CardDialog(this, 460);
    dialog->setObjectName(QStringLiteral("categoryDialog"));
    dialog->contentLayout()->setSpacing(14);
    dialog->setTitle(category ? QStringLiteral("Edit Category") : QStringLiteral("Add Category"));
    auto* name = new FormTextField(QStringLiteral("Category name*"), QStringLiteral("categoryName"),
                                   category ? category->name : QString());
    dialog->contentLayout()->addWidget(name);
    auto* parentField =
        new LabelledComboBox(QStringLiteral("categoryParent"), QStringLiteral("Parent category"));
    AppComboBox* parentBox = parentField->combo();
    // The root entry carries an empty string as its data, which the save handler turns back into
    // "no parent".
    parentBox->addItem(QStringLiteral("No parent - root category"), QString());
    // For a new category the id passed is empty, so nothing is left out on account of the tree's
    // shape.
    for (const Category& parent :
         availableParents(catalog.categories, category ? category->id : QString()))
        parentBox->addItem(parent.name, parent.id);
    const std::optional<QString> startParent = category ? category->parentId : parentId;
    // A category without a parent looks up the empty string and lands on entry 0. A parent that is
    // not on offer, such as an inactive one, gives -1, which is raised to 0, because -1 would
    // leave the box with no selection.
    parentBox->setCurrentIndex(std::max(0, parentBox->findData(startParent.value_or(QString()))));
    dialog->contentLayout()->addWidget(parentField);
    auto* description =
        new FormTextField(QStringLiteral("Description"), QStringLiteral("categoryDescription"),
                          category ? category->description : QString(), 2);
    dialog->contentLayout()->addWidget(description);
    auto* active = new QCheckBox(QStringLiteral("Active category"));
    active->setObjectName(QStringLiteral("categoryActive"));
    active->setChecked(category ? category->isActive : true);
    dialog->contentLayout()->addWidget(withFieldNote(
        active, QStringLiteral("Inactive categories stay visible for audit history.")));

    dialog->addDismissAction(QStringLiteral("categoryCancelButton"));
    auto* save = new AppButton(category ? QStringLiteral("Save") : QStringLiteral("Create"), {},
                               AppButtonVariant::Primary, AppButtonSize::Small);
    save->setOnPressed(
        [this, dialog, save, name, parentBox, description, active, editing = category.has_value()] {
            // A refused name ends the handler here, with the dialog still open and the other
            // fields untouched.
            if (!requireTrimmed(name))
                return;
            // Editing stops at this point: the dialog closes, a warning appears and nothing that
            // was typed is stored.
            if (editing) {
                dialog->finish(true);
                showAppSnackBar(this,
                                QStringLiteral("Category editing is unavailable until the "
                                               "backend lifecycle contract is implemented."),
                                SnackKind::Warning);
                return;
            }
            // The empty string must become an absent value. Kept as a parent id it would count as
            // a parent that is not loaded, and the tree would list the category as detached
            // instead of as a root.
            const QString parent = parentBox->currentData().toString();
            Category created{
                .id = QStringLiteral("cat-") + QString::number(QDateTime::currentMSecsSinceEpoch()),
                .name = name->text().trimmed(),
                .description = description->text().trimmed(),
                .parentId = parent.isEmpty() ? std::nullopt : std::optional<QString>(parent),
                .isActive = active->isChecked()};
            // Guarded pointers, because the answer may come after the dialog and its button are
            // gone.
            createCategory(QPointer<CardDialog>(dialog), QPointer<AppButton>(save), created);
        });
    save->setObjectName(QStringLiteral("categorySaveButton"));
    dialog->addAction(save, true);
    dialog->open();
    name->editor()->setFocus();
}

void CategoriesScreen::createCategory(QPointer<CardDialog> dialog, QPointer<AppButton> save,
                                      const Category& category) {
    // Handles both a failed write and an answer of false. The error text is ignored in favour of a
    // fixed message. The button is freed as long as the dialog exists, but the message appears
    // only if the user has not already closed it.
    const auto refused = [this, dialog, save](const QString&) {
        if (dialog)
            dialog->setActionBusy(save, false);
        if (dialog && !dialog->isFinished())
            showAppSnackBar(this, QStringLiteral("Category could not be created."),
                            SnackKind::Error);
    };
    // Busy until the answer: a second press must not create the category twice.
    dialog->setActionBusy(save, true);
    runInBackground(
        this, catalogProvider.notifier(m_container).createCategory(category),
        [this, dialog, category, refused](bool created) {
            // Closing the dialog early does not undo the write; it only drops the message and the
            // opening of the parent.
            if (!dialog || dialog->isFinished())
                return;
            if (!created) {
                refused(QString());
                return;
            }
            // Opens the parent so the new row can show, provided the parent's own ancestors are
            // open too. It must precede the refresh that copies the set.
            if (category.parentId)
                m_expanded.insert(*category.parentId);
            dialog->finish(true);
            m_refresh();
            showAppSnackBar(this, QStringLiteral("%1 category created.").arg(category.name));
        },
        refused);
}

// Deletes nothing despite its name: it explains why deletion is unavailable and offers only to
// close. The product count covers the whole branch, the child count just the level directly below.
void CategoriesScreen::confirmDelete(const Category& category) {
    const CatalogState& catalog = m_container.read(catalogProvider);
    auto* dialog = new CardDialog(this, 440);
    dialog->setObjectName(QStringLiteral("categoryDeleteDialog"));
    dialog->setTitle(QStringLiteral("Category deletion unavailable"));
    auto* text = new QLabel(categoryDeletionText(
        category.name, categoryProductCount(catalog.categories, catalog.products, category.id),
        directChildCount(catalog.categories, category.id)));
    text->setObjectName(QStringLiteral("categoryDeleteText"));
    // The text contains the category's name, so markup typed into a name shows as written instead
    // of being rendered.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    dialog->contentLayout()->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("categoryDeleteCloseButton"));
    connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->finish(false); });
    dialog->addAction(close, true);
    dialog->open();
}

} // namespace kiv
