/*
 * Checks the functions that build approval proposals and the texts that go with them, without a
 * server or a window. The proposal rows call a builder and compare its JSON byte for byte, while
 * the other tests cover the operation and reason derived from a disposition and the refusal of
 * quantities that are not finite.
 */
#include "core/config/AppConfig.h"
#include "features/governance/domain/ApprovalOperations.h"

#include <QTest>

#include <limits>

using namespace kiv;
using namespace kiv::approvalops;

class TestApprovalOperations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each proposal exactly as it is stored and later posted: keys, their order, the texts.
    void proposals_data() {
        QTest::addColumn<Json>("proposal");
        QTest::addColumn<QByteArray>("expected");
        const QString key = QStringLiteral("desktop-adjust-1767225600000000");
        // A quantity travels as decimal text, and a whole one keeps its decimal: -5 becomes
        // "-5.0". The location stands before the quantity, so the JSON type has to keep the order
        // of insertion; sorted keys would swap them.
        QTest::newRow("adjustment, negative whole change as decimal text")
            << adjustmentProposal(key, "v-1", "loc-1", -5, "Damaged", "MAN-1")
            << QByteArray(R"({"idempotency_key":"desktop-adjust-1767225600000000",)"
                          R"("product_variant_id":"v-1","stock_location_id":"loc-1",)"
                          R"("quantity_delta":"-5.0","reason":"Damaged","reference":"MAN-1"})");
        QTest::newRow("adjustment, fraction")
            << adjustmentProposal(key, "v-1", "loc-1", 0.1, "Recount", "MAN-2")
            << QByteArray(R"({"idempotency_key":"desktop-adjust-1767225600000000",)"
                          R"("product_variant_id":"v-1","stock_location_id":"loc-1",)"
                          R"("quantity_delta":"0.1","reason":"Recount","reference":"MAN-2"})");
        // Approving carries no idempotency key; the posting below does.
        QTest::newRow("stocktake approval")
            << stocktakeApproveProposal() << QByteArray(R"({"action":"approve"})");
        // The key is made from the stocktake's id alone, "st-9" giving
        // "desktop-stocktake-post-st-9", so building the proposal again yields the same key.
        QTest::newRow("stocktake posting, key fixed by the stocktake")
            << stocktakePostProposal("st-9")
            << QByteArray(R"({"action":"post","idempotency_key":"desktop-stocktake-post-st-9"})");
        // A missing reason leaves its key out altogether; a null in its place would change the
        // stored text.
        QTest::newRow("restock with bin, no reason")
            << dispositionProposal("restock", "desktop-disposition-q1-7", QStringLiteral("bin-2"),
                                   std::nullopt)
            << QByteArray(R"({"action":"restock","idempotency_key":"desktop-disposition-q1-7",)"
                          R"("stock_location_id":"bin-2"})");
        QTest::newRow("write-off with reason, no bin")
            << dispositionProposal("write_off", "desktop-disposition-q1-8", std::nullopt,
                                   QStringLiteral("Crushed"))
            << QByteArray(R"({"action":"write_off","idempotency_key":"desktop-disposition-q1-8",)"
                          R"("reason":"Crushed"})");
        // With both present the bin comes before the reason.
        QTest::newRow("disposition with bin and reason")
            << dispositionProposal("return_to_supplier", "k", QStringLiteral("bin-3"),
                                   QStringLiteral("Wrong colour"))
            << QByteArray(R"({"action":"return_to_supplier","idempotency_key":"k",)"
                          R"("stock_location_id":"bin-3","reason":"Wrong colour"})");
    }
    void proposals() {
        QFETCH(Json, proposal);
        QFETCH(QByteArray, expected);
        // dump() without arguments writes compact JSON, so a changed order, an extra key or a
        // number in place of text makes the comparison fail.
        QCOMPARE(QByteArray::fromStdString(proposal.dump()), expected);
    }

    void dispositionOperationAndReason_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::optional<QString>>("reason");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("requestReason");
        // Write-off has an operation of its own. Without a reason the text is made from the
        // action, with its underscore turned into a blank.
        QTest::newRow("write-off without reason")
            << "write_off" << std::optional<QString>() << quarantineWriteOff
            << "Requested quarantine write off";
        // A given reason is used as it is and does not affect the operation.
        QTest::newRow("write-off with reason")
            << "write_off" << std::optional<QString>("Crushed") << quarantineWriteOff << "Crushed";
        QTest::newRow("restock without reason")
            << "restock" << std::optional<QString>() << quarantineDisposition
            << "Requested quarantine restock";
        // This action has two underscores, so replacing just the first would leave "return
        // to_supplier". Like restock it maps to the general disposition operation.
        QTest::newRow("every underscore becomes a blank")
            << "return_to_supplier" << std::optional<QString>() << quarantineDisposition
            << "Requested quarantine return to supplier";
    }
    void dispositionOperationAndReason() {
        QFETCH(QString, action);
        QFETCH(std::optional<QString>, reason);
        QFETCH(QString, operation);
        QFETCH(QString, requestReason);
        QCOMPARE(dispositionOperation(action), operation);
        QCOMPARE(dispositionReason(action, reason), requestReason);
    }

    void quantitiesThatAreNotFiniteAreRefused_data() {
        QTest::addColumn<double>("quantity");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }
    void quantitiesThatAreNotFiniteAreRefused() {
        QFETCH(double, quantity);
        try {
            // The call has to throw. QFAIL is reached only if it returns, and it ends the test by
            // returning, so the catch below cannot swallow it.
            quantityText(quantity);
            QFAIL("a quantity that is not finite got a text");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), nonFiniteQuantityMessage);
        }
        // The builder must refuse as well, so that no proposal is made from such a quantity.
        QVERIFY_THROWS_EXCEPTION(StateError,
                                 adjustmentProposal("k", "v", "l", quantity, "r", "MAN-1"));
        // A finite quantity still gets its text, which shows that the refusal is not a general
        // one.
        QCOMPARE(quantityText(12), QStringLiteral("12.0"));
    }
};

QTEST_GUILESS_MAIN(TestApprovalOperations)
#include "TestApprovalOperations.moc"
