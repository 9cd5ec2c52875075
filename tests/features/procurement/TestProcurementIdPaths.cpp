/*
 * Sends each kind of procurement write with awkward ids and compares the request line the server
 * received with the expected one. Rows come from addIdSegmentRows, and each gets a fixture of its
 * own, signed in and loaded. All writes must report failure; the sent column tells whether one
 * request arrived or none.
 */
#include "IdSegmentRows.h"
#include "ProcurementTestSupport.h"

#include "features/procurement/data/PurchaseRequestNotifier.h"
#include "features/procurement/data/SupplierPaymentNotifier.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// The writes (anything but GET) the stand-in has received.
QStringList procurementWrites(const ProcurementFixture& f) {
    QStringList lines;
    for (const auto& request : f.server.requests()) {
        if (request.method != u"GET")
            lines.append(request.method + QLatin1Char(' ') + request.path);
    }
    return lines;
}

} // namespace

// Every procurement write that puts an id into its path: the id stays one segment (the stand-in
// knows no such record and refuses), or the write is refused before anything is sent.
class TestProcurementIdPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idStaysOneSegment_data() { addIdSegmentRows(); }
    void idStaysOneSegment() {
        QFETCH(QString, id);
        QFETCH(bool, sent);
        ProcurementFixture f;
        QVERIFY(f.started && f.loaded);
        auto& requests = purchaseRequestProvider.notifier(f.container);
        auto& payments = supplierPaymentProvider.notifier(f.container);
        // Only the id of a loaded supplier is replaced, so its other fields cannot be why the
        // update is refused.
        Supplier supplier = f.procurement().suppliers.first();
        supplier.id = id;
        const QString suppliers = ProcurementNotifier::suppliersPath + '/' + id;
        const QString orders = ProcurementNotifier::purchaseOrdersPath + '/' + id;
        // Each write is kept as a callable beside its expected request line, so that it starts
        // only after the earlier requests have been listed. The lambdas refer to locals by
        // reference and must run before this function returns.
        const QList<std::pair<QString, std::function<QCoro::Task<bool>()>>> writes{
            {"PATCH " + suppliers, [&] { return f.notifier->updateSupplier(supplier); }},
            {"PATCH " + suppliers + "/status",
             [&] { return f.notifier->setSupplierStatus(id, "inactive"); }},
            {"POST " + orders + "/actions",
             [&] { return f.notifier->transitionPurchaseOrderRemote(id, "cancel", "x"); }},
            {"POST /api/v1/kiv/procurement/requisitions/" + id + "/actions",
             [&] { return requests.transitionRemote(id, "submit", std::nullopt); }},
            {"POST " + SupplierPaymentNotifier::billsPath + '/' + id + "/actions",
             [&] { return payments.transitionBill(id, "approve"); }},
        };
        for (const auto& [line, write] : writes) {
            const QStringList before = procurementWrites(f);
            QVERIFY2(!runToEnd(write()), qPrintable(line));
            const QStringList after = procurementWrites(f);
            // Cutting off the earlier writes leaves those of this call, so an extra or repeated
            // request fails as well as a wrong path.
            QCOMPARE(after.mid(before.size()), sent ? QStringList{line} : QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestProcurementIdPaths)
#include "TestProcurementIdPaths.moc"
