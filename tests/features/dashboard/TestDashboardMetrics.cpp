/*
 * Feeds small JSON answers through Json::parse and DashboardMetrics::fromJson and compares what
 * was read with an expected text. A row gives the answer, the field to look at and the text that
 * field should print as. readings() turns the metrics into that text, and a strictjson::ReadError
 * becomes the text "fails", so accepted and refused answers end in the same comparison. Taken
 * together the rows show that quantities are read leniently and counts strictly.
 */
#include "core/utils/StrictJson.h"
#include "features/dashboard/domain/DashboardMetrics.h"

#include <QTest>

using namespace kiv;

class TestDashboardMetrics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One key of the answer at a time; "fails" when the whole reading must fail.
    void readings_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on hand 15") << R"({"onHandQuantity": 15})"
                                    << "onHand"
                                    << "15";
        // The fraction survives the reading, unlike in a count, where 12.9 ends as 12.
        QTest::newRow("on hand 15.5") << R"({"onHandQuantity": 15.5})"
                                      << "onHand"
                                      << "15.5";
        // A quantity may come as a number or as text; both give 15.5 here.
        QTest::newRow("on hand text 15.5") << R"({"onHandQuantity": "15.5"})"
                                           << "onHand"
                                           << "15.5";
        // Text that is no number turns a quantity into 0 and leaves the rest of the reading
        // intact.
        QTest::newRow("on hand text abc") << R"({"onHandQuantity": "abc"})"
                                          << "onHand"
                                          << "0";
        QTest::newRow("on hand null") << R"({"onHandQuantity": null})"
                                      << "onHand"
                                      << "0";
        QTest::newRow("reserved text") << R"({"reservedQuantity": "3"})"
                                       << "reserved"
                                       << "3";
        // Negative stock is passed through, not clamped to 0.
        QTest::newRow("available negative") << R"({"availableQuantity": -2.5})"
                                            << "available"
                                            << "-2.5";
        // The fraction of a count is cut off, not rounded: rounding would give 13.
        QTest::newRow("product count 12.9") << R"({"productCount": 12.9})"
                                            << "productCount"
                                            << "12";
        QTest::newRow("product count null") << R"({"productCount": null})"
                                            << "productCount"
                                            << "0";
        // This is 2^53 + 1, which a double cannot hold. A count that went through a double would
        // come out as 9007199254740992, so the row guards the 64-bit integer path.
        QTest::newRow("product count huge") << R"({"productCount": 9007199254740993})"
                                            << "productCount"
                                            << "9007199254740993";
        QTest::newRow("product count negative") << R"({"productCount": -4})"
                                                << "productCount"
                                                << "-4";
        // Counts take no text, not even a clean "12", while a quantity written as "15.5" is
        // accepted above.
        QTest::newRow("product count text 12") << R"({"productCount": "12"})"
                                               << "productCount"
                                               << "fails";
        // 1e40 lies far above the 64-bit limit of about 9.2e18. Converting such a double to an
        // integer is undefined in C++, so the reading has to refuse it first.
        QTest::newRow("product count beyond 64 bits") << R"({"productCount": 1e40})"
                                                      << "productCount"
                                                      << "fails";
        QTest::newRow("low stock text") << R"({"lowStockProducts": "2"})"
                                        << "lowStock"
                                        << "fails";
        QTest::newRow("low stock object") << R"({"lowStockProducts": {}})"
                                          << "lowStock"
                                          << "fails";
        QTest::newRow("low stock 3") << R"({"lowStockProducts": 3})"
                                     << "lowStock"
                                     << "3";
        // "all" matches no named field in readings() and so reaches its last branch: products, on
        // hand, reserved, available, low stock, then the bracketed list.
        QTest::newRow("empty body") << "{}"
                                    << "all"
                                    << "0 0 0 0 0 []";
        // The list keeps the order of the answer, and a value may be text or a number, as with the
        // quantities.
        QTest::newRow("currencies in order")
            << R"({"inventoryValueByCurrency": [{"currency": "USD", "value": "12.5"},
                                                {"currency": "EUR", "value": 3}]})"
            << "currencies"
            << "[USD 12.5, EUR 3]";
        // An empty object still counts as an entry: it gets the currency UNVALUED and the value 0
        // instead of being dropped.
        QTest::newRow("currency and value missing") << R"({"inventoryValueByCurrency": [{}]})"
                                                    << "currencies"
                                                    << "[UNVALUED 0]";
        // The number, the text and the null are passed over without failing the reading, so one
        // entry is left of four.
        QTest::newRow("elements that are not objects skipped")
            << R"({"inventoryValueByCurrency": [1, "x", null, {"currency": "USD"}]})"
            << "currencies"
            << "[USD 0]";
        QTest::newRow("currencies null") << R"({"inventoryValueByCurrency": null})"
                                         << "currencies"
                                         << "[]";
        // Null stands for an empty list, but another type in its place fails, even an empty
        // object.
        QTest::newRow("currencies an object") << R"({"inventoryValueByCurrency": {}})"
                                              << "currencies"
                                              << "fails";
        QTest::newRow("currencies a text") << R"({"inventoryValueByCurrency": "USD"})"
                                           << "currencies"
                                           << "fails";
    }
    void readings() {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QString actual;
        // Parsing and reading both sit inside the try, and the catch takes ReadError alone. An
        // exception of an unrelated type leaves the function instead of passing as "fails".
        try {
            const DashboardMetrics m = DashboardMetrics::fromJson(Json::parse(json.toStdString()));
            QStringList currencies;
            for (const InventoryValue& v : m.inventoryValueByCurrency)
                currencies << v.currency + QLatin1Char(' ') + QString::number(v.value);
            const QString list =
                QLatin1Char('[') + currencies.join(QStringLiteral(", ")) + QLatin1Char(']');
            // QString::number prints a double with up to six significant digits and no trailing
            // zeros, so 15 gives "15" and 15.5 gives "15.5".
            if (field == u"onHand")
                actual = QString::number(m.onHandQuantity);
            else if (field == u"reserved")
                actual = QString::number(m.reservedQuantity);
            else if (field == u"available")
                actual = QString::number(m.availableQuantity);
            else if (field == u"productCount")
                actual = QString::number(m.productCount);
            else if (field == u"lowStock")
                actual = QString::number(m.lowStockProducts);
            else if (field == u"currencies")
                actual = list;
            else
                actual =
                    QStringList{
                        QString::number(m.productCount),     QString::number(m.onHandQuantity),
                        QString::number(m.reservedQuantity), QString::number(m.availableQuantity),
                        QString::number(m.lowStockProducts), list}
                        .join(QLatin1Char(' '));
        } catch (const strictjson::ReadError&) {
            actual = QStringLiteral("fails");
        }
        // Placed after the catch so that refused answers are compared too: a row expecting a
        // figure then shows "fails" as its actual text.
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestDashboardMetrics)
#include "TestDashboardMetrics.moc"
