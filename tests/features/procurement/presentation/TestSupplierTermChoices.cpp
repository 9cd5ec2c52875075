/*
 * Checks which payment terms a supplier form offers and which of them it shows as chosen. The data
 * rows run the two steps in their order: offeredSupplierTerms makes the list from all terms and
 * the edited supplier, and shownSupplierTerm picks from that list by the user's choice. A last
 * test looks a term up by name among all terms, active or not. Nothing here needs a widget, so the
 * program runs without a GUI application.
 */
#include "features/procurement/presentation/supplier_editor/SupplierTermChoices.h"

#include <QTest>

using namespace kiv;

// Lets a QtTest data column hold the list. The macro has to stand at global scope, outside the
// namespaces.
Q_DECLARE_METATYPE(QList<kiv::PaymentTerm>)

namespace {

// The code is the id in capitals, so t1 gets T1.
PaymentTerm supplierChoiceTerm(const QString& id, const QString& name, bool active = true) {
    return PaymentTerm{.id = id, .code = id.toUpper(), .displayName = name, .isActive = active};
}

} // namespace

class TestSupplierTermChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offeredAndShown_data() {
        QTest::addColumn<QList<PaymentTerm>>("terms");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("supplierTerm");
        QTest::addColumn<QString>("supplierTermId");
        QTest::addColumn<QString>("chosen"); // empty: none chosen yet
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("shown"); // empty: nothing shown, "Required" on save

        // The deactivated term comes last, and its id t3 is what the editing rows refer to.
        const QList<PaymentTerm> mixed{supplierChoiceTerm("t1", "Net 15"),
                                       supplierChoiceTerm("t2", "Net 30"),
                                       supplierChoiceTerm("t3", "Net 90", false)};
        QTest::newRow("new: first active term preselected")
            << mixed << false << ""
            << ""
            << "" << QStringList{"Net 15", "Net 30"} << "Net 15";
        QTest::newRow("new: no active term")
            << QList<PaymentTerm>{supplierChoiceTerm("t3", "Net 90", false)} << false << ""
            << ""
            << "" << QStringList{} << "";
        QTest::newRow("terms not loaded yet") << QList<PaymentTerm>{} << false << ""
                                              << ""
                                              << "" << QStringList{} << "";
        QTest::newRow("deactivated default offered after the active ones")
            << mixed << true << "Net 90"
            << "t3"
            << "Net 90" << QStringList{"Net 15", "Net 30", "Net 90"} << "Net 90";
        // The name Net 90 does match a term, but only the id can bring a deactivated term into the
        // list. The choice then names nothing offered, and the result is empty rather than the
        // first active term.
        QTest::newRow("deactivated default without id is not offered")
            << mixed << true << "Net 90"
            << ""
            << "Net 90" << QStringList{"Net 15", "Net 30"} << "";
        QTest::newRow("id naming no term") << mixed << true << "Net 90"
                                           << "t9"
                                           << "Net 90" << QStringList{"Net 15", "Net 30"} << "";
        // An active default is already in the list and must not be added a second time.
        QTest::newRow("active default stays chosen")
            << mixed << true << "Net 30"
            << "t2"
            << "Net 30" << QStringList{"Net 15", "Net 30"} << "Net 30";
        QTest::newRow("active term chosen over a deactivated default")
            << mixed << true << "Net 90"
            << "t3"
            << "Net 15" << QStringList{"Net 15", "Net 30", "Net 90"} << "Net 15";
    }
    void offeredAndShown() {
        QFETCH(QList<PaymentTerm>, terms);
        QFETCH(bool, editing);
        QFETCH(QString, supplierTerm);
        QFETCH(QString, supplierTermId);
        QFETCH(QString, chosen);
        QFETCH(QStringList, offered);
        QFETCH(QString, shown);
        // Stays empty for a new supplier, so supplierTerm and supplierTermId have no effect in the
        // rows with editing false.
        std::optional<Supplier> edited;
        if (editing)
            edited = Supplier{.id = "s1",
                              .name = "Northwind",
                              .defaultPaymentTerm = supplierTerm,
                              .defaultPaymentTermId = supplierTermId.isEmpty()
                                                          ? std::nullopt
                                                          : std::optional<QString>(supplierTermId)};
        const QStringList names = offeredSupplierTerms(terms, edited);
        QCOMPARE(names, offered);
        const std::optional<QString> choice =
            chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
        // No shown term becomes an empty text, to match the empty texts of the rows.
        QCOMPARE(shownSupplierTerm(names, choice).value_or(QString()), shown);
    }

    void termLookedUpAmongAll() {
        const QList<PaymentTerm> terms{supplierChoiceTerm("t1", "Net 15"),
                                       supplierChoiceTerm("t3", "Net 90", false)};
        // The lookup finds a deactivated term too, but the name has to match in upper and lower
        // case.
        QCOMPARE(supplierTermNamed(terms, "Net 90")->id, QStringLiteral("t3"));
        QVERIFY(!supplierTermNamed(terms, "net 90"));
    }
};

QTEST_GUILESS_MAIN(TestSupplierTermChoices)
#include "TestSupplierTermChoices.moc"
