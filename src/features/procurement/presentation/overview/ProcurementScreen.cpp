#include "features/procurement/presentation/overview/ProcurementScreen.h"

#include "core/api/StoreBoundForm.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/CardColumn.h"
#include "core/widgets/ExpandableCard.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/VirtualCardList.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/presentation/FirstNames.h"
#include "features/procurement/presentation/overview/OverviewCards.h"
#include "features/procurement/presentation/overview/ProcurementOverviewTexts.h"
#include "features/procurement/presentation/overview/PurchaseOrderDraft.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace kiv {

namespace overview = procurement_overview;

namespace {

// Product names filled in one turn of the event loop while idle: about half a millisecond.
constexpr qsizetype productNamesPerTurn = 1000;

QLabel* overviewEmptyText(const QString& text, QWidget* parent) {
    auto* label = styledLabel(text, TextRole::BodyMedium, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("procurementEmpty"));
    label->setContentsMargins(0, 12, 0, 0);
    label->hide();
    return label;
}

// The ids of orders, made once for the list shown last: a page built again over the state it
// showed before hands its card list the very same ids, whose index the list keeps, and reads
// none of the orders, which sit cold in memory by then.
QStringList overviewOrderIds(const QList<PurchaseOrder>& orders) {
    // Only a long list is worth keeping; a short one (while loading, say) leaves it be.
    constexpr qsizetype longList = 1000;
    static QList<PurchaseOrder> lastOrders;
    static QStringList lastIds;
    if (orders.size() >= longList && lastOrders.isSharedWith(orders) &&
        lastIds.size() == orders.size())
        return lastIds;
    QStringList ids;
    ids.reserve(orders.size());
    for (const PurchaseOrder& order : orders)
        ids.append(order.id);
    if (orders.size() >= longList) {
        // The list kept before may be the last to hold its orders: they are freed in a turn of
        // their own (a timer's, after the frame's posted work), not in this list's frame.
        QTimer::singleShot(
            1, qApp,
            [orders = std::exchange(lastOrders, orders), ids = std::exchange(lastIds, ids)] {});
    }
    return ids;
}

// A tab of the page: the empty text above a card list.
VirtualCardList* overviewCardList(QStackedWidget* stack, const QString& objectName, QLabel* empty,
                                  VirtualCardList::Make make, VirtualCardList::Show show) {
    auto* page = new QWidget(stack);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    empty->setParent(page);
    column->addWidget(empty);
    auto* list = new VirtualCardList(std::move(make), std::move(show), page);
    list->setObjectName(objectName);
    column->addWidget(list, 1);
    stack->addWidget(page);
    return list;
}

// An order's card, closed, then one opened on its items (with the receive button of a sent
// one), and a supplier, for the lists' warm-up: a step each.
QWidget* sampleClosedOrder(QWidget* parent) {
    auto* card = new OverviewOrderCard(parent);
    card->showOrder(PurchaseOrder{.id = QStringLiteral("po-sample"),
                                  .orderNumber = QStringLiteral("PO-2026-00000"),
                                  .status = QStringLiteral("Draft"),
                                  .expectedDelivery = QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                  .currencyCode = QStringLiteral("USD")},
                    QStringLiteral("Supplier"));
    return card;
}

QWidget* sampleOrder(QWidget* parent) {
    PurchaseOrder order{.id = QStringLiteral("po-sample"),
                        .orderNumber = QStringLiteral("PO-2026-00000"),
                        .status = QStringLiteral("Sent"),
                        .expectedDelivery = QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                        .currencyCode = QStringLiteral("USD")};
    for (int line = 0; line < 3; ++line)
        order.items.append(PurchaseOrderItem{
            .id = QString::number(line), .quantity = 10.0 + line, .unitCost = 2.5 + line});
    auto* card = new OverviewOrderCard(parent);
    card->showOrder(order, QStringLiteral("Supplier"));
    card->showItems(FirstNamesById(), 0, [] {});
    card->setExpanded(true);
    return card;
}

QWidget* sampleSupplier(QWidget* parent) {
    auto* card = new OverviewSupplierCard(parent);
    card->showSupplier(Supplier{.id = QStringLiteral("sup-sample"),
                                .name = QStringLiteral("Supplier"),
                                .contactName = QStringLiteral("Contact"),
                                .email = QStringLiteral("contact@example.com"),
                                .address = QStringLiteral("1 Harbour Road"),
                                .rating = 4.5});
    return card;
}

} // namespace

