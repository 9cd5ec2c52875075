#include "features/procurement/presentation/overview/ProcurementScreen.h"

#include "core/api/StoreBoundForm.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/CardColumn.h"
#include "core/widgets/ExpandableCard.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/presentation/FirstNames.h"
#include "features/procurement/presentation/overview/ProcurementOverviewTexts.h"
#include "features/procurement/presentation/overview/PurchaseOrderDraft.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kiv {

namespace overview = procurement_overview;

namespace {

const QColor overviewReceiveGreen(0x10, 0xB9, 0x81);
const QColor overviewRatingAmber(0xF5, 0x9E, 0x0B);

QString overviewMoney(double value) {
    return moneyText(value);
}

QWidget* overviewOrderItems(const PurchaseOrder& order, const QHash<QString, QString>& productNames,
                            std::function<void()> onReceive) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);
    column->addWidget(styledLabel(overview::itemsHeading, TextRole::TitleSmall, body, 700));
    for (const PurchaseOrderItem& item : order.items) {
        auto* row = new QHBoxLayout;
        auto* name = styledLabel(
            overview::itemName.arg(productNames.value(item.productId, overview::unknownProduct),
                                   QString::number(std::llround(item.quantity))),
            TextRole::BodyMedium, body);
        name->setObjectName(QStringLiteral("orderItemName"));
        auto* amount = styledLabel(
            overview::itemAmount.arg(
                (Money::fromDouble(item.quantity) * Money::fromDouble(item.unitCost)).centsText(),
                overviewMoney(item.unitCost)),
            TextRole::BodyMedium, body);
        amount->setWordWrap(false);
        row->addWidget(name, 1);
        row->addWidget(amount, 0, Qt::AlignRight);
        column->addLayout(row);
    }
    if (order.status == QLatin1String("Sent")) {
        auto* receive = new AppButton(overview::receiveStock, std::move(onReceive),
                                      AppButtonVariant::Primary, AppButtonSize::Small, body);
        receive->setObjectName(overview::receiveButton);
        receive->setIcon(AppIcon::named(QStringLiteral("download")));
        receive->setAccentColor(overviewReceiveGreen);
        column->addWidget(receive, 0, Qt::AlignRight);
    }
    return body;
}

QWidget* overviewSupplierCard(const Supplier& supplier, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(overview::supplierCard);
    card->setProperty("card", true);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    const WidgetTheme theme = WidgetTheme::of(parent);
    auto* icon = new QLabel(card);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AppIcon::tinted(AppIcon::named(QStringLiteral("store")), QSize(22, 22),
                                    theme.primary, parent->devicePixelRatioF()));
    icon->setStyleSheet(
        QStringLiteral("background-color: %1; border-radius: 22px;")
            .arg(WidgetTheme::withAlpha(theme.primary, 0.10).name(QColor::HexArgb)));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* name = styledLabel(supplier.name, TextRole::TitleMedium, card, 700);
    name->setObjectName(QStringLiteral("supplierName"));
    column->addWidget(name);
    column->addWidget(styledLabel(overview::contactLine.arg(supplierContactText(supplier)),
                                  TextRole::BodySmall, card));
    column->addWidget(
        styledLabel(overview::addressLine.arg(supplier.address), TextRole::BodySmall, card));
    row->addLayout(column, 1);
    auto* rating = new StatusChip(QStringLiteral("★ ") + decimalText(supplier.rating),
                                  overviewRatingAmber, card);
    rating->setObjectName(QStringLiteral("supplierRating"));
    row->addWidget(rating, 0, Qt::AlignTop);
    return card;
}

