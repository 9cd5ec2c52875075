/*
 * Checks how a StoreScope is read from JSON and how a list of stores is filtered by permission
 * answers. Reading is lenient: numbers and booleans become text, and missing fields get
 * replacement values without an error.
 */
#include "core/api/StoreScope.h"

#include <QTest>

using namespace kiv;

Q_DECLARE_METATYPE(StoreScope)

class TestStoreScope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromJson_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<StoreScope>("expected");
        QTest::newRow("complete")
            << R"({"id": "s1", "company_id": "c1", "name": "Central", "code": "CEN", "status": "active"})"
            << StoreScope{"s1", "c1", "Central", "CEN"};
        // A missing name is replaced by a text that can be displayed, while a missing code simply
        // stays empty.
        QTest::newRow("no name or code")
            << R"({"id": "s1", "company_id": "c1"})" << StoreScope{"s1", "c1", "Unnamed store", ""};
        QTest::newRow("null name and code")
            << R"({"id": "s1", "company_id": "c1", "name": null, "code": null})"
            << StoreScope{"s1", "c1", "Unnamed store", ""};
        QTest::newRow("numbers in text form")
            << R"({"id": 7, "company_id": 2.5, "name": 12, "code": true})"
            << StoreScope{"7", "2.5", "12", "true"};
        // Missing ids do not fail and are not empty: they become the four letters "null". Code
        // that looks for a missing id by testing for an empty string would not notice them.
        QTest::newRow("missing ids read as null")
            << R"({"name": "X"})" << StoreScope{"null", "null", "X", ""};
    }

    void fromJson() {
        QFETCH(QString, json);
        QFETCH(StoreScope, expected);
        const StoreScope store = StoreScope::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(store.id, expected.id);
        QCOMPARE(store.companyId, expected.companyId);
        QCOMPARE(store.name, expected.name);
        QCOMPARE(store.code, expected.code);
    }

    // Stores and answers are matched by position, so both lists must have the same order: true,
    // false, true keeps the first and third store.
    void filterKeepsAllowedInOrder() {
        const QList<StoreScope> stores{
            {"a", "c", "A", ""}, {"b", "c", "B", ""}, {"d", "c", "D", ""}};
        QCOMPARE(filterAllowedStoreScopes(stores, {true, false, true}),
                 (QList<StoreScope>{stores[0], stores[2]}));
        QVERIFY(filterAllowedStoreScopes(stores, {false, false, false}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStoreScope)
#include "TestStoreScope.moc"
