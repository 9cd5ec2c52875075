#pragma once

#include "core/widgets/FieldDialog.h"
#include "features/catalog/domain/Product.h"
#include "features/procurement/presentation/requests/PurchaseRequestRows.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QProgressBar;

namespace kiv {

namespace state {
class ProviderContainer;
}

class ListPageFrame;
class LoadErrorStrip;
class MetricTile;
template <typename T> class StickyResizableTable;

// The store's purchase requisitions in the service's order, counted in three tiles, with the
// actions of each status and "Create PO" for an approved one. It keeps no view state; it
// writes only for the store it was opened in.
class PurchaseRequestsScreen : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseRequestsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~PurchaseRequestsScreen() override;
    // Adds the making of the page's table to the shell's idle warm-up; called before the shell
    // is made.
    static void addShellWarmUp();

    StickyResizableTable<PurchaseRequestRow>* table() const { return m_table; }
    MetricTile* openTile() const { return m_open; }
    MetricTile* awaitingTile() const { return m_awaiting; }
    MetricTile* readyTile() const { return m_ready; }
    FieldDialog* orderDialog() const { return m_dialog; }

    void runAction(const PurchaseRequest& request, PurchaseRequestAction action);

private:
    void render();
    void sessionChanged();
    bool sameStore() const;
    QCoro::Task<> transition(PurchaseRequest request, QString action,
                             std::optional<QString> reason);
    void createOrderFrom(const PurchaseRequest& request);

    state::ProviderContainer& m_container;
    std::optional<QString> m_storeId;
    QSet<QString> m_busyIds;
    // The names of the catalog they were made from, kept while it is the same.
    ProductNames m_names;
    QList<Product> m_namedProducts;

    ListPageFrame* m_frame = nullptr;
    QProgressBar* m_loadingBar = nullptr;
    LoadErrorStrip* m_errorStrip = nullptr;
    QWidget* m_tiles = nullptr;
    MetricTile* m_open = nullptr;
    MetricTile* m_awaiting = nullptr;
    MetricTile* m_ready = nullptr;
    StickyResizableTable<PurchaseRequestRow>* m_table = nullptr;
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
