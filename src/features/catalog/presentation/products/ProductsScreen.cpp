/*
 * Shows the product catalog as a paged table or grid with search, filters, sorting, bulk actions
 * and CSV import and export. Data runs one way: the catalog and stock states feed listIndex,
 * filteredPositions picks and orders the matches, and render cuts out the current page and hands
 * it to the visible view. The controls change a field and render again. Writes go to the catalog
 * notifier in coroutines that afterwards just report the outcome, while the rows follow when the
 * catalog state is replaced. During a CSV import, renders caused by state changes are held back
 * and made up for by a single one.
 */
#include "features/catalog/presentation/products/ProductsScreen.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/PageHeader.h"

#include "core/api/ApiException.h"
#include "core/api/TransportFailure.h"
#include "core/config/AppConfig.h"
#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FilterDrawerButton.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/SearchField.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/ToolbarActionButton.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/BrandNotifier.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/catalog/presentation/ProductVisuals.h"
#include "features/catalog/presentation/products/ProductCsvExport.h"
#include "features/catalog/presentation/products/ProductCsvImportDialog.h"
#include "features/catalog/presentation/products/ProductDetailsDialog.h"
#include "features/catalog/presentation/products/ProductFilterDrawer.h"
#include "features/catalog/presentation/products/ProductGridView.h"
#include "features/catalog/presentation/products/ProductStockSource.h"
#include "features/procurement/data/ProcurementNotifier.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

const QColor primaryBlue(0x1A, 0x73, 0xE8);
const QColor bulkDangerRed(0xEF, 0x44, 0x44);
// The product's id is appended to this to form the edit page's location.
const QString editPrefix = QStringLiteral("/catalog/edit-product/");

// The key by which the paged list tells products apart, for the table binding and for cutting
// pages.
QString productId(const Product& product) {
    return product.id;
}

// A checkable button flips its own mark when clicked, even if its view is already showing. The
// render that follows the click sets both marks from m_viewMode again, so one of the two stays
// checked.
QToolButton* toggleButton(const QString& icon, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(themedIcon(icon, {20, 20}, parent));
    button->setIconSize({20, 20});
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The service's own sentence of a refused request, when its body carries one.
std::optional<QString> serviceMessageOf(const TransportFailure& failure) {
    // Looks for a body shaped like {"error": {"message": "..."}} and checks each level before
    // going into it. Any other shape gives nullopt, and the caller supplies its own sentence.
    if (!failure.response())
        return std::nullopt;
    const Json& body = failure.response()->body;
    if (!body.is_object())
        return std::nullopt;
    const auto error = body.find("error");
    if (error == body.end() || !error->is_object())
        return std::nullopt;
    const auto message = error->find("message");
    if (message == error->end() || !message->is_string())
        return std::nullopt;
    return QString::fromUtf8(message->get_ref<const std::string&>());
}

// Why a write failed, for the error message after "could not be ...: ".
QString writeFailureText(std::exception_ptr error) {
    // Rethrowing is how the stored exception gets sorted by type. The general handler stands last
    // so that it can't catch the two specific types ahead of their own handlers. The error must
    // not be null; the caller passes the exception it is handling.
    try {
        std::rethrow_exception(error);
    } catch (const TransportFailure& failure) {
        return ApiException::fromHttpError(failure).message;
    } catch (const StateError& refused) {
        return QString::fromUtf8(refused.what());
    } catch (const std::exception&) {
    }
    return QStringLiteral("the service's answer could not be read.");
}

// Waits for every write and gives why the first one that failed did.
template <typename T>
QCoro::Task<std::optional<QString>> firstWriteFailure(std::vector<QCoro::Task<T>> writes) {
    // First means first in the list, not first in time. QCoro tasks start when they are called, so
    // waiting for them one after another doesn't send them one after another. If the second of
    // three writes returns false and the third throws, the result is the text for the second.
    std::optional<QString> failure;
    for (QCoro::Task<T>& write : writes) {
        try {
            if constexpr (std::is_same_v<T, bool>) {
                // The await stands before the test of failure on purpose: with the two swapped,
                // short-circuiting would skip waiting for the remaining writes once one had
                // failed. A false answer doesn't throw, so it gets its text here.
                if (!co_await std::move(write) && !failure)
                    failure = QStringLiteral("its SKU or barcode is already in use.");
            } else {
                co_await std::move(write);
            }
        } catch (...) {
            // Later failures are waited for but dropped, so the message gives one reason even when
            // several writes fail.
            if (!failure)
                failure = writeFailureText(std::current_exception());
        }
    }
    co_return failure;
}

// "Desk Lamp could not be deleted: ..." in the error look, or what was done.
void reportProductWrites(QWidget* page, const QList<Product>& products,
                         const std::optional<QString>& failure, const QString& notDone,
                         const QString& done) {
    if (!failure) {
        showAppSnackBar(page, done);
        return;
    }
    // firstWriteFailure doesn't say which product failed, so a name can be given just when there
    // was a single one.
    const QString what =
        products.size() == 1 ? products.first().name : QStringLiteral("Some products");
    // The three texts go in through one arg call, so a "%2" inside a product name is not mistaken
    // for a place marker, as it could be with chained calls.
    showAppSnackBar(page, QStringLiteral("%1 %2: %3").arg(what, notDone, *failure),
                    SnackKind::Error);
}

} // namespace

