#pragma once

#include "core/widgets/FieldDialog.h"
#include "features/catalog/domain/Product.h"
#include "features/inventory/domain/InventoryRecords.h"
#include "features/inventory/presentation/stock/StockLevelColumns.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kiv {

namespace state {
class ProviderContainer;
}

namespace stockdialog {

// Where a transfer dialog starts: the given product, else the first; the given warehouse as
// source, else the first; as destination the second warehouse when none was given, else the
// first one that differs from the given source.
struct TransferChoices {
    QString productId;
    QString sourceId;
    QString destinationId;

    bool operator==(const TransferChoices&) const = default;
};
TransferChoices transferChoices(const QList<Product>& products,
                                const QList<WarehouseLocation>& warehouses,
                                const std::optional<QString>& productId = std::nullopt,
                                const std::optional<QString>& warehouseId = std::nullopt);
// The first warehouse whose id differs from sourceId; empty when there is none.
QString firstOtherWarehouse(const QList<WarehouseLocation>& warehouses, const QString& sourceId);

// Why a dialog cannot open on these lists; none when it can.
std::optional<QString> adjustmentBlocker(bool hasProducts, bool hasWarehouses);
std::optional<QString> transferBlocker(qsizetype products, qsizetype warehouses);

// The typed amount as a signed quantity; none when it does not read as a finite number other
// than zero ("0", "-0", "abc", blanks).
std::optional<double> adjustmentAmount(const QString& typed);
// The typed quantity when it reads as a finite number above zero (blanks around allowed).
std::optional<double> transferQuantity(const QString& typed);
// "MAN-" or "TR-" and the milliseconds since the Unix epoch.
QString manualReference(qint64 epochMilliseconds);
QString transferReference(qint64 epochMilliseconds);
// The notes sent: as typed, or the default when nothing was typed (blanks are kept).
QString transferNotes(const QString& typed);
// What the adjustments page tells of a filed or queued adjustment.
QString adjustmentOutcomeText(AdjustmentOutcome outcome);

// How one page's adjustment dialog starts and what it tells.
struct AdjustmentSetup {
    std::optional<QString> productId;
    std::optional<QString> warehouseId;
    // The stock adjustments page names a zero amount and the outcome; the other pages close
    // without a word and pass over a zero amount silently.
    bool reports = false;
    // Why the dialog cannot open, from whether there are products and warehouses.
    std::function<std::optional<QString>(bool, bool)> blocker = adjustmentBlocker;
};

// How one page's transfer dialog starts and what it tells.
struct TransferSetup {
    std::optional<QString> productId;
    std::optional<QString> warehouseId;
    // The stock transfer page names a quantity that is not positive and the completed
    // transfer; the other pages pass over the first and close silently after the second.
    bool reports = false;
};

} // namespace stockdialog

// The adjustment and transfer dialogs of a stock page. One dialog at a time; it works on the
// lists as they were when it opened, and closes when the store changes or the page goes.
class StockDialogs : public QObject {
    Q_OBJECT
public:
    StockDialogs(QWidget* page, state::ProviderContainer& container);
    ~StockDialogs() override;

    // Each opens its dialog, or shows why it cannot and opens nothing.
    void openAdjustment(const stockdialog::AdjustmentSetup& setup);
    void openTransfer(const stockdialog::TransferSetup& setup);
    // A row's menu entry: the dialog starts on the row's product and warehouse.
    void openForRow(const StockLevel& level, stocklevels::StockRowAction action);
    FieldDialog* openDialog() const;

private:
    void storeChanged();

    QWidget* m_page;
    state::ProviderContainer& m_container;
    std::optional<QString> m_storeId;
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