ProcurementScreen::ProcurementScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(overview::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(12);
    auto* add = addButton(
        overview::newOrder, overview::newOrderButton, [this] { showCreateOrderDialog(); }, this);
    addPageHeader(column, this, overview::title, overview::subtitle, add);
    // One strip for both lists, above the tabs: the orders name their suppliers, so a failed
    // supplier list matters on either tab.
    m_loading = thinLoadingBar(overview::loading, this);
    column->addWidget(m_loading);
    m_loadError = new LoadErrorStrip(
        overview::loadFailed,
        [this] {
            // Whichever of the two failed loads again.
            // Read before either starts: a started load replaces the state.
            const ProcurementState& procurement = m_container.read(procurementProvider);
            const bool orders = procurement.purchaseOrdersError.has_value();
            const bool suppliers = procurement.suppliersError.has_value();
            ProcurementNotifier& notifier = procurementProvider.notifier(m_container);
            if (orders)
                notifier.refreshPurchaseOrders();
            if (suppliers)
                notifier.refreshSuppliers();
        },
        this);
    m_loadError->setObjectName(overview::loadError);
    column->addWidget(m_loadError);

    m_tabs = new IconTabBar(this);
    m_tabs->setObjectName(overview::tabs);
    m_tabs->addTab(QStringLiteral("receipt-long"), overview::ordersTab, overview::ordersTabButton);
    m_tabs->addTab(QStringLiteral("store"), overview::suppliersTab, overview::suppliersTabButton);
    column->addWidget(m_tabs);
    auto* stack = new QStackedWidget(this);
    m_ordersEmpty = overviewEmptyText(overview::ordersEmpty, this);
    m_orders = overviewCardList(
        stack, overview::orderList, m_ordersEmpty,
        [this](int, QWidget* parent) { return makeOrderCard(parent); },
        [this](QWidget* card, int index) {
            showOrder(static_cast<OverviewOrderCard*>(card), index);
        });
    m_suppliersEmpty = overviewEmptyText(overview::suppliersEmpty, this);
    m_suppliers = overviewCardList(
        stack, overview::supplierList, m_suppliersEmpty,
        [](int, QWidget* parent) { return new OverviewSupplierCard(parent); },
        [this](QWidget* card, int index) {
            static_cast<OverviewSupplierCard*>(card)->showSupplier(m_shownSuppliers.at(index));
        });
    m_tabs->bindStack(stack);
    m_tabs->setCurrentIndex(0);
    column->addWidget(stack, 1);
    // The first lists to arrive would otherwise pay for the cards' first build, for making and
    // styling the order cards of their first screen, and the first card opened for the product
    // names of a catalog at hand: a step each.
    QList<std::function<void()>> warmUp = m_orders->warmUpSteps({sampleClosedOrder, sampleOrder});
    warmUp += m_suppliers->warmUpSteps({sampleSupplier});
    warmUp += m_orders->spareCardSteps([this](QWidget* parent) { return makeOrderCard(parent); });
    warmUp.append([this] {
        if (!m_shownProducts.isEmpty())
            fillProductNames(productNamesPerTurn);
    });
    kiv::warmUpWhenIdle(this, std::move(warmUp));

    container.listen(procurementProvider, this, [this] { render(); });
    container.listen(catalogProvider, this, [this] { render(); });
    render();
}

ProcurementScreen::~ProcurementScreen() {
    // The dialog is drawn over the window, not inside the page: it goes with the page.
    if (m_dialog)
        m_dialog->finish(false);
}

FieldDialog* ProcurementScreen::draftDialog() const {
    return m_dialog;
}

