/*
 * Checks the functions behind the locations list without any window: matching bins against a
 * search and filters, keeping the search index in step with the bins, and the labels, fill bar and
 * label ids shown for a bin. Most tests are tables of rows run against one small fixed list of
 * bins, whose spellings and cases differ on purpose. The index tests compare every way of building
 * an index, at once, from a previous one or in slices, with a fresh index of the same bins, which
 * serves as the reference. One test also looks at the state of the processor's vector registers
 * after the work.
 */
#include "VectorStateChecks.h"
#include "features/warehouse/presentation/locations/LocationListQuery.h"

#include <QTest>

#include <limits>

using namespace kiv;

namespace {

// Bins of two known warehouses and one the store does not list.
QList<BinLocation> queryBins() {
    // Zone and code are read as UTF-8 because the last bin has letters beyond ASCII there; the
    // other fields are plain ASCII. All bins share aisle 01 and rack 2, so a display name reads
    // like "Zone A - 01 - R2 - A-01".
    const auto bin = [](const char* id, const char* warehouse, const char* zone, const char* code,
                        const char* kind, const char* status, const char* qr) {
        return BinLocation{.id = QString::fromLatin1(id),
                           .warehouseId = QString::fromLatin1(warehouse),
                           .zone = QString::fromUtf8(zone),
                           .aisle = QStringLiteral("01"),
                           .rack = QStringLiteral("2"),
                           .code = QString::fromUtf8(code),
                           .kind = QString::fromLatin1(kind),
                           .status = QString::fromLatin1(status),
                           .qrCode = QString::fromLatin1(qr)};
    };
    // The list holds the awkward cases: one kind spelled both pick_face and Pick Face, statuses in
    // three styles of case, an unknown kind, a warehouse that is not listed, and bins without a QR
    // code.
    return {bin("b1", "wh-1", "Zone A", "A-01", "storage", "active", "QR-CDC-A01"),
            bin("b2", "wh-1", "Zone A", "B-02", "pick_face", "Blocked", ""),
            bin("b3", "wh-2", "Cold", "C-03", "Pick Face", "ACTIVE", "QR-CRH-C03"),
            bin("b4", "wh-2", "Cold", "D-04", "quarantine", "maintenance", ""),
            bin("b5", "wh-gone", "Yard", "E-05", "mystery", "restricted", ""),
            bin("b6", "wh-1", "K\xc3\x9cHLHAUS", "K\xc3\x9c-06", "storage", "active", "")};
}

// Turns positions into ids, so a failure names the bins. The positions must come from the same
// list that is passed in.
QStringList idsOf(const QList<BinLocation>& bins, const QList<int>& positions) {
    QStringList ids;
    for (int i : positions)
        ids << bins[i].id;
    return ids;
}

} // namespace

class TestLocationListQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchingBins_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QStringList>("expected");
        const QString all = LocationFilters::allWarehouses;
        const QStringList none;
        QTest::newRow("nothing chosen keeps every bin in order")
            << "" << all << none << none << QStringList{"b1", "b2", "b3", "b4", "b5", "b6"};
        QTest::newRow("blank search is no search")
            << "   " << all << none << none << QStringList{"b1", "b2", "b3", "b4", "b5", "b6"};
        QTest::newRow("QR text in another case")
            << "qr-crh" << all << none << none << QStringList{"b3"};
        QTest::newRow("code with blanks around")
            << "  b-02 \t" << all << none << none << QStringList{"b2"};
        // The search text is the lower-case form of the whole display name of b6, so the match
        // needs case folding for the u with two dots as well as for ASCII letters.
        QTest::newRow("letters beyond ASCII in another case")
            << QStringLiteral("k\u00fchlhaus - 01 - r2 - k\u00fc-06") << all << none << none
            << QStringList{"b6"};
        QTest::newRow("part of the display name")
            << "ZONE A - 01 - R2" << all << none << none << QStringList{"b1", "b2"};
        QTest::newRow("no bin holds it") << "zz-99" << all << none << none << QStringList{};
        QTest::newRow("one warehouse") << ""
                                       << "wh-2" << none << none << QStringList{"b3", "b4"};
        // The code E-05 does exist, on b5, but that bin belongs to wh-gone, so choosing wh-1
        // leaves nothing.
        QTest::newRow("a bin of an unlisted warehouse only under all")
            << "e-05"
            << "wh-1" << none << none << QStringList{};
        QTest::newRow("type label matches both spellings of a kind")
            << "" << all << QStringList{"Pick Face"} << none << QStringList{"b2", "b3"};
        QTest::newRow("two types") << "" << all << QStringList{"Storage", "Quarantine"} << none
                                   << QStringList{"b1", "b4", "b6"};
        // An empty set of types lets every bin through, but ticking all eight types does not: b5
        // has the kind "mystery", which equals none of the labels, and drops out.
        QTest::newRow("an unknown kind passes no type")
            << "" << all << QStringList{"Storage",  "Pick Face", "Reserve",    "Receiving",
                                        "Dispatch", "Returns",   "Quarantine", "Staging"}
            << none << QStringList{"b1", "b2", "b3", "b4", "b6"};
        QTest::newRow("status in any case")
            << "" << all << none << QStringList{"Active"} << QStringList{"b1", "b3", "b6"};
        // The conditions are joined by "and": the search and the warehouse leave b3 and b4, both
        // pass the types, and only b4 has the status Maintenance.
        QTest::newRow("everything at once") << "cold"
                                            << "wh-2" << QStringList{"Pick Face", "Quarantine"}
                                            << QStringList{"Maintenance"} << QStringList{"b4"};
    }
    void matchingBins() {
        QFETCH(QString, search);
        QFETCH(QString, warehouse);
        QFETCH(QStringList, types);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, expected);
        const QList<BinLocation> bins = queryBins();
        const LocationQuery query{
            search, LocationFilters{warehouse, QSet<QString>(types.cbegin(), types.cend()),
                                    QSet<QString>(statuses.cbegin(), statuses.cend())}};
        // The namespace is spelled out because the test slot of the same name hides the free
        // function inside this class.
        QCOMPARE(idsOf(bins, kiv::matchingBins(bins, query)), expected);
    }

    // Some of Qt's routines leave the upper halves of the vector registers in use (its fills, a
    // hash inside Qt Core); indexing a list in that state took twice as long.
    void indexAndMatchRunWithClearVectorRegisters_data() {
        QTest::addColumn<QString>("work");
        QTest::newRow("index of a list") << "index";
        QTest::newRow("index a slice at a time") << "slice";
        QTest::newRow("bins matched by a search") << "search";
        QTest::newRow("bins matched by type and status") << "filters";
    }
    void indexAndMatchRunWithClearVectorRegisters() {
        QFETCH(QString, work);
        const QList<BinLocation> bins = queryBins();
        const LocationSearchIndex index = LocationSearchIndex::of(bins);
        // The index and the builder are made before the registers are put in use, so the measured
        // part is only the work the row names. The builder starts from no previous index and has
        // all six bins to do.
        LocationIndexBuilder builder({}, {}, bins);
        KIV_LEAVE_UPPER_VECTOR_STATE_IN_USE();
        QList<int> matched;
        if (work == "index")
            QCOMPARE(LocationSearchIndex::of(bins), index);
        else if (work == "slice")
            builder.advance(2);
        else if (work == "search")
            matched =
                kiv::matchingBins(index, bins, LocationQuery{.search = "zone a", .filters = {}});
        else
            matched = kiv::matchingBins(index, bins,
                                        LocationQuery{.search = {},
                                                      .filters = {LocationFilters::allWarehouses,
                                                                  {"Storage", "Pick Face"},
                                                                  {"Active"}}});
        // Read before the results are compared, since the comparisons run code of their own that
        // could change the register state.
        QVERIFY(!upperVectorStateInUse());
        if (work == "search")
            QCOMPARE(idsOf(bins, matched), (QStringList{"b1", "b2"}));
        else if (work == "filters")
            QCOMPARE(idsOf(bins, matched), (QStringList{"b1", "b3", "b6"}));
    }

    // The index worked out again after a change of the bins equals a fresh one, at once or a
    // slice at a time (0: at once).
    void indexFollowsTheBins_data() {
        // Slices that do not divide the number of bins evenly end in a shorter last one: the 150
        // bins left by "delete run" take 21 slices of 7 and one of 3.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("slice");
        QTest::newRow("unchanged") << "unchanged" << 0;
        QTest::newRow("one bin deleted") << "delete one" << 0;
        QTest::newRow("scattered bins deleted") << "delete scattered" << 0;
        QTest::newRow("a long run deleted") << "delete run" << 0;
        QTest::newRow("one bin updated") << "update" << 0;
        QTest::newRow("one bin added") << "add" << 0;
        QTest::newRow("reloaded: equal texts, new buffers") << "reload" << 0;
        QTest::newRow("all gone") << "clear" << 0;
        QTest::newRow("unchanged, 50 a slice") << "unchanged" << 50;
        QTest::newRow("scattered bins deleted, 1 a slice") << "delete scattered" << 1;
        QTest::newRow("a long run deleted, 7 a slice") << "delete run" << 7;
        QTest::newRow("one bin updated, 41 a slice") << "update" << 41;
        QTest::newRow("reloaded, 64 a slice") << "reload" << 64;
        QTest::newRow("all gone, 5 a slice") << "clear" << 5;
    }
    void indexFollowsTheBins() {
        QFETCH(QString, change);
        QFETCH(int, slice);
        QList<BinLocation> before;
        // The fields repeat at different steps, 4 for zones, 2 for kinds and 3 for statuses, while
        // id, code and QR text are unique, so an entry carried over to the wrong bin shows in the
        // comparison.
        for (int i = 0; i < 300; ++i)
            before.append(BinLocation{.id = QStringLiteral("b%1").arg(i),
                                      .zone = QStringLiteral("Zone %1").arg(i % 4),
                                      .code = QStringLiteral("C-%1").arg(i),
                                      .kind = i % 2 ? "Pick Face" : "storage",
                                      .status = i % 3 ? "active" : "BLOCKED",
                                      .qrCode = QStringLiteral("QR-%1").arg(i)});
        const LocationSearchIndex previous = LocationSearchIndex::of(before);
        QList<BinLocation> after = before;
        // The scattered positions are removed one after the other. Once 120 is gone, position 121
        // holds the old bin 122, so bins 290, 200, 120, 122, 40 and 3 go and bin 121 stays between
        // two gaps. The reload converts each code to UTF-8 and back, which gives equal text in a
        // new buffer, so nothing may depend on buffers being shared.
        if (change == "delete one")
            after.removeAt(7);
        else if (change == "delete scattered")
            for (int i : {290, 200, 120, 121, 40, 3})
                after.removeAt(i);
        else if (change == "delete run")
            after.remove(10, 150);
        else if (change == "update")
            after[42].code = QStringLiteral("MOVED-42");
        else if (change == "add")
            after.append(BinLocation{.id = "new", .code = "N-1", .qrCode = "QR-NEW"});
        else if (change == "reload")
            for (BinLocation& bin : after)
                bin.code = QString::fromUtf8(bin.code.toUtf8());
        else if (change == "clear")
            after.clear();
        if (slice == 0) {
            QCOMPARE(LocationSearchIndex::updated(previous, before, after),
                     LocationSearchIndex::of(after));
            return;
        }
        LocationIndexBuilder builder(previous, before, after);
        // With no bins there is nothing to do and even an advance by 0 reports the end; otherwise
        // it must report unfinished work.
        QVERIFY(!builder.advance(0) || after.isEmpty()); // nothing asked, nothing worked out
        if (slice > 1) {
            // The rest at once after a first slice, as a search asks for it.
            LocationIndexBuilder rest(previous, before, after);
            rest.advance(slice);
            QVERIFY(rest.advance(std::numeric_limits<qsizetype>::max()));
            QCOMPARE(rest.take(), LocationSearchIndex::of(after));
        }
        // The loop counts only the calls that left work over, and the last call adds one more. For
        // 300 bins at 41 a slice that is 7 + 1 = 8, the rounded-up quotient. An empty list still
        // needs one call to report its end, hence the lower bound of 1.
        int slices = 0;
        while (!builder.advance(slice))
            ++slices;
        QCOMPARE(slices + 1, std::max(1, int((after.size() + slice - 1) / slice)));
        QVERIFY(builder.done());
        // A call after the end is harmless: it reports done again and the result can still be
        // taken.
        QVERIFY(builder.advance(std::numeric_limits<qsizetype>::max())); // nothing left to do
        QCOMPARE(builder.take(), LocationSearchIndex::of(after));
    }

    void activeCount_data() {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("statuses");
        QTest::addColumn<int>("count");
        QTest::newRow("default") << LocationFilters::allWarehouses << 0 << 0 << 0;
        // The warehouse counts as one, and each type and status as one more: 1 + 2 + 1 = 4. The
        // value for all warehouses counts as nothing.
        QTest::newRow("one warehouse, two types, one status") << "wh-1" << 2 << 1 << 4;
        QTest::newRow("every status of any warehouse")
            << LocationFilters::allWarehouses << 0 << 4 << 4;
    }
    void activeCount() {
        QFETCH(QString, warehouse);
        QFETCH(int, types);
        QFETCH(int, statuses);
        QFETCH(int, count);
        LocationFilters filters{.warehouseId = warehouse};
        // The first labels of each list are inserted into a set, so the count comes out right only
        // while the labels differ from each other.
        for (int i = 0; i < types; ++i)
            filters.types.insert(binTypeLabels()[i]);
        for (int i = 0; i < statuses; ++i)
            filters.statuses.insert(binStatusLabels()[i]);
        QCOMPARE(filters.activeCount(), count);
    }

    // The two labels follow different rules. A type is trimmed, split at runs of underscores and
    // blanks, and gets a capital on each word. A status keeps its separators and only has its
    // first character raised and the rest lowered, so one that starts with a blank gets no capital
    // at all.
    void labels_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::newRow("service words") << "pick_face"
                                       << "Pick Face"
                                       << "Pick_face";
        QTest::newRow("one word") << "quarantine"
                                  << "Quarantine"
                                  << "Quarantine";
        QTest::newRow("upper case and runs of separators") << "  CROSS__dock  area"
                                                           << "Cross Dock Area"
                                                           << "  cross__dock  area";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void labels() {
        QFETCH(QString, word);
        QFETCH(QString, type);
        QFETCH(QString, status);
        QCOMPARE(binTypeLabel(word), type);
        QCOMPARE(binStatusLabel(word), status);
    }

    // The colour changes above a limit, not at it: more than 0.9 is red, more than 0.6 is amber,
    // the rest green. Without a positive capacity the bar is empty and green, and 750 of 500 is
    // held at 100 percent.
    void fill_data() {
        QTest::addColumn<double>("items");
        QTest::addColumn<double>("capacity");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("colour");
        const QColor red(0xEF, 0x44, 0x44);
        const QColor amber(0xF5, 0x9E, 0x0B);
        const QColor green(0x10, 0xB9, 0x81);
        QTest::newRow("no capacity") << 40.0 << 0.0 << 0 << green;
        QTest::newRow("over capacity is a full red bar") << 750.0 << 500.0 << 100 << red;
        QTest::newRow("exactly 0.9 is amber") << 90.0 << 100.0 << 90 << amber;
        QTest::newRow("just above 0.9 is red") << 91.0 << 100.0 << 91 << red;
        QTest::newRow("exactly 0.6 is green") << 60.0 << 100.0 << 60 << green;
        QTest::newRow("just above 0.6 is amber") << 61.0 << 100.0 << 61 << amber;
        QTest::newRow("negative capacity") << 10.0 << -5.0 << 0 << green;
        QTest::newRow("negative count") << -10.0 << 50.0 << 0 << green;
    }
    void fill() {
        QFETCH(double, items);
        QFETCH(double, capacity);
        QFETCH(int, percent);
        QFETCH(QColor, colour);
        const BinFill fill = binFill(BinLocation{.itemCount = items, .maxCapacity = capacity});
        QCOMPARE(fill.percent, percent);
        QCOMPARE(fill.colour, colour);
        // The ratio stays between 0 and 1 even for a negative count or more items than the bin can
        // hold.
        QVERIFY(fill.ratio >= 0 && fill.ratio <= 1);
    }

    void labelId_data() {
        QTest::addColumn<QString>("qr");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        QTest::newRow("its QR code") << "QR-CDC-A01"
                                     << "A-01"
                                     << "QR-CDC-A01";
        QTest::newRow("none: made from warehouse and code") << ""
                                                            << "A-01"
                                                            << "BIN-wh-1-A-01";
        // A code that itself contains %1 and %2 must come out unchanged; filling in placeholders
        // again after the code is in the text would alter it.
        QTest::newRow("placeholders stay text") << ""
                                                << "%1%2"
                                                << "BIN-wh-1-%1%2";
    }
    void labelId() {
        QFETCH(QString, qr);
        QFETCH(QString, code);
        QFETCH(QString, id);
        // The warehouse id is the same for all rows, and it shows up in the result only when the
        // QR code is empty.
        QCOMPARE(binLabelId(BinLocation{.warehouseId = "wh-1", .code = code, .qrCode = qr}), id);
    }
};

QTEST_MAIN(TestLocationListQuery)
#include "TestLocationListQuery.moc"