// The status is stored among the product's attributes, so they are copied, changed and put into a
// new product; the one passed in stays as it was.
Product ProductsScreen::withStatus(const Product& product, const QString& status) {
    ProductAttributes attributes = product.attributes;
    attributes.insert(QStringLiteral("Status"), status);
    return product.copyWith({.attributes = attributes});
}

// Time comes in as arguments, so the result depends on nothing else. With ms 1700000000123 the
// copy gets the id prod-1700000000123 and the barcode 700000000123, the last 12 digits. The SKU is
// not made unique: copying the same product twice gives the same "-COPY" SKU, and duplicateProduct
// reports it when addProduct turns the copy down.
Product ProductsScreen::duplicateOf(const Product& product, qint64 ms, const QDateTime& now) {
    ProductAttributes attributes = product.attributes;
    attributes.insert(QStringLiteral("Status"), QStringLiteral("Draft"));
    attributes.insert(QStringLiteral("Created"), QStringLiteral("Duplicated"));
    return product.copyWith({.id = QStringLiteral("prod-") + QString::number(ms),
                             .name = product.name + QStringLiteral(" (Copy)"),
                             .sku = product.sku + QStringLiteral("-COPY"),
                             .barcode = QString::number(ms).right(12),
                             .attributes = attributes,
                             .createdAt = now});
}

