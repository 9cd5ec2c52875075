#pragma once

#include "features/catalog/domain/Product.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/Supplier.h"
#include "features/procurement/presentation/FirstNames.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

namespace kiv {

namespace state {
class ProviderContainer;
}

class FieldDialog;
class IconTabBar;
class LoadErrorStrip;
class OverviewOrderCard;
class VirtualCardList;

// The procurement overview: the store's purchase orders as cards that expand to their items,
// the supplier directory, and a short dialog that drafts a purchase order of one product.
// Only the cards in view exist (VirtualCardList); a card keeps its order while it is in view and
// shows it again only when the order or its supplier's name changed; an order's items are laid
// out when its card is first opened, and the product names they need are looked up from then.
class ProcurementScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProcurementScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~ProcurementScreen() override;

    IconTabBar* tabs() const { return m_tabs; }
    FieldDialog* draftDialog() const;

    void showCreateOrderDialog();

private:
    void render();
    OverviewOrderCard* makeOrderCard(QWidget* parent);
    void showOrder(OverviewOrderCard* card, int index);
    void showItems(OverviewOrderCard* card);
    // Fills the product names table from the catalog shown, once: it is kept up to date from
    // then on.
    void keepProductNames();
    // The same, most products a turn of the event loop, for the idle after the first frame; a
    // card opened meanwhile fills the rest at once.
    void fillProductNames(qsizetype most);

    state::ProviderContainer& m_container;
    IconTabBar* m_tabs = nullptr;
    QProgressBar* m_loading = nullptr;
    LoadErrorStrip* m_loadError = nullptr;
    VirtualCardList* m_orders = nullptr;
    QLabel* m_ordersEmpty = nullptr;
    VirtualCardList* m_suppliers = nullptr;
    QLabel* m_suppliersEmpty = nullptr;
    QSet<QString> m_expanded; // order ids whose card is open, kept as cards come and go
    QPointer<FieldDialog> m_dialog;

    // The lists last shown (copies, so a list changed in place is told apart).
    bool m_rendered = false;
    QList<PurchaseOrder> m_shownOrders;
    QList<Supplier> m_shownSuppliers;
    QList<Product> m_shownProducts;
    QHash<QString, QString> m_supplierNames;
    FirstNamesById m_productNames; // filled once items are first laid out
    bool m_productNamesKept = false;
    QList<Product> m_fillingProducts; // the catalog being filled in parts
    qsizetype m_productNamesFilled = 0;
    // Counts the catalogs whose names differed from the last, so a card's items tell whose
    // names they carry; and the products renamed, added or gone in the last of them.
    quint64 m_productsShown = 0;
    QSet<QString> m_renamedProducts;
    bool m_showingOrder = false;
};

} // namespace kiv