QLabel* overviewEmptyText(const QString& text, QWidget* parent) {
    auto* label = styledLabel(text, TextRole::BodyMedium, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("procurementEmpty"));
    return label;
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

    m_tabs = new IconTabBar(this);
    m_tabs->setObjectName(overview::tabs);
    m_tabs->addTab(QStringLiteral("receipt-long"), overview::ordersTab, overview::ordersTabButton);
    m_tabs->addTab(QStringLiteral("store"), overview::suppliersTab, overview::suppliersTabButton);
    column->addWidget(m_tabs);
    auto* stack = new QStackedWidget(this);
    m_orders = addCardColumn(stack, overview::orderList);
    m_ordersEmpty = overviewEmptyText(overview::ordersEmpty, m_orders->parentWidget());
    m_ordersEmpty->hide();
    m_orders->addWidget(m_ordersEmpty);
    m_orders->addStretch(1);
    m_suppliers = addCardColumn(stack, overview::supplierList);
    m_tabs->bindStack(stack);
    m_tabs->setCurrentIndex(0);
    column->addWidget(stack, 1);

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
    // Loading flags and messages are not shown here: only a changed list redraws.
    const bool ordersChanged =
        !m_rendered || !m_shownOrders.isSharedWith(procurement.purchaseOrders);
    const bool suppliersChanged =
        !m_rendered || !m_shownSuppliers.isSharedWith(procurement.suppliers);
    const bool productsChanged = !m_rendered || !m_shownProducts.isSharedWith(products);
    m_rendered = true;
    if (suppliersChanged) {
        m_shownSuppliers = procurement.suppliers;
        m_supplierNames = firstNamesById(m_shownSuppliers);
        renderSuppliers();
    }
    if (productsChanged) {
        m_shownProducts = products;
        m_productNames = firstNamesById(m_shownProducts);
        // Items already laid out name the products again: at once when open, else when opened.
        for (OrderCard& shown : m_cards) {
            if (!shown.hasItems)
                continue;
            shown.hasItems = false;
            if (shown.card->isExpanded())
                showItems(shown);
            else
                shown.card->setBody(nullptr);
        }
    }
    if (!ordersChanged && !suppliersChanged)
        return;
    m_shownOrders = procurement.purchaseOrders;
    QSet<QString> ids;
    ids.reserve(m_shownOrders.size());
    for (const PurchaseOrder& order : std::as_const(m_shownOrders))
        ids.insert(order.id);
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        retireWidget(it->card);
        it = m_cards.erase(it);
    }
    m_ordersEmpty->setVisible(m_shownOrders.isEmpty());
    placeOrders();
}

void ProcurementScreen::placeOrders() {
    for (const PurchaseOrder& order : std::as_const(m_shownOrders)) {
        if (m_placed.contains(order.id))
            continue; // the same id twice: one card
        const QString supplierName =
            m_supplierNames.value(order.supplierId, overview::unknownSupplier);
        OrderCard shown = m_cards.take(order.id);
        if (shown.card && (shown.supplierName != supplierName || !(shown.order == order))) {
            retireWidget(shown.card);
            shown = {};
        }
        const bool made = !shown.card;
        if (made)
            shown = OrderCard{makeOrderCard(order, supplierName), order, supplierName, false};
        const int at = 1 + int(m_placed.size()); // after the empty text
        QLayoutItem* item = m_orders->itemAt(at);
        if (!item || item->widget() != shown.card) {
            m_orders->removeWidget(shown.card);
            m_orders->insertWidget(at, shown.card);
        }
        ExpandableCard* card = shown.card;
        m_placed.insert(order.id, std::move(shown));
        if (made && m_expanded.contains(order.id))
            card->setExpanded(true);
    }
    for (const OrderCard& gone : std::as_const(m_cards))
        retireWidget(gone.card);
    m_cards = std::move(m_placed);
    m_placed.clear();
}

ExpandableCard* ProcurementScreen::makeOrderCard(const PurchaseOrder& order,
                                                 const QString& supplierName) {
    auto* card = new ExpandableCard(order.orderNumber, m_orders->parentWidget());
    card->setObjectName(overview::orderCard);
    card->setProperty("orderId", order.id);
    if (auto* title = card->findChild<QLabel*>(QStringLiteral("expandableCardTitle")))
        title->setFont(WidgetTheme::font(TextRole::TitleMedium, 700));
    card->addBesideTitle(new StatusChip(order.status, overviewStatusColor(order.status),
                                        StatusChip::Style{.pixelSize = 11}, card));
    auto* total = styledLabel(QStringLiteral("$") + order.totalAmount().centsText(),
                              TextRole::TitleMedium, card, 700);
    total->setWordWrap(false);
    total->setObjectName(QStringLiteral("orderTotal"));
    card->addTrailing(total);
    card->setSubtitle(
        overview::supplierLine.arg(supplierName, overviewDateText(order.expectedDelivery)));
    connect(card, &ExpandableCard::expandedChanged, this, [this, card, id = order.id](bool open) {
        if (!open) {
            m_expanded.remove(id);
            return;
        }
        m_expanded.insert(id);
        for (QHash<QString, OrderCard>* cards : {&m_placed, &m_cards}) {
            const auto shown = cards->find(id);
            if (shown != cards->end() && shown->card == card) {
                if (!shown->hasItems)
                    showItems(*shown);
                return;
            }
        }
    });
    return card;
}

void ProcurementScreen::showItems(OrderCard& shown) {
    shown.card->setBody(overviewOrderItems(
        shown.order, m_productNames, [this] { goToLocation(m_container, overview::ordersPath); }));
    shown.hasItems = true;
}

void ProcurementScreen::renderSuppliers() {
    clearLayoutLater(m_suppliers);
    const QList<Supplier>& suppliers = m_container.read(procurementProvider).suppliers;
    QWidget* content = m_suppliers->parentWidget();
    if (suppliers.isEmpty())
        m_suppliers->addWidget(overviewEmptyText(overview::suppliersEmpty, content));
    for (const Supplier& supplier : suppliers)
        m_suppliers->addWidget(overviewSupplierCard(supplier, content));
    m_suppliers->addStretch(1);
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