void ProcurementScreen::render() {
    const ProcurementState& procurement = m_container.read(procurementProvider);
    const QList<Product>& products = m_container.read(catalogProvider).products;
    // Only a changed list redraws; the notices and the empty words follow every state.
    const bool ordersChanged =
        !m_rendered || !m_shownOrders.isSharedWith(procurement.purchaseOrders);
    const bool suppliersChanged =
        !m_rendered || !m_shownSuppliers.isSharedWith(procurement.suppliers);
    const bool productsChanged = !m_rendered || !m_shownProducts.isSharedWith(products);
    m_rendered = true;
    bool renamed = false;
    if (productsChanged) {
        m_shownProducts = products;
        // A catalog that names its products as the last one did redraws nothing. Until items
        // are laid out, no text names a product: the table waits for them.
        if (m_productNamesKept) {
            m_renamedProducts = m_productNames.update(m_shownProducts);
            renamed = !m_renamedProducts.isEmpty();
            if (renamed)
                ++m_productsShown;
        }
    }
    QStringList supplierIds;
    if (suppliersChanged) {
        m_shownSuppliers = procurement.suppliers;
        m_supplierNames = firstNamesById(m_shownSuppliers);
        supplierIds.reserve(m_shownSuppliers.size());
        for (const Supplier& supplier : std::as_const(m_shownSuppliers))
            supplierIds.append(supplier.id);
    }
    QStringList orderIds;
    if (ordersChanged) {
        m_shownOrders = procurement.purchaseOrders;
        orderIds = overviewOrderIds(m_shownOrders);
    }
    // A list that is loading or failed may well hold rows: no words say it is empty.
    const bool ordersUnknown =
        procurement.isLoadingPurchaseOrders || procurement.purchaseOrdersError.has_value();
    const bool suppliersUnknown =
        procurement.isLoadingSuppliers || procurement.suppliersError.has_value();
    m_ordersEmpty->setVisible(m_shownOrders.isEmpty() && !ordersUnknown);
    m_suppliersEmpty->setVisible(m_shownSuppliers.isEmpty() && !suppliersUnknown);
    showLoadNotices(m_loading, m_loadError,
                    procurement.isLoadingPurchaseOrders || procurement.isLoadingSuppliers,
                    procurement.purchaseOrdersError ? procurement.purchaseOrdersError
                                                    : procurement.suppliersError);
    // The notices and words above the cards come and go before the lists take their items, and
    // a page on screen is laid out for them now: the cards are placed in the height they keep,
    // not placed again when the page's layout request is delivered. A page not shown yet is
    // laid out when it is.
    if (QLayout* column = layout(); column && isVisible())
        column->activate();
    if (suppliersChanged)
        m_suppliers->setKeys(supplierIds);
    if (ordersChanged)
        m_orders->setKeys(orderIds);
    else if (suppliersChanged || renamed)
        m_orders->showAgain();
}

OverviewOrderCard* ProcurementScreen::makeOrderCard(QWidget* parent) {
    auto* card = new OverviewOrderCard(parent);
    connect(card, &ExpandableCard::expandedChanged, this, [this, card](bool open) {
        if (m_showingOrder)
            return;
        const QString& id = card->order().id;
        if (!open) {
            m_expanded.remove(id);
            return;
        }
        m_expanded.insert(id);
        if (!card->hasItemsOf(m_productsShown))
            showItems(card);
    });
    return card;
}

void ProcurementScreen::showOrder(OverviewOrderCard* card, int index) {
    const PurchaseOrder& order = m_shownOrders.at(index);
    card->showOrder(order, m_supplierNames.value(order.supplierId, overview::unknownSupplier));
    const bool open = m_expanded.contains(order.id);
    {
        const QScopedValueRollback showing(m_showingOrder, true);
        card->setExpanded(open);
    }
    // Items already laid out name the products again: at once when open, else when opened.
    card->keepItems(m_productsShown, m_renamedProducts);
    if (open && !card->hasItemsOf(m_productsShown))
        showItems(card);
    else if (!open && !card->hasItemsOf(m_productsShown))
        card->dropItems();
}

void ProcurementScreen::keepProductNames() {
    // The rest of a catalog filled in part, or the whole of one come since.
    fillProductNames(m_shownProducts.size());
}