// The order matters: the context and m_list must exist before the table is built and bound, and
// the toolbar, table, grid and error strip before the first render, which touches all of them.
ProductsScreen::ProductsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_context(std::make_shared<ProductRowContext>()) {
    setObjectName(QStringLiteral("ProductsScreen"));
    m_list = new PagedListState(
        defaultRowsPerPage, [this] { render(); }, this);
    m_images = new ProductImageCache(this);
    // An arriving image changes no row, so repainting what is in view is enough. The checks cover
    // the time before the two views are created.
    connect(m_images, &ProductImageCache::imageArrived, this, [this] {
        if (m_table)
            m_table->viewport()->update();
        if (m_grid)
            m_grid->viewport()->update();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* newProduct = addButton(
        QStringLiteral("New Product"), QStringLiteral("newProductButton"),
        [this] { goToLocation(m_container, QStringLiteral("/catalog/add-product")); }, this);
    newProduct->setButtonWidth(150);
    m_frame = new ListPageFrame(ListPageNames::withPrefix(QStringLiteral("products")),
                                QStringLiteral("Products Catalog"), newProduct, this);
    m_frame->subtitle()->setText(QStringLiteral("Manage product items, SKUs, and pricing."));
    column->addWidget(m_frame);

    m_errorStrip = LoadErrorStrip::errorOverLine(
        QStringLiteral("No cached demo products are being shown."),
        [this] { catalogProvider.notifier(m_container).refresh(); }, m_frame);
    m_errorStrip->hide();
    m_frame->notices()->addWidget(m_errorStrip);

    m_search = makeSearchField(
        QStringLiteral("productSearch"), QStringLiteral("Search by SKU, Name or Barcode..."),
        QStringLiteral("Search products"), [this](const QString& text) { setQuery(text); },
        m_frame);
    m_search->setMaximumWidth(360);
    m_frame->toolbar()->setSpacing(8);
    m_frame->toolbar()->addWidget(m_search, 1);
    m_frame->toolbar()->addStretch(0);
    buildToolbar();
    m_frame->toolbar()->addWidget(m_toolbar, 0);

    // The columns keep this context pointer for the table's lifetime, which is why render refills
    // the object and doesn't make another.
    m_table = new StickyResizableTable<Product>(productTableColumns(m_context), m_frame);
    m_table->setObjectName(QStringLiteral("productsTable"));
    m_table->setSelectable(true);
    m_table->setSelectionColumnWidth(52);
    m_table->setHeaderHeight(56);
    m_table->setRowHeight(48);
    m_list->bindTable(m_table, productId);
    m_grid = new ProductGridView(m_frame);
    m_frame->setEmptyView(new EmptyStateView(QStringLiteral("inventory-2-outlined"),
                                             QStringLiteral("No products match your criteria."),
                                             m_frame));
    m_frame->setBody(m_table);
    m_frame->addAlternateBody(m_grid);
    // Moving to another page starts the table at its first row.
    m_list->bindPager(m_frame->pager(), [this] { scrollTableToTop(); });

    setTabOrder(newProduct, m_search);

    // Watching creates these notifiers, so the first visit starts their loads.
    container.listen(catalogProvider, this, [this] { renderUnlessImporting(); });
    watchProductStockSources(container, this, [this] {
        // The index records which product list it was made for but not which stock, so it has to
        // be dropped by hand here. This happens even while renders are held, so the next reader
        // gets fresh figures. The search keys depend on products alone and stay.
        m_stock.reset();
        m_index.reset();
        renderUnlessImporting();
    });
    // The import checks rows against the active brands and suppliers: load them early.
    container.read(brandProvider);
    container.read(procurementProvider);
    // Shows what the states hold already, without waiting for a change.
    render();
}

ProductsScreen::~ProductsScreen() {
    // The drawer is closed along with the page. If it is destroyed as a child first, Qt discards
    // the pending deletion.
    if (m_drawer)
        m_drawer->deleteLater();
}

// Builds two alternative sets of controls, the wide buttons and the "More actions" menu, beside
// the sort box and view toggle that both widths share. Visibility, labels, counts and check marks
// are left to renderToolbar. The constructor places m_toolbar, so this has to run before that.
void ProductsScreen::buildToolbar() {
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("productsToolbar"));
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    // Wide only: bulk buttons, import, export and the filter button.
    m_wideOnly = new QWidget(m_toolbar);
    auto* wide = new QHBoxLayout(m_wideOnly);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setSpacing(8);
    m_bulkButtons = new QWidget(m_wideOnly);
    auto* bulk = new QHBoxLayout(m_bulkButtons);
    bulk->setContentsMargins(0, 0, 0, 0);
    bulk->setSpacing(8);
    // Label and icon are starting values; renderToolbar switches them between archiving and
    // activating to suit the selection.
    m_bulkStatus = new ToolbarActionButton(
        AppIcon::named(QStringLiteral("archive-outlined")), QStringLiteral("Archive Selected"),
        [this] { archiveOrActivateSelected(); }, primaryBlue, m_bulkButtons);
    m_bulkStatus->setObjectName(QStringLiteral("bulkStatusButton"));
    auto* bulkDelete = new ToolbarActionButton(
        AppIcon::named(QStringLiteral("delete")), QStringLiteral("Delete Selected"),
        [this] { deleteSelected(); }, bulkDangerRed, m_bulkButtons);
    bulkDelete->setObjectName(QStringLiteral("bulkDeleteButton"));
    auto* bulkClear = new ToolbarActionButton(
        AppIcon::named(QStringLiteral("deselect")), QStringLiteral("Clear Selection"),
        [this] { clearSelection(); }, primaryBlue, m_bulkButtons);
    bulkClear->setObjectName(QStringLiteral("bulkClearButton"));
    bulk->addWidget(m_bulkStatus);
    bulk->addWidget(bulkDelete);
    bulk->addWidget(bulkClear);
    wide->addWidget(m_bulkButtons);
    auto* import = new ToolbarActionButton(
        AppIcon::named(QStringLiteral("upload-file")), QStringLiteral("Import CSV"),
        [this] { openCsvImport(); }, primaryBlue, m_wideOnly);
    import->setObjectName(QStringLiteral("importCsvButton"));
    auto* exportButton = new ToolbarActionButton(
        AppIcon::named(QStringLiteral("download")), QStringLiteral("Export CSV"),
        [this] {
            // A selection exports itself, also the products the search and filters hide.
            exportProductsCsv(this,
                              selectedIds().isEmpty() ? filteredProducts() : selectedProducts(),
                              m_container.read(catalogProvider).categories);
        },
        primaryBlue, m_wideOnly);
    exportButton->setObjectName(QStringLiteral("exportCsvButton"));
    wide->addWidget(import);
    wide->addWidget(exportButton);
    m_filterButton = new FilterDrawerButton(0, m_wideOnly);
    m_filterButton->setObjectName(QStringLiteral("filterButton"));
    connect(m_filterButton, &FilterDrawerButton::clicked, this, [this] { openFilterDrawer(); });
    connect(m_filterButton, &FilterDrawerButton::clearClicked, this, [this] { clearFilters(); });
    wide->addWidget(m_filterButton);
    row->addWidget(m_wideOnly);

    m_sortBox = new AppComboBox(m_toolbar);
    m_sortBox->setObjectName(QStringLiteral("sortBox"));
    m_sortBox->setAccessibleName(QStringLiteral("Sort products"));
    m_sortBox->setMinimumHeight(44);
    // The mode is stored as item data and read back from there, so the order of the entries
    // doesn't have to match the enum's numbers.
    for (ProductSortMode mode : allProductSortModes)
        m_sortBox->addItem(AppIcon::named(QStringLiteral("unfold-more")),
                           productSortModeLabel(mode), int(mode));
    // activated comes from the user's choice and not from setCurrentIndex. renderToolbar can
    // therefore set the box without running setSortMode, which would throw the user back to the
    // first page.
    connect(m_sortBox, &QComboBox::activated, this, [this](int index) {
        setSortMode(ProductSortMode(m_sortBox->itemData(index).toInt()));
    });
    row->addWidget(m_sortBox);

    auto* toggle = new QFrame(m_toolbar);
    toggle->setObjectName(QStringLiteral("viewToggle"));
    toggle->setProperty("card", true);
    auto* toggleRow = new QHBoxLayout(toggle);
    toggleRow->setContentsMargins(2, 2, 2, 2);
    toggleRow->setSpacing(0);
    m_listToggle = toggleButton(QStringLiteral("list"), QStringLiteral("listViewButton"), toggle);
    m_listToggle->setToolTip(QStringLiteral("List view"));
    m_listToggle->setAccessibleName(QStringLiteral("List view"));
    m_gridToggle =
        toggleButton(QStringLiteral("grid-view"), QStringLiteral("gridViewButton"), toggle);
    m_gridToggle->setToolTip(QStringLiteral("Grid view"));
    m_gridToggle->setAccessibleName(QStringLiteral("Grid view"));
    // clicked, unlike toggled, is not sent by setChecked, so the marks set in renderToolbar don't
    // start another render.
    connect(m_listToggle, &QToolButton::clicked, this, [this] { setViewMode(ViewMode::List); });
    connect(m_gridToggle, &QToolButton::clicked, this, [this] { setViewMode(ViewMode::Grid); });
    auto* split = new QFrame(toggle);
    split->setFrameShape(QFrame::VLine);
    split->setFixedSize(1, 24);
    toggleRow->addWidget(m_listToggle);
    toggleRow->addWidget(split);
    toggleRow->addWidget(m_gridToggle);
    row->addWidget(toggle);

    // Narrow only: everything else behind "More actions".
    m_moreButton = new QToolButton(m_toolbar);
    m_moreButton->setObjectName(QStringLiteral("moreActionsButton"));
    m_moreButton->setToolTip(QStringLiteral("More actions"));
    m_moreButton->setAccessibleName(QStringLiteral("More actions"));
    m_moreButton->setIcon(themedIcon(QStringLiteral("more-vert"), {20, 20}, this));
    m_moreButton->setIconSize({20, 20});
    m_moreButton->setFixedSize(44, 44);
    m_moreButton->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow that Qt styles draw on a button with a menu.
    m_moreButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(m_moreButton);
    menu->setObjectName(QStringLiteral("moreActionsMenu"));
    m_moreButton->setMenu(menu);
    // Rebuilt at each opening, so the filter count, the selection entries and the theme colours
    // are current without renderToolbar having to maintain them.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const WidgetTheme theme = WidgetTheme::of(this);
        const qreal ratio = devicePixelRatioF();
        // Captures theme and ratio by reference, so it must be used within this slot and not
        // inside the connected lambdas, which run after both are gone.
        auto icon = [&](const QString& name, const QColor& color) {
            return AppIcon::twoTone(AppIcon::named(name), {18, 18}, color, theme.mutedText, ratio);
        };
        QAction* importAction = menu->addAction(icon(QStringLiteral("upload-file"), theme.text),
                                                QStringLiteral("Import CSV"));
        connect(importAction, &QAction::triggered, this, [this] { openCsvImport(); });
        QAction* exportAction = menu->addAction(icon(QStringLiteral("download"), theme.text),
                                                QStringLiteral("Export CSV"));
        connect(exportAction, &QAction::triggered, this, [this] {
            exportProductsCsv(this, filteredProducts(),
                              m_container.read(catalogProvider).categories);
        });
        menu->addSeparator();
        // Active filters show as a number, the primary colour and bold type, since the filter
        // button with its count is hidden at this width.
        const int count = m_filters.activeCount();
        QAction* filters = menu->addAction(
            icon(QStringLiteral("tune"), count ? theme.primary : theme.text),
            count ? QStringLiteral("Filters (%1)").arg(count) : QStringLiteral("Filters"));
        if (count) {
            QFont bold = filters->font();
            bold.setBold(true);
            filters->setFont(bold);
        }
        connect(filters, &QAction::triggered, this, [this] { openFilterDrawer(); });
        // The bulk entries follow the same rule as the wide bulk buttons: they exist only while
        // something is selected.
        if (!selectedIds().isEmpty()) {
            menu->addSeparator();
            const QString label = bulkStatusLabel();
            const bool activate = label.startsWith(QLatin1String("Activate"));
            QAction* status = menu->addAction(
                icon(activate ? QStringLiteral("unarchive") : QStringLiteral("archive-outlined"),
                     theme.primary),
                label);
            connect(status, &QAction::triggered, this, [this] { archiveOrActivateSelected(); });
            QAction* remove = menu->addAction(icon(QStringLiteral("delete"), bulkDangerRed),
                                              QStringLiteral("Delete Selected"));
            connect(remove, &QAction::triggered, this, [this] { deleteSelected(); });
            QAction* clear = menu->addAction(icon(QStringLiteral("deselect"), theme.text),
                                             QStringLiteral("Clear Selection"));
            connect(clear, &QAction::triggered, this, [this] { clearSelection(); });
        }
    });
    row->addWidget(m_moreButton);
}

