#pragma once

#include "core/widgets/ExpandableCard.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/Supplier.h"
#include "features/procurement/presentation/FirstNames.h"

#include <QFrame>
#include <QSet>
#include <QString>

#include <functional>

class QLabel;

namespace kiv {

class StatusChip;

// A purchase order's card of the overview; the list hands it from order to order as it
// scrolls. Its items are laid out when it is first opened for an order.
class OverviewOrderCard : public ExpandableCard {
    Q_OBJECT
public:
    explicit OverviewOrderCard(QWidget* parent = nullptr);

    // Shows order; false when it showed that order with that supplier name already.
    bool showOrder(const PurchaseOrder& order, const QString& supplierName);
    const PurchaseOrder& order() const { return m_order; }

    // The items laid out with the names of the catalog's showing productsShown.
    void showItems(const FirstNamesById& productNames, quint64 productsShown,
                   std::function<void()> onReceive);
    void dropItems();
    bool hasItemsOf(quint64 productsShown) const {
        return m_hasItems && m_productsShown == productsShown;
    }
    // Items laid out for the catalog before, none of whose products changed name since, hold
    // for the catalog productsShown.
    void keepItems(quint64 productsShown, const QSet<QString>& renamed);

private:
    StatusChip* m_chip;
    QLabel* m_total;
    PurchaseOrder m_order;
    QString m_supplierName;
    bool m_shown = false;
    bool m_hasItems = false;
    quint64 m_productsShown = 0;
};

// A supplier's card of the directory, shown again for another supplier as the list scrolls.
class OverviewSupplierCard : public QFrame {
    Q_OBJECT
public:
    explicit OverviewSupplierCard(QWidget* parent = nullptr);

    void showSupplier(const Supplier& supplier);
    const QString& supplierId() const { return m_id; }

private:
    QLabel* m_name;
    QLabel* m_contact;
    QLabel* m_address;
    StatusChip* m_rating;
    QString m_id;
    Supplier m_supplier;
    bool m_shown = false;
};

} // namespace kiv
