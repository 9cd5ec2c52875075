/*
 * Builds and refills the cards for purchase orders and suppliers. A card is reused: showOrder and
 * showSupplier write new data into existing widgets and return early when that data is already on
 * display. An order's items are a separate body, built by showItems from the order that showOrder
 * stored, so showOrder has to run first. That body carries the number of the catalog its product
 * names came from, which decides whether it still holds when the catalog changes. Showing a
 * different order drops the body.
 */
#include "features/procurement/presentation/overview/OverviewCards.h"

#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/CardColumn.h"
#include "core/widgets/OneLineLabel.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/WidgetTheme.h"
#include "features/procurement/presentation/overview/ProcurementOverviewTexts.h"
#include "features/procurement/presentation/overview/PurchaseOrderDraft.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace kiv {

namespace overview = procurement_overview;

namespace {

const QColor overviewReceiveGreen(0x10, 0xB9, 0x81);
const QColor overviewRatingAmber(0xF5, 0x9E, 0x0B);

// Lays out one row per item and, for a sent order, the receive button. The returned widget has no
// parent yet; the caller passes it on through setBody. Product names are read once here, so a
// later rename shows only after the body is built again.
QWidget* overviewOrderItems(const PurchaseOrder& order, const FirstNamesById& productNames,
                            std::function<void()> onReceive) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);
    column->addWidget(styledLabel(overview::itemsHeading, TextRole::TitleSmall, body, 700));
    for (const PurchaseOrderItem& item : order.items) {
        auto* row = new QHBoxLayout;
        // llround shows the quantity as a whole number, halves away from zero: 2.5 reads 3. An id
        // missing from the names gets the unknown product text.
        auto* name = styledLabel(
            overview::itemName.arg(productNames.value(item.productId, overview::unknownProduct),
                                   QString::number(std::llround(item.quantity))),
            TextRole::BodyMedium, body);
        name->setObjectName(QStringLiteral("orderItemName"));
        // The line total is multiplied as Money from the unrounded quantity, then written next to
        // the unit cost.
        auto* amount = styledLabel(
            overview::itemAmount.arg(
                (Money::fromDouble(item.quantity) * Money::fromDouble(item.unitCost)).centsText(),
                moneyText(item.unitCost)),
            TextRole::BodyMedium, body);
        amount->setWordWrap(false);
        row->addWidget(name, 1);
        row->addWidget(amount, 0, Qt::AlignRight);
        column->addLayout(row);
    }
    // The comparison is exact and case-sensitive. For any other status no button is built and
    // onReceive is dropped unused.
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

} // namespace

OverviewOrderCard::OverviewOrderCard(QWidget* parent)
    : ExpandableCard(QString(), parent) {
    setObjectName(overview::orderCard);
    // The title label belongs to the base class and is found by its object name; if that name
    // changes, the title silently keeps its default font.
    if (auto* title = findChild<QLabel*>(QStringLiteral("expandableCardTitle"))) {
        title->setFont(WidgetTheme::font(TextRole::TitleMedium, 700));
        setTextWeight(title, 700);
    }
    m_chip = new StatusChip(QString(), QColor(), StatusChip::Style{.pixelSize = 11}, header());
    addBesideTitle(m_chip);
    m_total = new OneLineLabel(QString(), header());
    setTextRole(m_total, TextRole::TitleMedium);
    m_total->setFont(WidgetTheme::font(TextRole::TitleMedium, 700));
    setTextWeight(m_total, 700);
    m_total->setObjectName(QStringLiteral("orderTotal"));
    addTrailing(m_total);
}

