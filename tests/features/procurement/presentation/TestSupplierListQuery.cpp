/*
 * Checks, without any window, which suppliers a search text keeps and which status a list action
 * asks for. Each test has a _data method whose rows Qt Test feeds to it one at a time. The search
 * rows run against one fixed list and compare only ids, so they check the order as well as the
 * match. The status rows build a supplier that has just an id and a status.
 */
#include "features/procurement/presentation/suppliers/SupplierListQuery.h"

#include <QTest>

using namespace kiv;

namespace {

// The word orders stands in capitals in the e-mail of s1 and in the address of s2, so a search for
// it that finds s1 alone also shows that addresses are left out. s3 has no contact, e-mail or
// phone.
QList<Supplier> searchedSuppliers() {
    return {
        Supplier{.id = "s1",
                 .name = "Northwind Supplies",
                 .contactName = "Maria Anders",
                 .email = "ORDERS@NORTHWIND.EXAMPLE",
                 .phone = "+1 555 0101",
                 .address = "12 Harbour Road, Portland"},
        Supplier{.id = "s2",
                 .name = "Contoso Electronics",
                 .contactName = "Diego Ramos",
                 .email = "sales@contoso.example",
                 .phone = "+1 555 0142",
                 .address = "400 Circuit Avenue, Orders Plaza",
                 .defaultPaymentTerm = "Net 60",
                 .status = "blocked"},
        Supplier{.id = "s3", .name = "Adventure Works", .status = "archived"},
    };
}

QStringList supplierIdsOf(const QList<Supplier>& suppliers) {
    QStringList ids;
    for (const Supplier& supplier : suppliers)
        ids << supplier.id;
    return ids;
}

} // namespace

class TestSupplierListQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty keeps all in order") << "" << QStringList{"s1", "s2", "s3"};
        QTest::newRow("blanks keep all") << "   " << QStringList{"s1", "s2", "s3"};
        QTest::newRow("lower case finds capitals in the e-mail") << "orders" << QStringList{"s1"};
        QTest::newRow("address alone is not searched") << "harbour" << QStringList{};
        QTest::newRow("term and status are not searched") << "net 60" << QStringList{};
        QTest::newRow("blocked is no search word") << "blocked" << QStringList{};
        QTest::newRow("contact, trimmed") << "  DIEGO " << QStringList{"s2"};
        // Part of both +1 555 0101 and +1 555 0142.
        QTest::newRow("phone") << "555 01" << QStringList{"s1", "s2"};
        // Runs from the end of the name of s1 into the start of its contact, so neither field
        // holds it whole.
        QTest::newRow("across name and contact") << "supplies maria" << QStringList{"s1"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QCOMPARE(supplierIdsOf(matchingSuppliers(searchedSuppliers(), query)), ids);
    }

    void requestedStatus_data() {
        QTest::addColumn<QString>("status");
        // The enum travels as an int and is cast back in the test.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("requested"); // empty: none
        QTest::newRow("block an active one") << "active" << int(SupplierAction::Block) << "blocked";
        QTest::newRow("reactivate a blocked one")
            << "blocked" << int(SupplierAction::Block) << "active";
        QTest::newRow("an archived one is blocked")
            << "archived" << int(SupplierAction::Block) << "blocked";
        QTest::newRow("archive") << "blocked" << int(SupplierAction::Archive) << "archived";
        QTest::newRow("edit asks for none") << "active" << int(SupplierAction::Edit) << "";
    }
    void requestedStatus() {
        QFETCH(QString, status);
        QFETCH(int, action);
        QFETCH(QString, requested);
        const std::optional<QString> asked =
            requestedSupplierStatus(Supplier{.id = "s", .status = status}, SupplierAction(action));
        QCOMPARE(asked.value_or(QString()), requested);
    }
};

// A core application is enough here, since no widget is made.
QTEST_GUILESS_MAIN(TestSupplierListQuery)
#include "TestSupplierListQuery.moc"