// Measures the whole window, not the page, so panels beside the page don't affect the choice. A
// page without a parent is its own window and counts its own width.
bool ProductsScreen::isWide() const {
    const QWidget* top = window();
    return (top ? top->width() : width()) >= wideToolbarWidth;
}

void ProductsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize brings many events; the toolbar is redone just when the width crosses the limit,
    // judged against the layout last applied.
    if (isWide() != m_wideToolbar)
        renderToolbar();
}

void ProductsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Painted cells take colours from the palette as they draw, so a repaint is enough. The event
    // can arrive before the constructor has made the table.
    if (event->type() == QEvent::PaletteChange && m_table)
        m_table->viewport()->update();
}

// Keeps three caches with different lifetimes. A new product list replaces the index and the
// search keys but leaves the stock; a stock change clears the stock and the index but leaves the
// keys. The result refers to the member itself, so copy the pointer to keep an index beyond the
// next rebuild.
const std::shared_ptr<const ProductListIndex>& ProductsScreen::listIndex() const {
    // Worked out once per catalog and stock state, not at every keystroke.
    const QList<Product>& products = m_container.read(catalogProvider).products;
    if (m_index && m_index->isFor(products))
        return m_index;
    if (!m_keys || !m_keys->isFor(products))
        m_keys = std::make_shared<const ProductSearchKeys>(products);
    // Emptied by the stock watcher in the constructor and filled again here on first use.
    if (!m_stock)
        m_stock.emplace(productStockLevels(m_container));
    m_index = std::make_shared<const ProductListIndex>(products, m_keys, *m_stock);
    return m_index;
}

