/*
 * Feeds small JSON answers through the list reading and the column definitions of seven reports,
 * then compares the first line's cell texts with expected strings. A row in cells_data names a
 * report, cellsOfReport picks that report's columns, and healthCellsOf turns the outcome into
 * texts, so a failed load or an empty list can be compared like ordinary cells. The time zone is
 * set before the first test, because the expected times are local ones. Header labels, very long
 * texts and signed quantities have tests of their own, and no window is opened.
 */
#include "features/reports/data/ReportLoad.h"
#include "features/reports/domain/ReportCellText.h"
#include "features/reports/presentation/health/InventoryHealthColumns.h"
#include "features/reports/presentation/reservations/ReservationReportColumns.h"

#include <QTest>

#include <ctime>

using namespace kiv;

namespace {

// The cells of the first line of a report answer by that report's columns; "fails" when the
// answer's reading fails, "none" when it holds no line.
template <class Line>
QStringList healthCellsOf(const Json& answer, const QList<StickyTableColumn<Line>>& columns) {
    // Reading and formatting share one try, so an exception from either comes out as "fails". The
    // rows that expect a failed load depend on this.
    try {
        // Line is deduced from the columns argument, so the columns passed in also decide which
        // fromJson reads the answer.
        const QList<Line> lines = readReportList<Line>(answer, &Line::fromJson);
        // Must come before first(), which needs a list that is not empty.
        if (lines.isEmpty())
            return {QStringLiteral("none")};
        return cellTextsOf(columns, lines.first());
    } catch (const std::exception&) {
        return {QStringLiteral("fails")};
    }
}

// Each branch calls healthCellsOf with another Line type, which is why the choice is a chain of
// ifs and not a table of columns.
QStringList cellsOfReport(const QString& report, const QString& answerText) {
    // Parsed outside the try in healthCellsOf, so a typing mistake in a row's JSON is not mistaken
    // for an expected "fails".
    const Json answer = Json::parse(answerText.toStdString());
    if (report == u"stock aging")
        return healthCellsOf(answer, stockAgingColumns());
    if (report == u"expiry")
        return healthCellsOf(answer, expiryColumns());
    if (report == u"count variance")
        return healthCellsOf(answer, countVarianceColumns());
    if (report == u"replenishment")
        return healthCellsOf(answer, replenishmentColumns());
    if (report == u"lot trace")
        return healthCellsOf(answer, lotTraceColumns());
    if (report == u"serial trace")
        return healthCellsOf(answer, serialTraceColumns());
    if (report == u"reservations")
        return healthCellsOf(answer, reservationColumns());
    // No row expects this text, so a misspelled report name fails its comparison.
    return {QStringLiteral("unknown report")};
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to get the rows
// for the test of the same name.
class TestInventoryHealthColumns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test. The expected times depend on it: 13:07:09 UTC
    // must show as 14:07:09.
    void initTestCase() {
        // One hour east of UTC, all year.
        qputenv("TZ", "KIV-1");
        // Makes the C library read the changed TZ. In this notation the sign is reversed, so -1
        // lies east of UTC.
        tzset();
    }

    // Pins the labels and their order. The cell rows below compare by position, so moving a column
    // means changing both places.
    void headers() {
        // The parameter is generic because every report's columns have a type of their own.
        const auto headersOf = [](const auto& columns) {
            QStringList out;
            for (const auto& column : columns)
                out << column.label;
            return out;
        };
        QCOMPARE(headersOf(stockAgingColumns()), (QStringList{"Product", "Variant", "Location",
                                                              "Quantity", "Last inbound", "Days"}));
        QCOMPARE(headersOf(expiryColumns()), (QStringList{"Product", "Variant", "Location", "Lot",
                                                          "Expiry", "Days", "Status", "Quantity"}));
        QCOMPARE(headersOf(countVarianceColumns()),
                 (QStringList{"Reference", "Status", "Warehouse", "Location", "Product", "Variant",
                              "Expected", "Counted", "Recount", "Variance"}));
        QCOMPARE(headersOf(replenishmentColumns()),
                 (QStringList{"Product", "Variant", "Warehouse", "Shortage", "Source", "Work type",
                              "Status", "Linked work"}));
        QCOMPARE(headersOf(lotTraceColumns()),
                 (QStringList{"Product", "Variant", "Lot", "Status", "Current qty", "Locations",
                              "Movements", "First movement", "Last movement"}));
        QCOMPARE(headersOf(serialTraceColumns()),
                 (QStringList{"Product", "Variant", "Serial", "Lot", "Status", "Location",
                              "Received movement", "Dispatched movement"}));
        QCOMPARE(headersOf(reservationColumns()),
                 (QStringList{"Created", "Product", "Variant", "Location", "Demand", "Reference",
                              "Status", "Reserved", "Remaining", "Lot"}));
        // Fixed widths: the user cannot resize a column.
        for (const auto& column : lotTraceColumns())
            QCOMPARE(column.minWidth, column.maxWidth);
    }

    // The cells stand in column order. Many rows give only the fields they are about; a left-out
    // text then mostly shows as "" and a left-out quantity as "0", while some columns have a
    // wording of their own for a missing value.
    void cells_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("cells");

        // A quantity may arrive as text: "120.0" shows as "120", without decimals. The time moves
        // one hour to local time and loses its .250 fraction.
        QTest::newRow("stock aging, full line")
            << "stock aging"
            << R"([{"product_name": "USB-C Cable", "variant_sku": "CAB-1", "location_code": "A-01",
                    "quantity": "120.0", "last_inbound_at": "2026-03-05T13:07:09.250Z",
                    "days_since_last_inbound": 12}])"
            << QStringList{"USB-C Cable", "CAB-1", "A-01", "120", "2026-03-05 14:07:09", "12"};
        // A quantity with a fraction gets two decimals, 2.5 becoming "2.50". The missing time and
        // the missing days each have their own placeholder.
        QTest::newRow("stock aging without inbound evidence")
            << "stock aging"
            << R"([{"product_name": "Lamp", "quantity": 2.5}])"
            << QStringList{"Lamp", "", "", "2.50", "No inbound evidence", "—"};
        // An unreadable time counts as a missing one and does not fail the load. Null days read
        // like absent days.
        QTest::newRow("stock aging, unreadable inbound time and null days")
            << "stock aging"
            << R"([{"last_inbound_at": "yesterday", "days_since_last_inbound": null}])"
            << QStringList{"", "", "", "0", "No inbound evidence", "—"};
        // The fraction is cut and not rounded: rounding would give 13.
        QTest::newRow("stock aging, days 12.9 cut toward zero")
            << "stock aging"
            << R"([{"days_since_last_inbound": 12.9}])"
            << QStringList{"", "", "", "0", "No inbound evidence", "12"};
        // Days are read strictly: even the digits "12" fail the whole load when they come as text,
        // whereas quantities accept text.
        QTest::newRow("stock aging, days as text fail the load")
            << "stock aging"
            << R"([{"days_since_last_inbound": "12"}])" << QStringList{"fails"};
        // Quantities are read leniently, so text that is no number becomes 0 and the line stays.
        QTest::newRow("stock aging, quantity text that is no number")
            << "stock aging"
            << R"([{"quantity": "many"}])"
            << QStringList{"", "", "", "0", "No inbound evidence", "—"};

        // A date without a time keeps its day and is not shifted by the local zone.
        QTest::newRow("expiry, plain date")
            << "expiry"
            << R"([{"product_name": "Paper", "variant_sku": "PAP", "location_code": "A-01",
                    "lot_number": "L-1", "expiry_date": "2026-06-30", "days_to_expiry": 21,
                    "status": "ok", "quantity": "6"}])"
            << QStringList{"Paper", "PAP", "A-01", "L-1", "2026-06-30", "21", "ok", "6"};
        // 23:30 at two hours west of UTC is 01:30 UTC on the next day, so the cell shows July 1
        // and not the June 30 written in the answer.
        QTest::newRow("expiry, time with a zone on its UTC day")
            << "expiry"
            << R"([{"expiry_date": "2026-06-30T23:30:00-02:00"}])"
            << QStringList{"", "", "", "", "2026-07-01", "0", "", "0"};
        // Here a missing date falls back to 1970-01-01 and missing days to 0, where stock aging
        // shows placeholders.
        QTest::newRow("expiry missing, no days")
            << "expiry"
            << R"([{"lot_number": "L-2"}])"
            << QStringList{"", "", "", "L-2", "1970-01-01", "0", "", "0"};
        // The unreadable date gets the same fallback as a missing one. The days are read apart
        // from it and keep their minus sign.
        QTest::newRow("expiry unreadable")
            << "expiry"
            << R"([{"expiry_date": "soon", "days_to_expiry": -3}])"
            << QStringList{"", "", "", "", "1970-01-01", "-3", "", "0"};
        QTest::newRow("expiry, days as text fail the load")
            << "expiry"
            << R"([{"days_to_expiry": "3"}])" << QStringList{"fails"};

        // A recount of 0 is a real result and shows as "0", unlike a missing recount. Only the
        // variance carries a plus sign.
        QTest::newRow("count variance +2, recount 0")
            << "count variance"
            << R"([{"reference": "CC-1", "session_status": "counting", "warehouse_code": "CDC",
                    "location_code": "A-01", "product_name": "Mouse", "variant_sku": "MOU",
                    "expected_quantity": "10", "counted_quantity": 12, "recount_quantity": 0,
                    "variance_quantity": 2}])"
            << QStringList{"CC-1", "counting", "CDC", "A-01", "Mouse",
                           "MOU",  "10",       "12",  "0",    "+2"};
        // The variance may be text too. Without a recount the cell holds a dash, so it can't be
        // taken for a count of nothing.
        QTest::newRow("count variance -1.50 without recount")
            << "count variance"
            << R"([{"variance_quantity": "-1.5"}])"
            << QStringList{"", "", "", "", "", "", "0", "0", "—", "-1.50"};
        // A null recount reads like an absent one, and a variance of 0 gets no sign.
        QTest::newRow("count variance 0, recount null")
            << "count variance"
            << R"([{"variance_quantity": 0, "recount_quantity": null}])"
            << QStringList{"", "", "", "", "", "", "0", "0", "—", "0"};

        // The last column has room for one link: PR-1 is shown and TT-1 is left out.
        QTest::newRow("replenishment with both links takes the requisition")
            << "replenishment"
            << R"([{"product_name": "Mouse", "variant_sku": "MOU", "warehouse_code": "CDC",
                    "shortage_quantity": 25, "source": "low_stock", "work_type": "purchase_request",
                    "status": "open", "purchase_requisition_id": "PR-1",
                    "transfer_task_id": "TT-1"}])"
            << QStringList{"Mouse", "MOU", "CDC", "25", "low_stock", "purchase_request",
                           "open",  "PR-1"};
        // A null requisition must not hide the transfer, so the link falls through to TT-2. The
        // absent warehouse reads as "All store".
        QTest::newRow("replenishment, null requisition links the transfer, all store")
            << "replenishment"
            << R"([{"purchase_requisition_id": null, "transfer_task_id": "TT-2",
                    "shortage_quantity": "12.5"}])"
            << QStringList{"", "", "All store", "12.50", "", "", "", "TT-2"};
        // An empty warehouse code is not an absent one: the cell stays blank, and "All store" is
        // kept for a missing field.
        QTest::newRow("replenishment without links")
            << "replenishment"
            << R"([{"warehouse_code": ""}])"
            << QStringList{"", "", "", "0", "", "", "", "Not linked"};

        // The location codes arrive as one text and are shown as they came, comma included.
        QTest::newRow("lot trace, full line")
            << "lot trace"
            << R"([{"product_name": "Cable", "variant_sku": "CAB", "lot_number": "L-9",
                    "status": "active", "current_quantity": "90.0", "location_codes": "A-01, DTB-01",
                    "movement_count": 5, "first_movement_at": "2026-01-02T10:15:00Z",
                    "last_movement_at": "2026-03-05T13:07:09.250Z"}])"
            << QStringList{"Cable",
                           "CAB",
                           "L-9",
                           "active",
                           "90",
                           "A-01, DTB-01",
                           "5",
                           "2026-01-02 11:15:00",
                           "2026-03-05 14:07:09"};
        // An empty text counts as no location here, unlike the location in the serial trace. A
        // null count reads as 0, and the absent times show dashes.
        QTest::newRow("lot trace, empty locations, no movements")
            << "lot trace"
            << R"([{"location_codes": "", "movement_count": null}])"
            << QStringList{"", "", "", "", "0", "No current location", "0", "—", "—"};
        // The movement count is as strict as the days above. The screen test uses the same kind of
        // answer to make a tab fail.
        QTest::newRow("lot trace, movement count as text fails the load")
            << "lot trace"
            << R"([{"movement_count": "5"}])" << QStringList{"fails"};

        QTest::newRow("serial trace, full line")
            << "serial trace"
            << R"([{"product_name": "Mouse", "variant_sku": "MOU", "serial_number": "SN-1",
                    "lot_number": "L-1", "status": "in_stock", "location_code": "B-02",
                    "received_movement_id": "M-1", "dispatched_movement_id": "M-2"}])"
            << QStringList{"Mouse", "MOU", "SN-1", "L-1", "in_stock", "B-02", "M-1", "M-2"};
        // A location that is present but empty stays blank. Compare the next row, where the field
        // is absent and the placeholder appears.
        QTest::newRow("serial trace, empty location text")
            << "serial trace"
            << R"([{"location_code": ""}])" << QStringList{"", "", "", "—", "", "", "—", "—"};
        // A number in a text field is taken over as its digits, so a numeric serial does not fail
        // the load.
        QTest::newRow("serial trace without location")
            << "serial trace"
            << R"([{"serial_number": 4711}])"
            << QStringList{"", "", "4711", "—", "", "No current location", "—", "—"};

        // Of the ten columns, the first shows created_at in local time. The id is sent but has no
        // column.
        QTest::newRow("reservation, one hour east of UTC")
            << "reservations"
            << R"([{"id": "r-1", "product_name": "Cable", "variant_sku": "CAB",
                    "location_code": "A-01", "demand_type": "dispatch",
                    "demand_reference": "DSP-1001", "status": "active", "quantity": 4,
                    "remaining_quantity": "1.5", "lot_number": "L-1",
                    "created_at": "2026-03-05T13:07:09.250Z"}])"
            << QStringList{"2026-03-05 14:07:09",
                           "Cable",
                           "CAB",
                           "A-01",
                           "dispatch",
                           "DSP-1001",
                           "active",
                           "4",
                           "1.50",
                           "L-1"};
        // A missing time falls back to the start of 1970, which is 01:00:00 in the test's zone,
        // and not to a dash as in the lot trace.
        QTest::newRow("reservation without time or lot")
            << "reservations"
            << R"([{"quantity": "x"}])"
            << QStringList{"1970-01-01 01:00:00", "", "", "", "", "", "", "0", "0", "—"};
        // A number is not taken as a time, so it gets the same fallback as a missing one.
        QTest::newRow("reservation with an unreadable time")
            << "reservations"
            << R"([{"created_at": 1741180029}])"
            << QStringList{"1970-01-01 01:00:00", "", "", "", "", "", "", "0", "0", "—"};

        // Four of the five items are dropped without failing the load, so the first line read is
        // the one with L-3.
        QTest::newRow("items that are not objects are skipped")
            << "lot trace"
            << R"([1, "two", null, [], {"lot_number": "L-3"}])"
            << QStringList{"", "", "L-3", "", "0", "No current location", "0", "—", "—"};
        // The answer itself must be a list; an object is not searched for one.
        QTest::newRow("an object instead of a list fails the load")
            << "serial trace"
            << R"({"lines": []})" << QStringList{"fails"};
        // A null answer counts as an empty list and not as a failure, hence "none" and not
        // "fails".
        QTest::newRow("no body gives no lines") << "expiry"
                                                << "null" << QStringList{"none"};
    }
    void cells() {
        QFETCH(QString, report);
        QFETCH(QString, answer);
        QFETCH(QStringList, cells);
        QCOMPARE(cellsOfReport(report, answer), cells);
    }

    void longTextsStayWhole() {
        // Far longer than a cell can show: shortening a text is not the columns' task, so all
        // 10000 characters must come through.
        const QString longText(10000, QLatin1Char('x'));
        Json answer = Json::array({Json{{"product_name", longText.toStdString()},
                                        {"location_codes", longText.toStdString()}}});
        const QStringList cells = healthCellsOf(answer, lotTraceColumns());
        // value() gives an empty text when the index is out of range, so a failed reading ends in
        // a failed comparison and not in a crash.
        QCOMPARE(cells.value(0), longText);
        QCOMPARE(cells.value(5), longText);
    }

    void signedQuantities_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("above 0") << 2.0 << "+2";
        // 0.125 is exact in binary and lies halfway between 0.12 and 0.13, so this row pins that
        // the tie goes up.
        QTest::newRow("fraction above 0") << 0.125 << "+0.13";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero equals 0 in comparisons but can print with a minus sign, so it needs a row
        // of its own.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("below 0") << -2.0 << "-2";
    }
    void signedQuantities() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(signedQuantityText(value), text);
    }
};

// The guiless main sets up an application object without a GUI, which is enough since no widget is
// created.
QTEST_GUILESS_MAIN(TestInventoryHealthColumns)
#include "TestInventoryHealthColumns.moc"
