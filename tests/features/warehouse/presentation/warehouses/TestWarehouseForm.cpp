/*
 * Checks how the texts typed into a warehouse form become a stored record, how a stored record is
 * shown as text again, and how location texts become a map search link. Typed values pass through
 * checkRequired and build, stored records pass through from and in one test back into build, and
 * the link tests use queryFor and searchUrl. All of these are called statically, so no form widget
 * is created. The tests share no state; several only start from the same small set of filled
 * values.
 */
#include "features/warehouse/presentation/warehouses/WarehouseForm.h"
#include "features/warehouse/presentation/warehouses/WarehouseMapLink.h"

#include <QTest>
#include <QUrlQuery>

using namespace kiv;

namespace {

// Sets just the three texts that checkRequired looks at. Every other field keeps the default of
// WarehouseFormValues, and some tests depend on that, for example when they expect no longitude.
WarehouseFormValues filledForm() {
    WarehouseFormValues values;
    values.name = QStringLiteral("Central Hub");
    values.code = QStringLiteral("CH");
    values.address = QStringLiteral("12 Harbour Road");
    return values;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only supplies rows, and the
// slot of the same name without the ending runs once per row.
class TestWarehouseForm : public QObject {
    Q_OBJECT

private slots:
    // The three flags of the expected check stand for name, code and address in that order, and
    // true means the text is missing.
    void requiredFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("address");
        QTest::addColumn<WarehouseRequiredCheck>("check");
        QTest::newRow("all filled") << "Hub"
                                    << "H"
                                    << "Road" << WarehouseRequiredCheck{};
        QTest::newRow("all blank") << ""
                                   << ""
                                   << "" << WarehouseRequiredCheck{true, true, true};
        // Whitespace of any kind used here (spaces, a tab, a line break) counts as missing, just
        // like an empty text.
        QTest::newRow("only blanks") << "   "
                                     << "\t"
                                     << " \n " << WarehouseRequiredCheck{true, true, true};
        QTest::newRow("code missing") << "Hub"
                                      << ""
                                      << "Road" << WarehouseRequiredCheck{false, true, false};
        // Two blanks flag the address alone, so each field is judged independently of the others.
        QTest::newRow("address missing") << "Hub"
                                         << "H"
                                         << "  " << WarehouseRequiredCheck{false, false, true};
    }
    void requiredFields() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, address);
        QFETCH(WarehouseRequiredCheck, check);
        WarehouseFormValues values;
        values.name = name;
        values.code = code;
        values.address = address;
        QCOMPARE(WarehouseForm::checkRequired(values), check);
    }

    // Only the ends of a text are trimmed: "  Central Hub \t" is saved as "Central Hub" with its
    // inner space intact.
    void textsAreTrimmed() {
        WarehouseFormValues values = filledForm();
        values.name = QStringLiteral("  Central Hub \t");
        values.code = QStringLiteral(" CH ");
        values.email = QStringLiteral(" ops@kiv.test ");
        values.notes = QStringLiteral("\n note \n");
        values.operatingHours = QStringLiteral(" 24/7 ");
        values.status = QStringLiteral("Maintenance");
        // Passing std::nullopt means there is no earlier record, so nothing can be carried over
        // from one.
        const WarehouseLocation built = WarehouseForm::build(values, "wh-1", std::nullopt);
        QCOMPARE(built.id, QStringLiteral("wh-1"));
        QCOMPARE(built.name, QStringLiteral("Central Hub"));
        QCOMPARE(built.code, QStringLiteral("CH"));
        QCOMPARE(built.email, QStringLiteral("ops@kiv.test"));
        QCOMPARE(built.notes, QStringLiteral("note"));
        QCOMPARE(built.operatingHours, QStringLiteral("24/7"));
        QCOMPARE(built.status, QStringLiteral("Maintenance"));
        // Neither the time zone nor transferEnabled is set above, so this check and the next pin
        // what an untouched new form saves.
        QCOMPARE(built.timezone, QStringLiteral("Asia/Phnom_Penh"));
        QVERIFY(built.transferEnabled);
    }

    // Text that cannot be read as a number never stops the build. Docks and capacity fall back to
    // 0, while a latitude becomes an empty optional, which keeps "not given" apart from a real 0.
    void numbersAsTyped_data() {
        QTest::addColumn<QString>("docks");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<int>("savedDocks");
        QTest::addColumn<double>("savedCapacity");
        QTest::addColumn<std::optional<double>>("savedLatitude");
        QTest::newRow("whole") << "4"
                               << "12.5"
                               << "11.55" << 4 << 12.5 << std::optional(11.55);
        // Docks must be whole numbers: "2.5" is rejected and gives 0, it is not cut down to 2.
        QTest::newRow("fraction docks") << "2.5"
                                        << "0"
                                        << "" << 0 << 0.0 << std::optional<double>();
        QTest::newRow("letters") << "abc"
                                 << "abc"
                                 << "abc" << 0 << 0.0 << std::optional<double>();
        QTest::newRow("empty") << ""
                               << ""
                               << "" << 0 << 0.0 << std::optional<double>();
        // Blanks are treated differently by field: " 3" is no valid dock count and gives 0, but "
        // 7 " and " -8.5 " are read as 7.0 and -8.5.
        QTest::newRow("blank around docks") << " 3"
                                            << " 7 "
                                            << " -8.5 " << 0 << 7.0 << std::optional(-8.5);
        // 99999999999 is above 2147483647, the largest 32-bit int, so the dock count becomes 0
        // instead of wrapping round. The exponent form 1e3 is accepted as 1000, and NaN counts as
        // no latitude.
        QTest::newRow("too large docks") << "99999999999"
                                         << "1e3"
                                         << "NaN" << 0 << 1000.0 << std::optional<double>();
        // Only readability matters, not range: a capacity of -5 and a latitude of 400 are saved as
        // typed, and a leading plus sign is allowed.
        QTest::newRow("out of range latitude") << "+2"
                                               << "-5"
                                               << "400" << 2 << -5.0 << std::optional(400.0);
    }
    void numbersAsTyped() {
        QFETCH(QString, docks);
        QFETCH(QString, capacity);
        QFETCH(QString, latitude);
        QFETCH(int, savedDocks);
        QFETCH(double, savedCapacity);
        QFETCH(std::optional<double>, savedLatitude);
        WarehouseFormValues values = filledForm();
        // One text goes into both dock fields, so receiving and dispatch docks have to follow the
        // same reading rule.
        values.receivingDocks = docks;
        values.dispatchDocks = docks;
        values.capacity = capacity;
        values.latitude = latitude;
        const WarehouseLocation built = WarehouseForm::build(values, "wh-1", std::nullopt);
        QCOMPARE(built.receivingDockCount, savedDocks);
        QCOMPARE(built.dispatchDockCount, savedDocks);
        QCOMPARE(built.capacityUnits, savedCapacity);
        QCOMPARE(built.latitude, savedLatitude);
        QCOMPARE(built.longitude, std::optional<double>());
    }

    // Capacity is shown as a whole number, rounded to the nearest with the half going up: 12.4
    // gives "12" and 12.5 gives "13".
    void fillingShowsRoundedAndDecimalTexts_data() {
        QTest::addColumn<double>("capacity");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12.4") << 12.4 << "12";
        QTest::newRow("12.5") << 12.5 << "13";
        QTest::newRow("0") << 0.0 << "0";
        // Too big for a 32-bit int, and it must still appear with all its digits and no exponent.
        QTest::newRow("large") << 1e15 << "1000000000000000";
    }
    void fillingShowsRoundedAndDecimalTexts() {
        QFETCH(double, capacity);
        QFETCH(QString, shown);
        const WarehouseLocation stored{.id = QStringLiteral("w1"),
                                       .name = QStringLiteral("Hub"),
                                       .status = QStringLiteral("maintenance"),
                                       .timezone = QStringLiteral("UTC"),
                                       .receivingDockCount = 2,
                                       .capacityUnits = capacity,
                                       .latitude = 11,
                                       .longitude = 104.92};
        const WarehouseFormValues values = WarehouseForm::from(stored);
        QCOMPARE(values.capacity, shown);
        // A whole coordinate is shown with one decimal, so 11 becomes "11.0", while 104.92 gets no
        // extra digits.
        QCOMPARE(values.latitude, QStringLiteral("11.0"));
        QCOMPARE(values.longitude, QStringLiteral("104.92"));
        QCOMPARE(values.receivingDocks, QStringLiteral("2"));
        QCOMPARE(values.status, QStringLiteral("Maintenance")); // the option, any letter case
        QCOMPARE(values.timezone, QStringLiteral("UTC"));       // kept though no option
    }

    // An untouched number keeps the stored value; a changed one is read as typed.
    void untouchedNumbersKeepTheStoredValue() {
        // These values could suffer on the way through text: 12.4 is shown as "12", and the
        // latitude has more digits than a short display would keep.
        const WarehouseLocation stored{.id = QStringLiteral("w1"),
                                       .name = QStringLiteral("Hub"),
                                       .code = QStringLiteral("H"),
                                       .address = QStringLiteral("Road"),
                                       .status = QStringLiteral("custom"),
                                       .capacityUnits = 12.4,
                                       .latitude = 11.123456789012345};
        WarehouseFormValues values = WarehouseForm::from(stored);
        WarehouseLocation built = WarehouseForm::build(values, stored.id, stored);
        // The whole record is compared, so none of the fields set above may change when nothing
        // was edited.
        QCOMPARE(built, stored);
        values.capacity = QStringLiteral("13");
        built = WarehouseForm::build(values, stored.id, stored);
        QCOMPARE(built.capacityUnits, 13.0);
        values.capacity = QStringLiteral("12"); // typed back to what was shown
        // The text "12" equals what the stored 12.4 shows, so it counts as untouched and 12.4
        // comes back. Without a stored record, as in the next check, the same text is simply read
        // as 12.0.
        QCOMPARE(WarehouseForm::build(values, stored.id, stored).capacityUnits, 12.4);
        QCOMPARE(WarehouseForm::build(values, stored.id, std::nullopt).capacityUnits, 12.0);
    }

    // Coordinates are used only when both can be read; otherwise the address becomes the query.
    // The query column holds the plain text, the encoded column the same text as it must stand in
    // the link.
    void mapSearch_data() {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("coordinates") << "11.55"
                                     << "104.92"
                                     << "Road"
                                     << "11.55,104.92"
                                     << "11.55,104.92";
        QTest::newRow("whole coordinates") << "11"
                                           << "104"
                                           << ""
                                           << "11.0,104.0"
                                           << "11.0,104.0";
        QTest::newRow("negative") << "-33.9"
                                  << " 151.2 "
                                  << ""
                                  << "-33.9,151.2"
                                  << "-33.9,151.2";
        QTest::newRow("out of range") << "400"
                                      << "-999"
                                      << ""
                                      << "400.0,-999.0"
                                      << "400.0,-999.0";
        // The number is written back as 1e+25, and its plus sign must become %2B because a bare
        // plus in a query is often read as a space.
        QTest::newRow("exponent") << "1e25"
                                  << "1"
                                  << ""
                                  << "1e+25,1.0"
                                  << "1e%2B25,1.0";
        // A single coordinate is not enough, so the readable latitude is dropped in favour of the
        // address.
        QTest::newRow("only latitude") << "11.55"
                                       << ""
                                       << "12 Road"
                                       << "12 Road"
                                       << "12%20Road";
        QTest::newRow("not numbers") << "north"
                                     << "104"
                                     << "Road"
                                     << "Road"
                                     << "Road";
        // A decimal comma makes the coordinate unreadable, and the address is used instead.
        QTest::newRow("comma decimal") << "11,5"
                                       << "104,9"
                                       << "Road"
                                       << "Road"
                                       << "Road";
        // Left unescaped, the & would start a new query item and the # would cut off the rest as a
        // fragment.
        QTest::newRow("delimiters") << ""
                                    << ""
                                    << "A&B #2?x=1/3"
                                    << "A&B #2?x=1/3"
                                    << "A%26B%20%232%3Fx%3D1%2F3";
        // The address is passed on with its outer blanks, unlike the texts saved by build.
        QTest::newRow("untrimmed") << ""
                                   << ""
                                   << " Road "
                                   << " Road "
                                   << "%20Road%20";
        QTest::newRow("non-Latin")
            << ""
            << ""
            << "ភ្នំពេញ 東京"
            << "ភ្នំពេញ 東京" << QString::fromLatin1(QUrl::toPercentEncoding("ភ្នំពេញ 東京"));
        // An address that looks like a link stays plain query data and cannot change the scheme or
        // host checked below.
        QTest::newRow("scheme and host typed") << ""
                                               << ""
                                               << "https://evil.example/@x"
                                               << "https://evil.example/@x"
                                               << "https%3A%2F%2Fevil.example%2F%40x";
        // With nothing to search for, the link is still valid and keeps its query item with an
        // empty value.
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
    }
    void mapSearch() {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(QString, address);
        QFETCH(QString, query);
        QFETCH(QString, encoded);
        QCOMPARE(WarehouseMapLink::queryFor(latitude, longitude, address), query);
        const QUrl url = WarehouseMapLink::searchUrl(latitude, longitude, address);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("www.google.com"));
        QCOMPARE(url.path(), QStringLiteral("/maps/search/"));
        QVERIFY(url.fragment().isNull());
        // The fully encoded form is needed here, since the default text of a QUrl shows some
        // escapes decoded and would hide a missing one.
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.google.com/maps/search/?api=1&query=") + encoded);
        const QUrlQuery items(url);
        // Exactly two items prove that no character of the address split the query, and decoding
        // the value below must give back the plain text.
        QCOMPARE(items.queryItems().size(), 2);
        QCOMPARE(items.queryItemValue("api"), QStringLiteral("1"));
        QCOMPARE(items.queryItemValue("query", QUrl::FullyDecoded), query);
    }

    void longAddressStaysOneValue() {
        QString address;
        // The piece has 19 characters, so 527 rounds reach 10013 and the cut below leaves exactly
        // 10000, full of delimiters that each need escaping.
        while (address.size() < 10000)
            address += QStringLiteral("Street & Co #5 / ?=");
        address.truncate(10000);
        const QUrl url = WarehouseMapLink::searchUrl("", "", address);
        QVERIFY(url.isValid());
        QCOMPARE(url.host(), QStringLiteral("www.google.com"));
        const QUrlQuery items(url);
        QCOMPARE(items.queryItems().size(), 2);
        QCOMPARE(items.queryItemValue("query", QUrl::FullyDecoded), address);
    }
};

// The test class is declared in a source file, so the moc output must be included after it for its
// meta-object to be built.
QTEST_MAIN(TestWarehouseForm)
#include "TestWarehouseForm.moc"