// Brings the whole page in line with the current states and fields. The context is filled before
// the views get their rows, because cells read categories, stock and images from it.
void ProductsScreen::render() {
    const CatalogState& catalog = m_container.read(catalogProvider);

    m_errorStrip->setVisible(catalog.loadError.has_value());
    if (catalog.loadError)
        m_errorStrip->setError(*catalog.loadError);
    // Retry is off during a load, so the strip can't start a second one on top of it.
    m_errorStrip->setRetryEnabled(!catalog.isLoading);

    // Changes the object that the table's columns already point to.
    m_context->categories = catalog.categories;
    m_context->stock = stockSummary();
    m_context->images = m_images;
    m_context->onAction = [this](const Product& product, const QString& action) {
        runAction(product, action);
    };

    // These are positions in catalog.products, not products. With {4, 9, 2} the page's index 1
    // leads to catalog.products.at(9).
    const QList<qsizetype> filtered = filteredPositions(); // shared, not copied
    m_filteredCount = int(filtered.size());
    // Only the page's products are copied out of the catalog.
    m_pageRows = m_list->takePage(
        m_filteredCount,
        [&](int i) -> const Product& { return catalog.products.at(filtered.at(i)); }, productId);

    // Nothing loaded yet, or a store switch emptied the lists until the new store's arrive.
    const ListPageView view = listPageViewFor(catalog.isLoading, catalog.loadError.has_value(),
                                              int(catalog.products.size()), m_filteredCount);
    // Both views are emptied, not just the visible one, so switching the view during a load can't
    // bring old rows back. The checks avoid resetting a view that is empty already.
    if (view == ListPageView::Loading) {
        if (!m_table->rows().isEmpty())
            m_table->setRows({});
        if (!m_grid->cards().isEmpty())
            m_grid->setProducts({}, {}, m_context, {});
    } else if (view == ListPageView::Rows && m_viewMode == ViewMode::List) {
        // The same rows keep their cell widgets; the painted cells read the new context.
        if (m_table->rows() != m_pageRows)
            m_table->setRows(m_pageRows);
        else
            m_table->viewport()->update();
    } else if (view == ListPageView::Rows) {
        // The grid is given its cards at every render, without the comparison made for the table,
        // because the selection is handed over along with them.
        m_grid->setProducts(m_pageRows, selectedIds(), m_context,
                            [this](const Product& p, bool on) { setProductSelected(p.id, on); });
    }
    // Chooses table or grid as the body first; the next call decides whether that body or a
    // loading, error or empty state is seen. The cast gives both branches one pointer type.
    m_frame->showBody(m_viewMode == ViewMode::List ? static_cast<QWidget*>(m_table) : m_grid);
    m_frame->show(view);
    m_list->showOn(m_table, m_frame->pager());

    // An open drawer gets the new categories, products and warehouses as well, so its choices
    // don't lag behind the page.
    if (m_drawer) {
        QList<WarehouseChoice> warehouses = productWarehouseChoices(m_container);
        m_drawer->setSources(catalog.categories, catalog.products, warehouses);
    }
    renderToolbar();
}

