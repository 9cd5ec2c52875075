/*
 * Checks the rules that stand between the text in the bin form and the bin that is stored, with no
 * window or server involved. The small rules come first: which texts pass as required or numeric,
 * which pick sequence applies and how a QR code is made. After that, from() turns a stored bin
 * into form text and build() turns the text back, and the two must undo each other apart from the
 * spelling of kind and status. Qt Test runs each slot once for every row of the function with the
 * same name plus _data.
 */
#include "features/warehouse/presentation/bins/BinEditorTexts.h"
#include "features/warehouse/presentation/bins/BinForm.h"

#include <QTest>

using namespace kiv;

class TestBinForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validators_data() {
        // One text goes through three checks, and an empty message means that the text passes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("requiredNumber");
        QTest::addColumn<QString>("optionalNumber");
        const QString missing = bineditor::fieldRequired;
        const QString invalid = bineditor::invalidNumber;
        // An optional number may be left empty; only the two required checks complain.
        QTest::newRow("empty") << "" << missing << missing << "";
        QTest::newRow("blanks only") << "   " << missing << missing << "";
        QTest::newRow("whole number") << "100"
                                      << ""
                                      << ""
                                      << "";
        // Blanks around a number are ignored, so this reads as 2.5.
        QTest::newRow("decimal with blanks around") << " 2.5 "
                                                    << ""
                                                    << ""
                                                    << "";
        // from() writes whole numbers in this shape, so it has to pass or a bin opened for editing
        // could not be saved untouched.
        QTest::newRow("as hydrated") << "100.0"
                                     << ""
                                     << ""
                                     << "";
        // The checks ask whether the text is a number, not how large it is, so a negative one
        // passes all three.
        QTest::newRow("negative") << "-4"
                                  << ""
                                  << ""
                                  << "";
        // requiredError() looks only for content and accepts this, while both number checks refuse
        // it.
        QTest::newRow("letters") << "12kg"
                                 << "" << invalid << invalid;
        QTest::newRow("decimal comma") << "2,5"
                                       << "" << invalid << invalid;
        // Parsers such as strtod read this word as a value, so its refusal is pinned in a row of
        // its own.
        QTest::newRow("not a number") << "NaN"
                                      << "" << invalid << invalid;
    }
    void validators() {
        QFETCH(QString, text);
        QFETCH(QString, required);
        QFETCH(QString, requiredNumber);
        QFETCH(QString, optionalNumber);
        QCOMPARE(binform::requiredError(text), required);
        QCOMPARE(binform::requiredNumberError(text), requiredNumber);
        QCOMPARE(binform::optionalNumberError(text), optionalNumber);
    }

    void pickSequence_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("binCount");
        QTest::addColumn<int>("sequence");
        // A number that was typed wins over the bin count.
        QTest::newRow("typed") << "7" << 12 << 7;
        QTest::newRow("empty: one more than the store's bins") << "" << 12 << 13;
        // The text is above 2147483647, the largest 32-bit int, so it cannot be used as typed. It
        // is treated like an empty field and gives 12 + 1 = 13.
        QTest::newRow("too large for a whole number") << "99999999999999" << 12 << 13;
        QTest::newRow("first bin of the store") << "" << 0 << 1;
    }
    void pickSequence() {
        QFETCH(QString, text);
        QFETCH(int, binCount);
        QFETCH(int, sequence);
        QCOMPARE(binform::pickSequenceOf(text, binCount), sequence);
    }

    void qrCode_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qr");
        // A label that was typed is kept, less the blanks around it, and the code plays no part.
        QTest::newRow("typed label, trimmed") << "  BIN-PNH-B1 "
                                              << "B1"
                                              << "BIN-PNH-B1";
        // Without a label the parts are BIN, the warehouse id and the trimmed code, joined by
        // hyphens.
        QTest::newRow("none: made from the trimmed code") << ""
                                                          << "  R2-B1  "
                                                          << "BIN-wh-1-R2-B1";
        QTest::newRow("blank label counts as none") << "   "
                                                    << "B2"
                                                    << "BIN-wh-1-B2";
    }
    void qrCode() {
        QFETCH(QString, label);
        QFETCH(QString, code);
        QFETCH(QString, qr);
        QCOMPARE(binform::qrCodeOf(label, "wh-1", code), qr);
    }

    // The form filled from a stored bin and saved untouched gives back the same bin.
    void storedBinRoundTrips_data() {
        // The text column is what the form must show for the capacity; kindValue is the spelling
        // of the kind after the round trip.
        QTest::addColumn<double>("capacity");
        QTest::addColumn<QString>("capacityText");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("kindValue");
        QTest::addColumn<QString>("status");
        QTest::newRow("whole numbers get .0") << 100.0 << "100.0"
                                              << "storage"
                                              << "storage"
                                              << "active";
        // A stored zero shows as "0.0" and not as an empty field, which a required number would
        // refuse.
        QTest::newRow("zero") << 0.0 << "0.0"
                              << "pick_face"
                              << "pick_face"
                              << "active";
        // The shortest text that reads back as the same double is used, so 0.1 does not turn into
        // a long row of digits. The kind and the status also change to their stored spelling here.
        QTest::newRow("shortest decimal") << 0.1 << "0.1"
                                          << "Pick Face"
                                          << "pick_face"
                                          << "Blocked";
        // A kind outside the offered choices is kept: "Cross Dock" becomes "cross_dock" and is not
        // replaced by the default "storage".
        QTest::newRow("a kind no item offers") << 12.75 << "12.75"
                                               << "Cross Dock"
                                               << "cross_dock"
                                               << "ACTIVE";
    }
    void storedBinRoundTrips() {
        QFETCH(double, capacity);
        QFETCH(QString, capacityText);
        QFETCH(QString, kind);
        QFETCH(QString, kindValue);
        QFETCH(QString, status);
        // Values such as Chilled, FEFO and class A differ from what a new bin gets, so a field
        // lost on the way through the form would show up as a difference.
        const BinLocation stored{.id = "f1-7",
                                 .warehouseId = "wh-1",
                                 .zone = "A",
                                 .aisle = "01",
                                 .rack = "2",
                                 .code = "A-01-2",
                                 .itemCount = 42,
                                 .maxCapacity = capacity,
                                 .shelf = "1",
                                 .kind = kind,
                                 .status = status,
                                 .maxWeight = 750,
                                 .maxVolume = 2.5,
                                 .temperatureZone = "Chilled",
                                 .hazardousMaterial = true,
                                 .rotationPolicy = "FEFO",
                                 .pickSequence = 9,
                                 .reorderPoint = 40,
                                 .cycleCountClass = "A",
                                 .qrCode = "QR-A-01-2",
                                 .notes = "Top shelf",
                                 .mapX = 310,
                                 .mapY = 95.5};
        const BinFormValues form = binform::from(stored);
        QCOMPARE(form.maxCapacity, capacityText);
        QCOMPARE(form.maxWeight, QStringLiteral("750.0"));
        // The sequence is an integer and is written without the ".0" that the weight and the
        // capacity get.
        QCOMPARE(form.pickSequence, QStringLiteral("9"));
        QCOMPARE(form.kind, kindValue);
        QCOMPARE(form.status, status.toLower());
        // Only kind and status may differ from the stored bin, and only in spelling; everything
        // else is compared as it was.
        BinLocation expected = stored;
        expected.kind = kindValue;
        expected.status = status.toLower();
        // The bin count of 30 must have no effect, because the form already holds sequence 9. If
        // that text were lost, the result would be 31.
        QCOMPARE(binform::build(form, stored.id, stored, 30), expected);
    }

    // A new bin: texts trimmed, empty optional numbers 0, not placed on the map.
    void newBinFromTypedValues() {
        // Fields not set below keep the form's initial values, which supply the expected defaults
        // such as Ambient, FIFO and class B.
        BinFormValues form;
        form.warehouseId = "wh-2";
        form.zone = " Zone A ";
        form.aisle = "Aisle 1";
        form.rack = " 3";
        form.code = "  R2-B1  ";
        form.maxCapacity = "80";
        form.notes = "  fragile  ";
        // No stored bin is passed, so there is no item count or map position to carry over and
        // these come out as 0. The sequence field is empty, so 12 bins give 13.
        const BinLocation bin = binform::build(form, "bin-1767225600000", std::nullopt, 12);
        QCOMPARE(bin.code, QStringLiteral("R2-B1"));
        QCOMPARE(bin.zone, QStringLiteral("Zone A"));
        QCOMPARE(bin.rack, QStringLiteral("3"));
        QCOMPARE(bin.notes, QStringLiteral("fragile"));
        // Built from the trimmed code; the blanks typed around it would otherwise end up in the
        // label.
        QCOMPARE(bin.qrCode, QStringLiteral("BIN-wh-2-R2-B1"));
        QCOMPARE(bin.maxCapacity, 80.0);
        QCOMPARE(bin.maxWeight, 0.0);
        QCOMPARE(bin.reorderPoint, 0.0);
        QCOMPARE(bin.pickSequence, 13);
        QCOMPARE(bin.itemCount, 0.0);
        QCOMPARE(bin.mapX, 0.0);
        QCOMPARE(bin.mapY, 0.0);
        QCOMPARE(bin.kind, QStringLiteral("storage"));
        QCOMPARE(bin.status, QStringLiteral("active"));
        QCOMPARE(bin.temperatureZone, QStringLiteral("Ambient"));
        QCOMPARE(bin.rotationPolicy, QStringLiteral("FIFO"));
        QCOMPARE(bin.cycleCountClass, QStringLiteral("B"));
        QVERIFY(!bin.hazardousMaterial);
    }
};

QTEST_MAIN(TestBinForm)
#include "TestBinForm.moc"