bool OverviewOrderCard::showOrder(const PurchaseOrder& order, const QString& supplierName) {
    // m_shown covers the first call: without it, a default-constructed order with an empty
    // supplier name would equal the initial members and never be drawn.
    if (m_shown && m_supplierName == supplierName && m_order == order)
        return false;
    m_shown = true;
    m_order = order;
    m_supplierName = supplierName;
    setProperty("orderId", order.id);
    setTitle(order.orderNumber);
    m_chip->setStatus(order.status, overviewStatusColor(order.status));
    m_total->setText(QStringLiteral("$") + order.totalAmount().centsText());
    setSubtitle(overview::supplierLine.arg(supplierName, overviewDateText(order.expectedDelivery)));
    // The old rows and the button's callback belong to the previous order, so they go even when
    // only the supplier name changed. The caller has to call showItems again for an open card.
    dropItems();
    return true;
}

// Works from m_order, so the items are those of the order last passed to showOrder. The stamp is
// what hasItemsOf compares later.
void OverviewOrderCard::showItems(const FirstNamesById& productNames, quint64 productsShown,
                                  std::function<void()> onReceive) {
    setBody(overviewOrderItems(m_order, productNames, std::move(onReceive)));
    m_hasItems = true;
    m_productsShown = productsShown;
}

void OverviewOrderCard::keepItems(quint64 productsShown, const QSet<QString>& renamed) {
    // renamed covers just the step from the previous catalog. Items stamped 4 can move to 5, but
    // items stamped 3 may have missed a rename in between and keep their old stamp.
    if (!m_hasItems || m_productsShown + 1 != productsShown)
        return;
    // One renamed product is enough to leave the stamp behind, after which
    // hasItemsOf(productsShown) is false and the caller can tell that the rows need building
    // again.
    for (const PurchaseOrderItem& item : std::as_const(m_order.items))
        if (renamed.contains(item.productId))
            return;
    m_productsShown = productsShown;
}

void OverviewOrderCard::dropItems() {
    // Without items there is no body to take away, so setBody is left alone.
    if (!m_hasItems)
        return;
    m_hasItems = false;
    setBody(nullptr);
}

OverviewSupplierCard::OverviewSupplierCard(QWidget* parent)
    : QFrame(parent) {
    setObjectName(overview::supplierCard);
    setProperty("card", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    const WidgetTheme theme = WidgetTheme::of(parent);
    auto* icon = new QLabel(this);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    // The pixmap is drawn once for the parent's pixel ratio, or 1.0 without a parent, and in the
    // theme colour read at construction.
    icon->setPixmap(AppIcon::tinted(AppIcon::named(QStringLiteral("store")), QSize(22, 22),
                                    theme.primary, parent ? parent->devicePixelRatioF() : 1.0));
    // A radius of 22 on the 44 pixel label makes a full circle. HexArgb is needed to keep the 10%
    // alpha; the default colour name leaves it out and the disc would be solid.
    icon->setStyleSheet(
        QStringLiteral("background-color: %1; border-radius: 22px;")
            .arg(WidgetTheme::withAlpha(theme.primary, 0.10).name(QColor::HexArgb)));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_name = styledLabel(QString(), TextRole::TitleMedium, this, 700);
    m_name->setObjectName(QStringLiteral("supplierName"));
    column->addWidget(m_name);
    m_contact = styledLabel(QString(), TextRole::BodySmall, this);
    column->addWidget(m_contact);
    m_address = styledLabel(QString(), TextRole::BodySmall, this);
    column->addWidget(m_address);
    row->addLayout(column, 1);
    m_rating = new StatusChip(QString(), overviewRatingAmber, this);
    m_rating->setObjectName(QStringLiteral("supplierRating"));
    row->addWidget(m_rating, 0, Qt::AlignTop);
}

void OverviewSupplierCard::showSupplier(const Supplier& supplier) {
    // As with the order card, m_shown makes sure the first supplier is drawn even if it equals a
    // default-constructed one.
    if (m_shown && m_supplier == supplier)
        return;
    m_shown = true;
    m_supplier = supplier;
    m_id = supplier.id;
    m_name->setText(supplier.name);
    m_contact->setText(overview::contactLine.arg(supplierContactText(supplier)));
    m_address->setText(overview::addressLine.arg(supplier.address));
    m_rating->setStatus(QStringLiteral("★ ") + decimalText(supplier.rating), overviewRatingAmber);
}

} // namespace kiv