// For state changes only. Controls such as sorting call render directly and take effect even
// during an import.
void ProductsScreen::renderUnlessImporting() {
    if (m_importRunning)
        m_renderHeld = true;
    else
        render();
}

// However many state changes arrive during an import, its end brings one render, and none if
// nothing changed. Calling this with false a second time does nothing, because the first call
// cleared m_renderHeld.
void ProductsScreen::holdRendersForImport(bool running) {
    m_importRunning = running;
    if (running || !m_renderHeld)
        return;
    m_renderHeld = false;
    render();
}

// Derives the toolbar from the page's fields and the selection. It runs at the end of render and
// alone when a resize crosses the width limit, so it must not rely on anything render has just
// worked out.
void ProductsScreen::renderToolbar() {
    // Remembered for resizeEvent to compare with.
    m_wideToolbar = isWide();
    m_wideOnly->setVisible(m_wideToolbar);
    m_moreButton->setVisible(!m_wideToolbar);
    m_bulkButtons->setVisible(!selectedIds().isEmpty());
    const QString label = bulkStatusLabel();
    m_bulkStatus->setToolTip(label);
    m_bulkStatus->setAccessibleName(label);
    // The label's first word picks the icon, so bulkStatusLabel remains the one place that decides
    // between the two actions.
    m_bulkStatus->setIcon(AppIcon::named(label.startsWith(QLatin1String("Activate"))
                                             ? QStringLiteral("unarchive")
                                             : QStringLiteral("archive-outlined")));
    m_filterButton->setActiveCount(m_filters.activeCount());
    m_sortBox->setCurrentIndex(m_sortBox->findData(int(m_sort)));
    m_listToggle->setChecked(m_viewMode == ViewMode::List);
    m_gridToggle->setChecked(m_viewMode == ViewMode::Grid);
}

void ProductsScreen::setQuery(const QString& query) {
    showSearchText(m_search, query);
    m_list->replaceQuery(m_query, query);
}

void ProductsScreen::setSortMode(ProductSortMode mode) {
    m_sort = mode;
    // A page number from the old order would point at unrelated products in the new one.
    m_list->resetPage();
    render();
}

// The page number stays, since both views show the same page rows.
void ProductsScreen::setViewMode(ViewMode mode) {
    m_viewMode = mode;
    render();
}

void ProductsScreen::scrollTableToTop() {
    // Leaves the table alone while another view, such as the grid, is showing.
    if (m_frame->views()->currentWidget() == m_table)
        m_table->verticalScrollBar()->setValue(0);
}

// As with sorting, the page is reset first: a narrower filter can leave fewer pages than the
// current number.
void ProductsScreen::applyFilters(const ProductCatalogFilters& filters) {
    m_filters = filters;
    m_list->resetPage();
    render();
}

void ProductsScreen::clearFilters() {
    m_filters = {};
    m_list->resetPage();
    render();
}

void ProductsScreen::openFilterDrawer() {
    // One drawer at a time; a second request while it exists is ignored.
    if (m_drawer)
        return;
    const CatalogState& catalog = m_container.read(catalogProvider);
    m_drawer = new ProductFilterDrawer(
        m_filters, [this](const ProductCatalogFilters& f) { applyFilters(f); },
        [this] { clearFilters(); }, this);
    m_drawer->hide();
    // Filled before it opens, so its choices are there from the start; render keeps them up to
    // date afterwards.
    m_drawer->setSources(catalog.categories, catalog.products,
                         productWarehouseChoices(m_container));
    m_drawer->open(this);
}

