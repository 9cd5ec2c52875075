#pragma once

#include "core/widgets/CardDialog.h"
#include "features/procurement/domain/GoodsReceiptOutcome.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/presentation/orders/ReceivingLineRules.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kiv {

class AppButton;
class AppComboBox;
class ReceivingLineBlock;

// What "Post receipt" sends: the target warehouse and, per order line in line order, the
// accepted quantity, the bin (empty for none), the rejected quantity and the reason.
struct ReceiptSubmission {
    QString purchaseOrderId = {};
    QString warehouseId = {};
    QList<double> accepted = {};
    QStringList binIds = {};
    QList<double> rejected = {};
    QList<std::optional<QString>> reasons = {};
};

// The "Receive Stock" dialog of one purchase order: per line the accepted quantity, the bin,
// and any rejected quantity with its reason. Fields are checked when "Post receipt" is
// pressed; the button is busy from the press until the answer, and the dialog closes only
// when the receipt was posted or queued, keeping everything entered otherwise.
// Line blocks are built a few at a time after the first frame, so a long order opens at once.
class ReceiveStockDialog : public CardDialog {
    Q_OBJECT
public:
    using Post = std::function<QCoro::Task<GoodsReceiptOutcome>(ReceiptSubmission)>;

    // What the dialog works from, taken as it is when the dialog opens.
    struct Inputs {
        PurchaseOrder order = {};
        QList<WarehouseLocation> warehouses = {}; // not empty
        QList<BinLocation> bins = {};
        QHash<QString, QString> productNames = {}; // first product of each id
    };

    ReceiveStockDialog(QWidget* anyWidgetInWindow, Inputs inputs, Post postReceipt);
    ~ReceiveStockDialog() override;

    static constexpr int cardWidth = 520;
    // Lines built before the dialog first shows, and per later turn of the event loop. The
    // first ones fill the lines' area, which the scroll area keeps to 24 text lines high (three
    // order lines); a turn is well within a frame.
    static constexpr int firstLines = 4;
    static constexpr int linesPerTurn = 4;

    const QList<ReceivingLineEntry>& entries() const { return m_entries; }
    QString warehouseId() const { return m_warehouseId; }
    int builtLineCount() const { return int(m_blocks.size()); }
    bool isBusy() const { return m_busy; }
    AppButton* postButton() const { return m_postButton; }
    // Builds every line block now (tests, and before moving to a failing line).
    void buildAllLines();
    // What Tab moves through, in order: the warehouse, each line's four fields, the buttons.
    QList<QWidget*> tabStops() const;

public Q_SLOTS:
    // What "Post receipt" does: checks every line and posts once when all pass.
    void post();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildLines(int count);
    void buildLaterLines();
    void chooseWarehouse(const QString& warehouseId);
    void entryEdited(int line, const ReceivingLineEntry& entry);
    void showErrors(int line);
    void setBusy(bool busy);
    ReceiptSubmission submission() const;
    QCoro::Task<> runPost(ReceiptSubmission submission);

    Inputs m_inputs;
    Post m_post;
    QString m_warehouseId;
    QList<BinLocation> m_offeredBins;
    QList<ReceivingLineEntry> m_entries;
    QList<QString> m_labels;
    QList<ReceivingLineBlock*> m_blocks;
    AppComboBox* m_warehouse = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_lines = nullptr;
    AppButton* m_cancelButton = nullptr;
    AppButton* m_postButton = nullptr;
    bool m_checked = false; // "Post receipt" was pressed: messages follow the fields
    bool m_busy = false;
};

} // namespace kiv
