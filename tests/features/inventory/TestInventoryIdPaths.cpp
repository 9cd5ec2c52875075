/*
 * Checks how ids are placed into request paths by calling five repository methods with each id
 * from a shared table. The table says whether the id may be sent. If so, the request log must grow
 * by exactly the expected line; if not, it must stay as it was.
 */
#include "IdSegmentRows.h"
#include "StockTestSupport.h"

#include "features/governance/data/ApprovalRepository.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/inventory/data/StocktakeRepository.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// Gives the log lines added since the count in first was taken, so a call can be judged without
// clearing the log.
QStringList requestLinesAfter(const StandInFixture& f, qsizetype first) {
    return f.requestLines().mid(first);
}

} // namespace

// The repositories of stock counts, transfer tasks and approvals put ids into their paths: an
// id stays one segment (the stand-in knows no such record and refuses), or the call throws a
// StateError before anything is sent.
class TestInventoryIdPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idStaysOneSegment_data() { addIdSegmentRows(); }
    void idStaysOneSegment() {
        QFETCH(QString, id);
        QFETCH(bool, sent);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        StocktakeRepository& stocktakes = *f.container.read(stocktakeRepositoryProvider);
        InventoryExceptionRepository& exceptions =
            *f.container.read(inventoryExceptionRepositoryProvider);
        ApprovalRepository& approvals = *f.container.read(approvalRepositoryProvider);
        ApprovalRequestRecord record;
        record.id = QStringLiteral("request-1");
        // The operation decides where execute() posts: for this one it is the actions path of the
        // stock count named by resourceId, the same line as for submit().
        record.operation = approvalops::stocktakeApprove;
        record.resourceId = id;
        const QString counts = StocktakeRepository::stocktakesPath + '/' + id;
        // The calls are stored as functions so that none starts before its turn in the loop. get()
        // is wrapped in a coroutine to discard its result and fit the common task type.
        const QList<std::pair<QString, std::function<QCoro::Task<>()>>> calls{
            {"GET " + counts, [&]() -> QCoro::Task<> { co_await stocktakes.get(id); }},
            {"POST " + counts + "/actions", [&] { return stocktakes.submit(id); }},
            {"POST " + InventoryExceptionRepository::transferTasksPath + '/' + id + "/actions",
             [&] { return exceptions.transferAction(id, "cancel", std::nullopt); }},
            {"POST " + ApprovalRepository::requestsPath + '/' + id + "/decisions",
             [&] { return approvals.decide(id, "approve", "ok"); }},
            {"POST " + counts + "/actions", [&] { return approvals.execute(record); }},
        };
        for (const auto& [line, call] : calls) {
            const qsizetype before = f.requestLines().size();
            if (sent) {
                // A TransportFailure here means that the request went out and was refused; a
                // StateError would mean that the id was stopped beforehand.
                QVERIFY_THROWS_EXCEPTION(TransportFailure, runToEnd(call()));
                QCOMPARE(requestLinesAfter(f, before), QStringList{line});
            } else {
                QVERIFY_THROWS_EXCEPTION(StateError, runToEnd(call()));
                QCOMPARE(requestLinesAfter(f, before), QStringList());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestInventoryIdPaths)
#include "TestInventoryIdPaths.moc"