// Copies all matches across all pages in the order shown, for the export. render works with
// positions to avoid this copying.
QList<Product> ProductsScreen::filteredProducts() const {
    const QList<Product>& products = m_container.read(catalogProvider).products;
    QList<Product> chosen;
    for (const qsizetype position : filteredPositions())
        chosen.append(products.at(position));
    return chosen;
}

// The one place where search text, filters, sort mode and index come together, so the page and the
// export agree on the products and their order.
const QList<qsizetype>& ProductsScreen::filteredPositions() const {
    return m_matching.matching(m_container.read(catalogProvider).products,
                               ProductListQuery{m_query, m_filters, m_sort, listIndex()});
}

// Gathers the names of active brands and suppliers at the moment of opening; the dialog is not
// told of later changes to these lists. A brand carries a flag, while a supplier's status is text
// and is compared in lower case, so "Active" and "ACTIVE" both count.
void ProductsScreen::openCsvImport() {
    QStringList brands;
    for (const Brand& brand : m_container.read(brandProvider).brands)
        if (brand.isActive)
            brands << brand.name;
    QStringList suppliers;
    for (const Supplier& supplier : m_container.read(procurementProvider).suppliers)
        if (supplier.status.toLower() == QLatin1String("active"))
            suppliers << supplier.name;
    auto* dialog = new ProductCsvImportDialog(m_container, m_container.read(catalogProvider),
                                              brands, suppliers, this);
    connect(dialog, &ProductCsvImportDialog::importRunning, this,
            [this](bool running) { holdRendersForImport(running); });
    // Covers a dialog that closes without announcing the end of its import; otherwise the page
    // would go on holding its renders.
    connect(dialog, &CardDialog::finished, this, [this] { holdRendersForImport(false); });
    dialog->open();
}

// Walks the catalog and not the selection, so the result has the catalog's order, includes
// products hidden by search or filters, and leaves out ids the catalog no longer has.
QList<Product> ProductsScreen::selectedProducts() const {
    QList<Product> chosen;
    if (selectedIds().isEmpty())
        return chosen;
    for (const Product& product : m_container.read(catalogProvider).products) {
        if (selectedIds().contains(product.id))
            chosen.append(product);
    }
    return chosen;
}

// This text is also a decision: the toolbar, the narrow menu and archiveOrActivateSelected test
// whether it starts with "Activate", so rewording it changes what they do. Two archived products
// give "Activate Selected"; one archived and one active give "Archive Selected". The empty check
// is needed because all_of is true for an empty list.
QString ProductsScreen::bulkStatusLabel() const {
    const QList<Product> chosen = selectedProducts();
    const bool allArchived =
        !chosen.isEmpty() && std::all_of(chosen.cbegin(), chosen.cend(), isProductArchived);
    return allArchived ? QStringLiteral("Activate Selected") : QStringLiteral("Archive Selected");
}

// Receives the values from productMenuEntries, from the table as well as the grid. A value it
// doesn't know is ignored.
void ProductsScreen::runAction(const Product& product, const QString& action) {
    if (action == QLatin1String("view")) {
        showDetails(product);
    } else if (action == QLatin1String("edit")) {
        goToLocation(m_container, editPrefix + product.id);
    } else if (action == QLatin1String("duplicate")) {
        duplicateProduct(product);
    } else if (action == QLatin1String("archive")) {
        // "archive" works as a switch: the product's present state decides which way it goes.
        setProductStatus(product, isProductArchived(product) ? QStringLiteral("Active")
                                                             : QStringLiteral("Archived"));
    } else if (action == QLatin1String("delete")) {
        confirmDelete(product);
    } else if (action == QLatin1String("restore")) {
        restoreProduct(product);
    }
}

void ProductsScreen::showDetails(const Product& product) {
    const CatalogState& catalog = m_container.read(catalogProvider);
    // The stock total is taken once, so an open dialog is not given later changes. Its edit
    // callback keeps a copy of the id, because the product reference is good for this call only.
    const double total = stockSummary().totalOf(product.id);
    auto* dialog = new ProductDetailsDialog(
        product, catalog.categories, total,
        [this, id = product.id] { goToLocation(m_container, editPrefix + id); }, this);
    dialog->open();
}

void ProductsScreen::confirmDelete(const Product& product) {
    // Nothing is deleted until the dialog runs the callback, which holds its own copy of the
    // product for that time.
    auto* dialog = new ProductDeleteDialog(
        product, [this, product] { deleteProducts({product}); }, this);
    dialog->open();
}

void ProductsScreen::setProductStatus(const Product& product, const QString& status) {
    // A single product takes the same path as a bulk change. The returned task is dropped; the
    // coroutine goes on and shows its own message.
    updateStatuses({product}, status);
}

