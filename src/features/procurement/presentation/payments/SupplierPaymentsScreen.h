#pragma once

#include "core/state/Providers.h"
#include "core/widgets/FieldDialog.h"
#include "features/procurement/presentation/payments/SupplierPaymentColumns.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedWidget;

namespace kiv {

class LoadErrorStrip;
class MetricTile;
template <typename T> class StickyResizableTable;

// What the store owes its suppliers and what it paid: three totals, every bill with its
// approval step and overdue mark, the payment history, and the dialogs that create a bill
// for a sent or received order and record a payment against an approved bill.
class SupplierPaymentsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupplierPaymentsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~SupplierPaymentsScreen() override;

    // Adds the page's steps to the shell's idle warm-up; called before the shell is made.
    static void addShellWarmUp();

    StickyResizableTable<SupplierBill>* billsTable() const { return m_bills; }
    StickyResizableTable<SupplierPayment>* paymentsTable() const { return m_payments; }
    FieldDialog* openDialog() const { return m_dialog; }

    void newBill();
    void recordPayment();
    void runBillAction(const SupplierBill& bill, BillAction action);

private:
    void render();
    QCoro::Task<> transition(SupplierBill bill, BillAction action);
    void showDialog(FieldDialog* dialog, const QString& success);
    void sessionChanged();
    // Writes wait from a store switch until the lists loaded after it arrived.
    bool writesAllowed();

    state::ProviderContainer& m_container;
    QSet<QString> m_busyBills;
    std::shared_ptr<SupplierBillLooks> m_billLooks = std::make_shared<SupplierBillLooks>();
    std::shared_ptr<SupplierPaymentLookups> m_lookups = std::make_shared<SupplierPaymentLookups>();
    std::optional<QString> m_storeId;
    bool m_awaitingStoreReload = false;

    LoadErrorStrip* m_errorStrip = nullptr;
    MetricTile* m_total = nullptr;
    MetricTile* m_completed = nullptr;
    MetricTile* m_overdue = nullptr;
    QStackedWidget* m_billViews = nullptr;
    QWidget* m_billsLoading = nullptr;
    QWidget* m_billsEmpty = nullptr;
    StickyResizableTable<SupplierBill>* m_bills = nullptr;
    QStackedWidget* m_paymentViews = nullptr;
    QWidget* m_paymentsEmpty = nullptr;
    StickyResizableTable<SupplierPayment>* m_payments = nullptr;
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
