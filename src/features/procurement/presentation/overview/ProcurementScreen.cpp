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
    return QString::number(value, 'f', 2);
}

QString overviewSupplierName(const QList<Supplier>& suppliers, const QString& id) {
    for (const Supplier& supplier : suppliers) {
        if (supplier.id == id)
            return supplier.name;
    }
    return overview::unknownSupplier;
}

QString overviewProductName(const QList<Product>& products, const QString& id) {
    for (const Product& product : products) {
        if (product.id == id)
            return product.name;
    }
    return overview::unknownProduct;
}

QWidget* overviewOrderItems(const PurchaseOrder& order, const QList<Product>& products,
                            std::function<void()> onReceive) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);
    column->addWidget(styledLabel(overview::itemsHeading, TextRole::TitleSmall, body, 700));
    for (const PurchaseOrderItem& item : order.items) {
        auto* row = new QHBoxLayout;
        auto* name =
            styledLabel(overview::itemName.arg(overviewProductName(products, item.productId),
                                               QString::number(std::llround(item.quantity))),
                        TextRole::BodyMedium, body);
        name->setObjectName(QStringLiteral("orderItemName"));
        auto* amount =
            styledLabel(overview::itemAmount.arg(overviewMoney(item.quantity * item.unitCost),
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
    renderOrders();
    renderSuppliers();
}

void ProcurementScreen::renderOrders() {
    clearLayoutLater(m_orders);
    const ProcurementState& procurement = m_container.read(procurementProvider);
    const QList<Product>& products = m_container.read(catalogProvider).products;
    QWidget* content = m_orders->parentWidget();
    if (procurement.purchaseOrders.isEmpty())
        m_orders->addWidget(overviewEmptyText(overview::ordersEmpty, content));
    for (const PurchaseOrder& order : procurement.purchaseOrders) {
        auto* card = new ExpandableCard(order.orderNumber, content);
        card->setObjectName(overview::orderCard);
        card->setProperty("orderId", order.id);
        if (auto* title = card->findChild<QLabel*>(QStringLiteral("expandableCardTitle")))
            title->setFont(WidgetTheme::font(TextRole::TitleMedium, 700));
        card->addBesideTitle(new StatusChip(order.status, overviewStatusColor(order.status),
                                            StatusChip::Style{.pixelSize = 11}, card));
        auto* total = styledLabel(QStringLiteral("$") + overviewMoney(order.totalAmount()),
                                  TextRole::TitleMedium, card, 700);
        total->setWordWrap(false);
        total->setObjectName(QStringLiteral("orderTotal"));
        card->addTrailing(total);
        card->setSubtitle(overview::supplierLine.arg(
            overviewSupplierName(procurement.suppliers, order.supplierId),
            overviewDateText(order.expectedDelivery)));
        card->setBody(overviewOrderItems(
            order, products, [this] { goToLocation(m_container, overview::ordersPath); }));
        card->setExpanded(m_expanded.contains(order.id));
        connect(card, &ExpandableCard::expandedChanged, this, [this, id = order.id](bool open) {
            if (open)
                m_expanded.insert(id);
            else
                m_expanded.remove(id);
        });
        m_orders->addWidget(card);
    }
    m_orders->addStretch(1);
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
