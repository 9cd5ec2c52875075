/*
 * Drives the add and edit form for a bin the way a user would: widgets are found by object name,
 * filled and clicked, and the outcome is read from the recorded requests, the toast, the visited
 * locations and the store's bins. A screen opened with no id makes a new bin, and one opened with
 * an id edits that bin. The usual order is to load the store, show the screen, fill it, clear the
 * recorded requests and press Save, so that only the save's own traffic is checked. The first test
 * differs: it puts a hand-made state into a container and needs no server.
 */
#include "HeldWarehouseState.h"
#include "WarehousePagesTestSupport.h"

#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FormPageFrame.h"
#include "core/widgets/ToggleSwitch.h"
#include "features/warehouse/domain/WarehouseConflictException.h"
#include "features/warehouse/presentation/bins/AddBinScreen.h"
#include "features/warehouse/presentation/bins/BinEditorTexts.h"
#include "standin/StandInReply.h"

#include <QLabel>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace bintexts = kiv::bineditor;

namespace {

// Looks the button up by name on each call, so no test has to carry a pointer to it from one step
// to the next.
AppButton* binSaveButton(WarehousePagesFixture& f) {
    return f.find<AppButton>(bintexts::prefix + QStringLiteral("SaveButton"));
}

// Presses Save and waits until the page's write has ended.
void pressBinSave(WarehousePagesFixture& f) {
    QTest::mouseClick(binSaveButton(f), Qt::LeftButton);
    // The condition is tested before any waiting, so a save that validation stops passes here at
    // once. On a timeout the macro returns from this helper only: the test is marked failed, but
    // its caller still runs its next lines.
    QTRY_VERIFY_WITH_TIMEOUT(!binSaveButton(f)->isLoading(), 8000);
}

// Types the five fields a new bin is given here and leaves the others as the screen set them. A
// test that wants one field different must type it after this call, or the text is overwritten.
void fillNewBin(WarehousePagesFixture& f, const QString& code) {
    f.type(bintexts::zoneField, "A");
    f.type(bintexts::aisleField, "09");
    f.type(bintexts::rackField, "1");
    f.type(bintexts::codeField, code);
    f.type(bintexts::capacityField, "80");
}

// Returns a copy, so a bin read before a save can still be compared once the store's list has
// changed. An unknown id gives nullopt; callers that dereference the result directly must pass an
// id the store holds.
std::optional<BinLocation> storedBinOf(WarehouseFixture& f, const QString& id) {
    for (const BinLocation& bin : f.warehouse().bins)
        if (bin.id == id)
            return bin;
    return std::nullopt;
}

// Checks the JSON type as well as the value: at() throws when the key is absent and get() throws
// when the value is not a string. Amounts such as max_weight travel as text, while pick_sequence
// is read as an integer.
QString bodyText(const Json& body, const char* key) {
    return QString::fromStdString(body.at(key).get<std::string>());
}

} // namespace

class TestAddBinScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newBinStartsFromTheDefaults() {
        state::ProviderContainer container;
        WarehouseState state;
        // Order matters: the warehouse box is expected to start on the first entry, wh-1.
        state.warehouses = {{.id = "wh-1", .name = "Central Distribution Center"},
                            {.id = "wh-2", .name = "Returns Hub"}};
        // All twelve bins belong to wh-2 although the form starts on wh-1. The expected pick
        // sequence of 13 (12 + 1) therefore shows that the bins of the whole store are counted,
        // not those of the chosen warehouse.
        for (int i = 0; i < 12; ++i)
            state.bins.append(BinLocation{.id = QString::number(i), .warehouseId = "wh-2"});
        // The state has to be in the container before the screen is built, because the checks
        // below read the form without waiting for a load.
        holdWarehouse(container).hold(state);
        QWidget window;
        // The window owns the page as its child. Being declared after the container, the window is
        // destroyed first, so the page never outlives the container it was given.
        auto* page = new AddBinScreen(container, std::nullopt, &window);
        window.resize(1440, 900);
        page->resize(window.size());
        window.show();
        const auto combo = [&](const QString& name) {
            return window.findChild<QComboBox*>(name)->currentText();
        };
        QCOMPARE(window.findChild<QLabel*>(bintexts::prefix + "Title")->text(), bintexts::addTitle);
        QCOMPARE(window.findChild<AppButton*>(bintexts::prefix + "SaveButton")->text(),
                 bintexts::addLabel);
        QCOMPARE(window.findChild<QLineEdit*>(bintexts::pickSequenceField)->text(),
                 QStringLiteral("13"));
        QCOMPARE(combo(bintexts::warehouseBox), QStringLiteral("Central Distribution Center"));
        QCOMPARE(combo(bintexts::temperatureBox), QStringLiteral("Ambient"));
        QCOMPARE(combo(bintexts::rotationBox), QStringLiteral("FIFO"));
        QCOMPARE(combo(bintexts::cycleClassBox), QStringLiteral("B"));
        QCOMPARE(combo(bintexts::kindBox), QStringLiteral("Storage"));
        QCOMPARE(combo(bintexts::statusBox), QStringLiteral("Active"));
        QVERIFY(!window.findChild<ToggleSwitch*>(bintexts::hazardousSwitch)->isChecked());
        // The box shows "Storage", but the form's value is the lower-case word used for storing.
        QCOMPARE(page->values().kind, QStringLiteral("storage"));
        // Letters never reach the pick sequence.
        auto* sequence = window.findChild<QLineEdit*>(bintexts::pickSequenceField);
        sequence->clear();
        // Real key events go through the line edit's input checks, which setText() would bypass.
        // The field is cleared first because it holds 13; of "4a2" only the digits arrive, giving
        // 42.
        QTest::keyClicks(sequence, "4a2");
        QCOMPARE(sequence->text(), QStringLiteral("42"));
    }

    // Nothing is sent while a field fails; each shows its message.
    void invalidFieldsBlockSaving_data() {
        // Each row breaks a single field of an otherwise valid form and names the message expected
        // under that field.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The whole text has to be a number; leading digits followed by a unit are not enough.
        QTest::newRow("letters in the capacity")
            << bintexts::capacityField << "80 units" << bintexts::invalidNumber;
        QTest::newRow("letters in the reorder point")
            << bintexts::reorderField << "ten" << bintexts::invalidNumber;
        QTest::newRow("letters in the weight")
            << bintexts::weightField << "2kg" << bintexts::invalidNumber;
        // Only a point separates decimals, so a comma counts as an invalid number.
        QTest::newRow("letters in the volume")
            << bintexts::volumeField << "1,5" << bintexts::invalidNumber;
        QTest::newRow("no capacity") << bintexts::capacityField << "" << bintexts::fieldRequired;
        // Blanks count as empty, so this gets the "required" message although the field holds
        // characters.
        QTest::newRow("blank code") << bintexts::codeField << "   " << bintexts::fieldRequired;
    }
    void invalidFieldsBlockSaving() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        f.show(new AddBinScreen(f.container, std::nullopt));
        fillNewBin(f, "D-09-1");
        // Typed after the valid values, so this is the one field that can stop the save.
        f.type(field, text);
        // Loading the store reads the same locations path with GET. Without clearing, those reads
        // would make the check for an empty request list fail.
        f.server.clearRequests();
        pressBinSave(f);
        QCOMPARE(f.field(field)->error(), message);
        QVERIFY(f.requestsTo(warehousesPath + "/" + warehouseId(1) + "/locations").isEmpty());
        QVERIFY(f.visited.isEmpty());
    }

    void createsABin() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        // Taken before the save, since both the pick sequence and the new size of the list are
        // expected to be this count plus one.
        const int before = int(f.warehouse().bins.size());
        f.show(new AddBinScreen(f.container, std::nullopt));
        fillNewBin(f, "  D-09-1  ");
        // Emptying the prefilled number makes the save itself work out the sequence instead of
        // sending what the field showed.
        f.type(bintexts::pickSequenceField, "");
        f.server.clearRequests();
        pressBinSave(f);
        const auto sent = f.requestsTo(warehousesPath + "/" + warehouseId(1) + "/locations");
        QCOMPARE(sent.size(), 1);
        const Json body = *sent[0].json();
        QCOMPARE(bodyText(body, "code"), QStringLiteral("D-09-1"));
        // With no label typed, the QR code is built from the warehouse id and the code after
        // trimming: the blanks typed around D-09-1 must not show up in it.
        QCOMPARE(bodyText(body, "qr_code"), "BIN-" + warehouseId(1) + "-D-09-1");
        QCOMPARE(body.at("pick_sequence").get<int>(), before + 1);
        // Weight was never typed. An empty optional number is sent as the text "0.0" rather than
        // left out.
        QCOMPARE(bodyText(body, "max_weight"), QStringLiteral("0.0"));
        QCOMPARE(bodyText(body, "map_x"), QStringLiteral("0.0"));
        // The name joins zone, aisle, rack with an R before it, and code, so the typed A, 09, 1
        // and D-09-1 read "A - 09 - R1 - D-09-1".
        QCOMPARE(f.toast(), bintexts::added.arg("A - 09 - R1 - D-09-1"));
        QCOMPARE(f.visited, QStringList{bintexts::listLocation});
        QCOMPARE(int(f.warehouse().bins.size()), before + 1);
        // The new bin is added at the end of the store's list.
        QCOMPARE(f.warehouse().bins.last().code, QStringLiteral("D-09-1"));
    }

    // Saved untouched: the numbers as stored, the item count and the place on the map kept.
    void editSavesTheStoredValues() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        // A copy from before the save, used below as the expected result.
        const BinLocation stored = *storedBinOf(f, binId(101));
        auto* page = f.show(new AddBinScreen(f.container, binId(101)));
        QVERIFY(page->isHydrated());
        QCOMPARE(f.find<QLabel>(bintexts::prefix + "Title")->text(), bintexts::editTitle);
        QCOMPARE(binSaveButton(f)->text(), bintexts::editLabel);
        QCOMPARE(f.field(bintexts::capacityField)->text(), QStringLiteral("500.0"));
        QCOMPARE(f.field(bintexts::codeField)->text(), QStringLiteral("CDC-01-1"));
        f.server.clearRequests();
        pressBinSave(f);
        const auto sent =
            f.requestsTo(warehousesPath + "/" + warehouseId(1) + "/locations/" + binId(101));
        QCOMPARE(sent.size(), 1);
        const Json body = *sent[0].json();
        QCOMPARE(bodyText(body, "max_capacity"), QStringLiteral("500.0"));
        QCOMPARE(bodyText(body, "reorder_point"), QStringLiteral("40.0"));
        QCOMPARE(bodyText(body, "map_x"), decimalText(stored.mapX)); // its place on the floor
        // The warehouse is named in the body only when it changes; the move test below checks the
        // opposite case.
        QVERIFY(!body.contains("warehouse_id"));
        QCOMPARE(f.toast(), bintexts::updated.arg(stored.displayName()));
        // Compares the whole bin, so a stored value that the form does not show must survive the
        // save too.
        QCOMPARE(*storedBinOf(f, binId(101)), stored);
    }

    // The update goes to the warehouse the bin is stored in and names the new one.
    void editMovesTheBinToAnotherWarehouse() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        f.show(new AddBinScreen(f.container, binId(102)));
        auto* warehouse = f.find<QComboBox>(bintexts::warehouseBox);
        const int returns = warehouse->findData(warehouseId(2));
        warehouse->setCurrentIndex(returns);
        // QComboBox emits activated() only for a choice made by the user, not for
        // setCurrentIndex(). The test emits it by hand so that the page reacts as it would to a
        // click.
        Q_EMIT warehouse->activated(returns);
        f.server.clearRequests();
        pressBinSave(f);
        const auto sent =
            f.requestsTo(warehousesPath + "/" + warehouseId(1) + "/locations/" + binId(102));
        QCOMPARE(sent.size(), 1);
        // The path still holds warehouse 1, where the bin is stored, and only the body carries
        // warehouse 2. With the new id in the path, the request list above would be empty.
        QCOMPARE(bodyText(*sent[0].json(), "warehouse_id"), warehouseId(2));
        QCOMPARE(f.visited, QStringList{bintexts::listLocation});
        QCOMPARE(storedBinOf(f, binId(102))->warehouseId, warehouseId(2));
        runToEnd(f.notifier().refresh()); // the service keeps it there
        QCOMPARE(storedBinOf(f, binId(102))->warehouseId, warehouseId(2));
    }

    // Every refusal keeps the user on the form with what was typed; only a taken code reads
    // as a code conflict, any other refusal in the service's words.
    void refusedSavesKeepTheForm_data() {
        QTest::addColumn<QString>("binId");  // empty: a new bin
        QTest::addColumn<QString>("code");   // empty: as stored
        QTest::addColumn<QString>("moveTo"); // another warehouse chosen; empty: none
        // Zero sets no fault, a positive number is the HTTP status to answer with, and a negative
        // one drops the connection.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("new bin with a taken code")
            << ""
            << "CDC-01-2"
            << "" << 0 << WarehouseConflictException::conflictMessage;
        // Bin 101 is stored with the code CDC-01-1, so typing CDC-01-2 is a real change that meets
        // another bin's code.
        QTest::newRow("edit to a taken code")
            << binId(101) << "CDC-01-2"
            << "" << 0 << WarehouseConflictException::conflictMessage;
        // The code stays as stored here, so the move is the only change and the only reason for
        // the refusal.
        QTest::newRow("stocked bin moved to another warehouse")
            << binId(1) << "" << warehouseId(2) << 0
            << QStringLiteral("This location still holds stock and cannot move to another "
                              "warehouse. Transfer the stock out first.");
        QTest::newRow("server error") << ""
                                      << "D-09-1"
                                      << "" << 500 << bintexts::notSaved;
        QTest::newRow("no answer") << ""
                                   << "D-09-1"
                                   << "" << -1 << bintexts::notSaved;
        QTest::newRow("an id the store does not have")
            << "no-such-bin"
            << "D-09-1"
            << "" << 0 << QStringLiteral("Location not found.");
    }
    void refusedSavesKeepTheForm() {
        QFETCH(QString, binId);
        QFETCH(QString, code);
        QFETCH(QString, moveTo);
        QFETCH(int, fault);
        QFETCH(QString, message);
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        // A refused save must leave the store's list exactly as it is in this copy.
        const QList<BinLocation> before = f.warehouse().bins;
        auto* page = f.show(new AddBinScreen(
            f.container, binId.isEmpty() ? std::nullopt : std::optional<QString>(binId)));
        if (binId == "no-such-bin") {
            // Missing once loaded: the defaults under the edit heading.
            QCOMPARE(f.find<QLabel>(bintexts::prefix + "Title")->text(), bintexts::editTitle);
            // The sequence stays empty on this route, unlike on a new form, which shows the next
            // number.
            QCOMPARE(f.field(bintexts::pickSequenceField)->text(), QString());
            QCOMPARE(page->values().warehouseId, warehouseId(1));
            fillNewBin(f, code);
        } else {
            if (binId.isEmpty())
                fillNewBin(f, code);
            if (!code.isEmpty())
                f.type(bintexts::codeField, code);
        }
        if (!moveTo.isEmpty()) {
            // The choice must come after the form is filled from the bin, otherwise the filling
            // would overwrite it.
            QTRY_COMPARE(page->values().warehouseId, warehouseId(1)); // filled from the bin
            auto* warehouse = f.find<QComboBox>(bintexts::warehouseBox);
            const int other = warehouse->findData(moveTo);
            warehouse->setCurrentIndex(other);
            Q_EMIT warehouse->activated(other);
        }
        // This is the path for creating. The faults below are set for POST on it, so they reach
        // the rows for new bins and not the edits.
        const QString path = warehousesPath + "/" + warehouseId(1) + "/locations";
        if (fault > 0)
            f.server.addFault("POST", path, StandInFault::status(fault, Json::object()));
        else if (fault < 0)
            f.server.addFault("POST", path, StandInFault::drop().persistent());
        // Read after the last input and before Save, so the later comparison shows whether the
        // refusal changed any field.
        const BinFormValues typed = page->values();
        pressBinSave(f);
        QCOMPARE(f.toast(), message);
        QCOMPARE(SnackBarHost::of(&f.window)->current()->kind(), SnackKind::Error);
        QVERIFY(f.visited.isEmpty());
        QCOMPARE(page->values(), typed);
        // The button has to be usable again so that the user can correct the form and retry.
        QVERIFY(binSaveButton(f)->isEnabled());
        QCOMPARE(f.warehouse().bins, before);
        // One request to this id shows that the refusal came as an answer to a sent update, not
        // from a check in the page.
        if (binId == "no-such-bin")
            QCOMPARE(f.requestsTo(path + "/no-such-bin").size(), 1);
    }

    // On the edit route Save waits until the form has been filled from the stored bin.
    void saveWaitsForTheStoredBin() {
        WarehousePagesFixture f;
        // The delay is set before the fixture is created, so the first load of the bins already
        // meets it and the screen opens with its bin still missing.
        f.server.addFault("GET", warehousesPath + "/" + warehouseId(1) + "/locations",
                          StandInFault::delay(600));
        f.create();
        auto* page = f.show(new AddBinScreen(f.container, binId(101)));
        QVERIFY(page->isWaitingForBin());
        QVERIFY(page->findChild<FormPageFrame*>()->isBusy() || binSaveButton(f)->isLoading());
        // A click during the wait must have no effect at all: the checks below want no request for
        // this bin even after the form is filled, so the click is not kept for later.
        QTest::mouseClick(binSaveButton(f), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page->isHydrated(), 8000);
        QVERIFY(!page->isWaitingForBin());
        QVERIFY(f.requestsTo(warehousesPath + "/" + warehouseId(1) + "/locations/" + binId(101))
                    .isEmpty());
        QCOMPARE(f.field(bintexts::capacityField)->text(), QStringLiteral("500.0"));
        QVERIFY(!binSaveButton(f)->isLoading());
    }

    // A form of the previous store writes nothing after a store switch.
    void storeSwitchRefusesTheSave() {
        WarehousePagesFixture f;
        QVERIFY(f.storeLoaded());
        f.show(new AddBinScreen(f.container, binId(101)));
        // The store changes while the form is open, so the form still belongs to the earlier store
        // when Save is pressed.
        f.grantFor(f.container, northCompany, northStore);
        f.server.clearRequests();
        QTest::mouseClick(binSaveButton(f), Qt::LeftButton);
        QTRY_VERIFY(!binSaveButton(f)->isLoading());
        QCOMPARE(f.toast(), bintexts::storeChanged);
        // Gives a request that is sent late the time to show up before the list is searched.
        QTest::qWait(50);
        for (const QString& line : f.requestLines())
            QVERIFY2(!line.startsWith("PATCH"), qPrintable(line));
    }
};

QTEST_MAIN(TestAddBinScreen)
#include "TestAddBinScreen.moc"