void ProductsScreen::archiveOrActivateSelected() {
    // Both the products and the target status come from the selection, so they have to be read
    // before it is cleared; afterwards the list would be empty and the status "Archived".
    const QList<Product> chosen = selectedProducts();
    const QString status = bulkStatusLabel().startsWith(QLatin1String("Activate"))
                               ? QStringLiteral("Active")
                               : QStringLiteral("Archived");
    m_list->clearSelection();
    updateStatuses(chosen, status);
}

void ProductsScreen::deleteSelected() {
    // Taken before clearing, for the same reason as above.
    const QList<Product> chosen = selectedProducts();
    m_list->clearSelection();
    deleteProducts(chosen);
}

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references could point at nothing.
QCoro::Task<> ProductsScreen::updateStatuses(QList<Product> products, QString status) {
    // The page may be closed while the answers are awaited. self turns null then, and nothing of
    // this may be touched after the co_await without checking it.
    QPointer<ProductsScreen> self(this);
    CatalogNotifier& notifier = catalogProvider.notifier(m_container);
    // All sent at once; each row shows its new status until its own answer says otherwise.
    std::vector<QCoro::Task<bool>> writes;
    for (const Product& product : std::as_const(products))
        writes.push_back(notifier.updateProduct(withStatus(product, status)));
    const std::optional<QString> failure = co_await firstWriteFailure(std::move(writes));
    if (!self)
        co_return;
    // One product gives "Desk Lamp marked as Archived.", three give "3 products marked as
    // Archived."
    const QString done = products.size() == 1
                             ? QStringLiteral("%1 marked as %2.").arg(products.first().name, status)
                             : QStringLiteral("%1 products marked as %2.")
                                   .arg(QString::number(products.size()), status);
    reportProductWrites(this, products, failure, QStringLiteral("could not be marked as ") + status,
                        done);
}

QCoro::Task<> ProductsScreen::deleteProducts(QList<Product> products) {
    QPointer<ProductsScreen> self(this);
    CatalogNotifier& notifier = catalogProvider.notifier(m_container);
    // These tasks carry no value, so a failed delete shows itself by an exception alone, unlike
    // the bool of updateStatuses.
    std::vector<QCoro::Task<>> writes;
    for (const Product& product : std::as_const(products)) {
        // A delete from the row menu may concern a selected product; its id would otherwise stay
        // in the selection. After deleteSelected the selection is empty already.
        m_list->deselect(product.id);
        writes.push_back(notifier.deleteProduct(product.id));
    }
    const std::optional<QString> failure = co_await firstWriteFailure(std::move(writes));
    if (!self)
        co_return;
    const QString done = products.size() == 1
                             ? QStringLiteral("%1 deleted.").arg(products.first().name)
                             : QStringLiteral("Selected products deleted.");
    reportProductWrites(this, products, failure, QStringLiteral("could not be deleted"), done);
}

QCoro::Task<> ProductsScreen::duplicateProduct(Product product) {
    QPointer<ProductsScreen> self(this);
    // One reading of the clock supplies both the id and the barcode of the copy.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const Product copy = duplicateOf(product, ms, QDateTime::currentDateTime());
    CatalogNotifier& notifier = catalogProvider.notifier(m_container);
    bool added = false;
    try {
        added = co_await notifier.addProduct(copy);
    } catch (...) {
        // A refusal by the service takes the copy out again; the page says nothing.
        co_return;
    }
    if (!self)
        co_return;
    // Three outcomes are told apart: true is a success, false a copy that was turned down, and an
    // exception has already ended the coroutine above.
    if (added)
        showAppSnackBar(this, QStringLiteral("%1 duplicated as a draft.").arg(product.name));
    else
        showAppSnackBar(this,
                        QStringLiteral("A duplicate SKU prevented this product from being copied."),
                        SnackKind::Error);
}

// Unlike the bulk writes, this handles one product and prefers the service's own sentence about a
// refusal.
QCoro::Task<> ProductsScreen::restoreProduct(Product product) {
    QPointer<ProductsScreen> self(this);
    CatalogNotifier& notifier = catalogProvider.notifier(m_container);
    std::optional<QString> failure;
    try {
        co_await notifier.restoreProduct(product.id);
    } catch (const TransportFailure& error) {
        // Without a readable sentence in the answer, the general one is shown.
        failure = serviceMessageOf(error).value_or(QStringLiteral("Unable to restore product."));
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    // Holding the failure until here lets a single check of self cover both messages.
    if (failure)
        showAppSnackBar(this, *failure, SnackKind::Error);
    else
        showAppSnackBar(this, QStringLiteral("%1 restored from Trash.").arg(product.name));
}

} // namespace kiv
