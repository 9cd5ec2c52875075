#pragma once

#include "features/catalog/domain/Product.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/Supplier.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

class ExpandableCard;
class FieldDialog;
class IconTabBar;

// The procurement overview: the store's purchase orders as cards that expand to their items,
// the supplier directory, and a short dialog that drafts a purchase order of one product.
// Cards are kept by order id and only those whose order or supplier changed are made again;
// an order's items are laid out when its card is first opened.
class ProcurementScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProcurementScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~ProcurementScreen() override;

    IconTabBar* tabs() const { return m_tabs; }
    FieldDialog* draftDialog() const;

    void showCreateOrderDialog();

private:
    struct OrderCard {
        ExpandableCard* card = nullptr;
        PurchaseOrder order;
        QString supplierName;
        bool hasItems = false; // the body is laid out
    };

    void render();
    void placeOrders();
    ExpandableCard* makeOrderCard(const PurchaseOrder& order, const QString& supplierName);
    void showItems(OrderCard& shown);
    void renderSuppliers();

    state::ProviderContainer& m_container;
    IconTabBar* m_tabs = nullptr;
    QVBoxLayout* m_orders = nullptr;
    QLabel* m_ordersEmpty = nullptr;
    QVBoxLayout* m_suppliers = nullptr;
    QSet<QString> m_expanded; // order ids whose card is open, kept across rebuilds
    QPointer<FieldDialog> m_dialog;

    // The lists last shown (copies, so a list changed in place is told apart).
    bool m_rendered = false;
    QList<PurchaseOrder> m_shownOrders;
    QList<Supplier> m_shownSuppliers;
    QList<Product> m_shownProducts;
    QHash<QString, QString> m_supplierNames;
    QHash<QString, QString> m_productNames;
    // Cards of the last placement, and those placed so far in the current one.
    QHash<QString, OrderCard> m_cards;
    QHash<QString, OrderCard> m_placed;
};

} // namespace kiv