void ProcurementScreen::fillProductNames(qsizetype most) {
    if (m_productNamesKept)
        return;
    if (!m_fillingProducts.isSharedWith(m_shownProducts)) {
        m_fillingProducts = m_shownProducts;
        m_productNamesFilled = 0;
    }
    m_productNamesFilled = m_productNames.resetPart(m_fillingProducts, m_productNamesFilled, most);
    if (m_productNamesFilled < m_fillingProducts.size()) {
        QTimer::singleShot(0, this, [this] { fillProductNames(productNamesPerTurn); });
        return;
    }
    m_productNamesKept = true;
    m_fillingProducts = {};
}

void ProcurementScreen::showItems(OverviewOrderCard* card) {
    keepProductNames();
    card->showItems(m_productNames, m_productsShown,
                    [this] { goToLocation(m_container, overview::ordersPath); });
}

void ProcurementScreen::showCreateOrderDialog() {
    if (m_dialog)
        return;
    // Read once: the dialog offers what was loaded when it opened.
    const QList<Supplier> suppliers = m_container.read(procurementProvider).suppliers;
    const QList<Product> products = m_container.read(catalogProvider).products;
    auto* dialog = new FieldDialog(this, overview::dialogTitle, overview::generate, 400);
    m_dialog = dialog;
    dialog->confirmButton()->setObjectName(QStringLiteral("generatePurchaseOrderButton"));

    auto* supplier = new AppComboBox;
    supplier->setObjectName(overview::supplierField);
    for (const Supplier& entry : suppliers)
        supplier->addItem(entry.name, entry.id);
    auto* product = new AppComboBox;
    product->setObjectName(overview::productField);
    for (const Product& entry : products)
        product->addItem(entry.name, entry.id);
    const auto chosen = [](const AppComboBox* box) {
        return box->currentIndex() < 0 ? QString() : box->currentData().toString();
    };
    dialog->addField(
        overview::supplierLabel, supplier, &AppComboBox::currentIndexChanged,
        [supplier] { return supplier->currentIndex() < 0 ? overview::required : QString(); });
    dialog->addField(overview::productLabel, product, &AppComboBox::currentIndexChanged, [product] {
        return product->currentIndex() < 0 ? overview::required : QString();
    });
    QLineEdit* quantity =
        dialog->addTextField(overview::quantityLabel, overview::quantityField, draftAmountError);
    QLineEdit* cost =
        dialog->addTextField(overview::costLabel, overview::costField, draftAmountError);
    quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cost->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (suppliers.isEmpty() || products.isEmpty()) {
        auto* note = styledLabel(overview::nothingToOrder, TextRole::BodySmall, nullptr);
        note->setObjectName(QStringLiteral("draftNothingToOrder"));
        dialog->addContent(note);
    }
    connect(product, &AppComboBox::activated, dialog, [product, cost, products](int index) {
        if (index >= 0 && index < products.size() &&
            products.at(index).id == product->itemData(index).toString())
            cost->setText(decimalText(products.at(index).cost));
    });

    QPointer<ProcurementScreen> page(this);
    state::ProviderContainer* container = &m_container;
    const StoreBoundForm store(m_container);
    dialog->setRequest([=]() -> QCoro::Task<std::optional<QString>> {
        // A dialog opened under another store writes nothing and keeps what was typed.
        if (const std::optional<QString> refusal = store.refusal())
            co_return *refusal;
        const int supplierIndex = supplier->currentIndex();
        const PurchaseOrderDraftInput input{
            .supplier = supplierIndex >= 0 ? suppliers.value(supplierIndex) : Supplier{},
            .productId = chosen(product),
            .quantityText = quantity->text(),
            .unitCostText = cost->text()};
        const std::optional<PurchaseOrder> order =
            draftPurchaseOrder(input, QDateTime::currentDateTime());
        if (!order)
            co_return overview::notCreated;
        const bool created =
            co_await procurementProvider.notifier(*container).createPurchaseOrderRemote(*order);
        if (!created)
            co_return overview::notCreated;
        if (page)
            showAppSnackBar(page, overview::created.arg(order->orderNumber));
        co_return std::nullopt;
    });
    dialog->open();
}

} // namespace kiv
