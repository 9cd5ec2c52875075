#include "WarehousePagesTestSupport.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FormPageFrame.h"
#include "core/widgets/LabelledComboBox.h"
#include "features/warehouse/presentation/warehouses/WarehouseMasterScreen.h"
#include "features/warehouse/presentation/warehouses/WarehousePageTexts.h"
#include "standin/StandInReply.h"

#include <QLabel>
#include <QPointer>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace texts = kiv::warehousepages;

namespace {

// Searches the client's own state, not the server's. The result is a copy, so a caller may change
// it without touching that state. An id that is not there gives nullopt.
std::optional<WarehouseLocation> storedWarehouse(WarehouseFixture& f, const QString& id) {
    for (const WarehouseLocation& w : f.warehouse().warehouses)
        if (w.id == id)
            return w;
    return std::nullopt;
}

// Looks the button up by object name at each call, and gives null while no editor is in the
// window.
AppButton* saveButton(WarehousePagesFixture& f) {
    return f.find<AppButton>(texts::editorPrefix + QStringLiteral("SaveButton"));
}

// Presses Save and waits until the page's write has ended.
void pressSave(WarehousePagesFixture& f) {
    // The click is handled before mouseClick() returns. The wait below needs that: were the button
    // to start loading later, the wait would pass at once.
    QTest::mouseClick(saveButton(f), Qt::LeftButton);
    // A timeout is recorded as a failure and leaves this helper only, so the calling test still
    // goes on to its own checks.
    QTRY_VERIFY_WITH_TIMEOUT(!saveButton(f)->isLoading(), 8000);
}

} // namespace

class TestWarehouseMasterScreen : public QObject {
    Q_OBJECT

private slots:
    // Changes two fields of a loaded warehouse and checks that the untouched ones go back as they
    // were stored, not as they are displayed.
    void editSavesThroughTheService() {
        WarehousePagesFixture f;
        f.loaded();
        auto* page = f.show(new WarehouseMasterScreen(f.container, warehouseId(2)));
        QVERIFY(page->isHydrated());
        QCOMPARE(f.find<QLabel>(texts::editorPrefix + "Title")->text(), texts::editTitle);
        QCOMPARE(saveButton(f)->text(), texts::saveLabel);
        QCOMPARE(f.field(texts::nameField)->text(), QStringLiteral("Central Returns Hub"));
        QCOMPARE(f.field(texts::capacityField)->text(), QStringLiteral("8250")); // 8250.4 stored
        QCOMPARE(f.find<QComboBox>(texts::statusBox)->currentText(), QStringLiteral("Maintenance"));
        QCOMPARE(f.find<QComboBox>(texts::timezoneBox)->currentText(),
                 QStringLiteral("America/New_York")); // kept although no option
        // The spaces around the name are trimmed on saving, so the request, the toast and the
        // client's list all hold the bare name.
        f.type(texts::nameField, QStringLiteral("  Quincy Returns  "));
        f.type(texts::dispatchField, QStringLiteral("5"));
        f.server.clearRequests();
        pressSave(f);

        const auto sent = f.requestsTo(warehousesPath + "/" + warehouseId(2));
        QCOMPARE(sent.size(), 1);
        const Json body = *sent[0].json();
        QCOMPARE(body["name"].get<std::string>(), std::string("Quincy Returns"));
        // The field shows 8250 but was not edited, so the stored 8250.4 is sent. Reading the
        // number back from the shown text would drop the fraction.
        QCOMPARE(body["capacity_units"].get<std::string>(), std::string("8250.4"));
        QCOMPARE(body["dispatch_dock_count"].get<int>(), 5);
        QCOMPARE(body["timezone"].get<std::string>(), std::string("America/New_York"));
        // The box shows the status capitalised, while the request carries it in lower case.
        QCOMPARE(body["status"].get<std::string>(), std::string("maintenance"));
        QCOMPARE(f.toast(), QStringLiteral("Quincy Returns updated."));
        // Comparing the whole list also proves that the page navigated just once.
        QCOMPARE(f.visited, QStringList{texts::listLocation});
        QCOMPARE(storedWarehouse(f, warehouseId(2))->name, QStringLiteral("Quincy Returns"));
    }

    // Both kinds of write meet the same refusal: the update uses warehouse 2, the create a new
    // form.
    void refusedWritesKeepTheForm_data() {
        QTest::addColumn<bool>("create");
        QTest::newRow("update to a taken code") << false;
        QTest::newRow("create with a taken code") << true;
    }
    void refusedWritesKeepTheForm() {
        QFETCH(bool, create);
        WarehousePagesFixture f;
        f.loaded();
        // Copied before the write, so that the last comparison can tell whether the list came back
        // row for row.
        const QList<WarehouseLocation> before = f.warehouse().warehouses;
        auto* page = f.show(new WarehouseMasterScreen(
            f.container, create ? std::nullopt : std::optional(warehouseId(2))));
        // A new form lacks a name and an address. Without them the form itself would stop the
        // save, and the service would have nothing to refuse.
        if (create) {
            f.type(texts::nameField, QStringLiteral("Second Hub"));
            f.type(texts::addressField, QStringLiteral("1 Quay"));
        }
        // The stored code is CDC. Typing it in lower case shows that codes differing only in case
        // count as the same.
        f.type(texts::codeField, QStringLiteral("cdc")); // Central Distribution Center's
        pressSave(f);

        QCOMPARE(f.toast(), texts::notSavedMessage.arg(QStringLiteral(
                                "Another warehouse of this store already uses this code.")));
        // Leaving the page would lose what was typed, so a refused save must not navigate.
        QVERIFY(f.visited.isEmpty());
        QCOMPARE(f.field(texts::codeField)->text(), QStringLiteral("cdc"));
        QVERIFY(page->isVisible());
        // The list is as the service holds it: the new row taken back, the edit reloaded.
        QTRY_COMPARE(f.warehouse().warehouses, before);
        QVERIFY(!saveButton(f)->isLoading());
    }

    // Fills the add form partly with unusable text and checks what is sent in its place.
    void createThroughTheAddRoute() {
        WarehousePagesFixture f;
        f.loaded();
        f.show(new WarehouseMasterScreen(f.container, std::nullopt));
        QCOMPARE(f.find<QLabel>(texts::editorPrefix + "Title")->text(), texts::addTitle);
        QCOMPARE(saveButton(f)->text(), texts::createLabel);
        // A new form comes with opening hours filled in, which is why requiredFieldsSendNothing()
        // expects no error on that field.
        QCOMPARE(f.field(texts::hoursField)->text(), QStringLiteral("Mon-Sat, 08:00-17:00"));
        f.type(texts::nameField, QStringLiteral("  Central Hub "));
        f.type(texts::codeField, QStringLiteral("CHB"));
        f.type(texts::addressField, QStringLiteral("9 Pier Street"));
        // A dock count that is not a whole number goes out as 0: 2.5 is not rounded to 2 or 3, and
        // abc does not block the save.
        f.type(texts::receivingField, QStringLiteral("2.5"));
        f.type(texts::dispatchField, QStringLiteral("abc"));
        f.type(texts::capacityField, QString());
        f.type(texts::latitudeField, QStringLiteral("11.55"));
        f.server.clearRequests();
        pressSave(f);

        QCOMPARE(f.toast(), QStringLiteral("Central Hub created."));
        QCOMPARE(f.visited, QStringList{texts::listLocation});
        const auto sent = f.requestsTo(warehousesPath);
        QCOMPARE(sent.size(), 1);
        const Json body = *sent[0].json();
        QCOMPARE(body["store_id"].get<std::string>(), centralStore.toStdString());
        QCOMPARE(body["name"].get<std::string>(), std::string("Central Hub"));
        QCOMPARE(body["receiving_dock_count"].get<int>(), 0);
        QCOMPARE(body["dispatch_dock_count"].get<int>(), 0);
        // The emptied capacity becomes 0.0, sent as text like the latitude.
        QCOMPARE(body["capacity_units"].get<std::string>(), std::string("0.0"));
        QCOMPARE(body["latitude"].get<std::string>(), std::string("11.55"));
        // A coordinate left empty is sent as null, because 0 would be a real longitude.
        QVERIFY(body["longitude"].is_null());
        QCOMPARE(body["status"].get<std::string>(), std::string("active"));
        const WarehouseLocation created = f.warehouse().warehouses.last();
        QCOMPARE(created.name, QStringLiteral("Central Hub"));
        // A row still awaiting the service carries a temporary id. Once the save has ended, the id
        // must be the one the service gave.
        QVERIFY(!created.id.startsWith(WarehouseLocation::temporaryIdPrefix));
    }

    // Saving with gaps marks each missing field and sends nothing; a later press judges the fields
    // anew.
    void requiredFieldsSendNothing() {
        WarehousePagesFixture f;
        f.loaded();
        f.show(new WarehouseMasterScreen(f.container, std::nullopt));
        // Three spaces count as empty, so typing blanks does not satisfy a required field.
        f.type(texts::codeField, QStringLiteral("   "));
        f.server.clearRequests();
        // Clicks directly, as there is no write to wait for. The short pause gives a request sent
        // by mistake the time to be recorded.
        QTest::mouseClick(saveButton(f), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(f.field(texts::nameField)->error(), texts::required);
        QCOMPARE(f.field(texts::codeField)->error(), texts::required);
        QCOMPARE(f.field(texts::addressField)->error(), texts::required);
        QCOMPARE(f.field(texts::hoursField)->error(), QString());
        QVERIFY(f.requestsTo(warehousesPath).isEmpty());
        QVERIFY(f.visited.isEmpty());
        // The name is now given, so the next press takes its error back while the code keeps its
        // own.
        f.type(texts::nameField, QStringLiteral("Hub"));
        QTest::mouseClick(saveButton(f), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(f.field(texts::nameField)->error(), QString());
        QCOMPARE(f.field(texts::codeField)->error(), texts::required);
    }

    // Save waits for the warehouse; its arrival fills what the user has not typed.
    void editRouteWaitsForTheWarehouse() {
        WarehousePagesFixture f;
        // Set before create(), so that the list is held back for 500 ms and the page opens while
        // its warehouse is still on the way.
        f.server.addFault("GET", warehousesPath, StandInFault::delay(500));
        f.create();
        auto* page = f.show(new WarehouseMasterScreen(f.container, warehouseId(1)));
        QVERIFY(page->isWaitingForWarehouse());
        QVERIFY(saveButton(f)->isLoading());
        QVERIFY(f.find<QWidget>(texts::loadingBar)->isVisible());
        f.type(texts::nameField, QStringLiteral("Typed meanwhile"));
        // Neither the click nor the direct call may save while the form waits, since most fields
        // are still unfilled. The checks for POST and PATCH further down prove that nothing went
        // out.
        QTest::mouseClick(saveButton(f), Qt::LeftButton);
        page->save();
        QVERIFY(f.waitFor([](const WarehouseState& s) { return !s.warehouses.isEmpty(); }));
        QVERIFY(page->isHydrated());
        QVERIFY(!saveButton(f)->isLoading());
        QCOMPARE(f.field(texts::nameField)->text(), QStringLiteral("Typed meanwhile"));
        QCOMPARE(f.field(texts::codeField)->text(), QStringLiteral("CDC"));
        QCOMPARE(f.field(texts::latitudeField)->text(), QStringLiteral("42.3601"));
        QVERIFY(f.requestLines().filter("POST " + warehousesPath).isEmpty());
        QVERIFY(f.requestLines().filter("PATCH").isEmpty());
        // Later changes of the stored warehouse do not reach the form.
        WarehouseLocation changed = *storedWarehouse(f, warehouseId(1));
        changed.code = QStringLiteral("NEW");
        // Runs the update to its end, so that a form still following the stored warehouse would
        // show NEW by the next line. Filling only once protects what the user is editing.
        runToEnd(f.notifier().updateWarehouse(changed));
        QCOMPARE(f.field(texts::codeField)->text(), QStringLiteral("CDC"));
    }

    // An id that no loaded warehouse has keeps the edit title and label over an unfilled form, and
    // saving it creates a warehouse instead of updating one.
    void unknownIdCreatesANewWarehouse() {
        WarehousePagesFixture f;
        f.loaded();
        auto* page = f.show(new WarehouseMasterScreen(f.container, QStringLiteral("missing")));
        QVERIFY(!page->isHydrated());
        // The list has already loaded, so there is nothing left to wait for and Save is usable.
        QVERIFY(!page->isWaitingForWarehouse());
        QCOMPARE(f.find<QLabel>(texts::editorPrefix + "Title")->text(), texts::editTitle);
        QCOMPARE(saveButton(f)->text(), texts::saveLabel);
        QCOMPARE(page->values(), WarehouseFormValues{});
        f.type(texts::nameField, QStringLiteral("Found Later"));
        f.type(texts::codeField, QStringLiteral("FL"));
        f.type(texts::addressField, QStringLiteral("Road"));
        f.server.clearRequests();
        pressSave(f);
        QCOMPARE(f.toast(), QStringLiteral("Found Later created."));
        QCOMPARE(f.requestsTo(warehousesPath).size(), 1);
        QVERIFY(f.requestLines().filter("PATCH").isEmpty());
    }

    void afterAStoreSwitchNothingIsSent() {
        WarehousePagesFixture f;
        f.loaded();
        auto* page = f.show(new WarehouseMasterScreen(f.container, warehouseId(1)));
        QVERIFY(page->isHydrated());
        // The switch comes after the form was filled, so the page still holds a warehouse of the
        // first store when Save is pressed.
        f.grantFor(f.container, northCompany, northStore);
        f.server.clearRequests();
        f.type(texts::nameField, QStringLiteral("Renamed"));
        // A press on a loading button would save nothing, so any loading set off by the switch has
        // to end first.
        QTRY_VERIFY(!saveButton(f)->isLoading());
        pressSave(f);
        QCOMPARE(f.toast(), texts::storeChangedMessage);
        QVERIFY(f.requestLines().filter("PATCH").isEmpty());
        QVERIFY(f.requestLines().filter("POST " + warehousesPath).isEmpty());
        QVERIFY(f.visited.isEmpty());
    }

    // Success is silent and a refusal is told in a toast, unless the page has been left by the
    // time the refusal arrives.
    void maps_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QString>("toast");
        QTest::newRow("opened") << true << false << "";
        QTest::newRow("refused") << false << false << texts::mapsFailed;
        QTest::newRow("refused after leaving") << false << true << "";
    }
    void maps() {
        QFETCH(bool, answer);
        QFETCH(bool, leave);
        QFETCH(QString, toast);
        WarehousePagesFixture f;
        f.loaded();
        QPointer<WarehouseMasterScreen> page =
            f.show(new WarehouseMasterScreen(f.container, warehouseId(1)));
        f.browserAnswers = answer;
        // The fixture runs this hook inside the browser double, after recording the address and
        // before returning its answer, so the page is hidden when the refusal reaches it.
        if (leave)
            f.duringOpen = [&page] { page->hide(); };
        if (leave)
            page->openMaps();
        else
            QTest::mouseClick(f.find<AppButton>(texts::mapsButton), Qt::LeftButton);
        QCOMPARE(f.opened.size(), 1);
        // With both coordinates present the query is latitude,longitude and the address is not
        // used.
        QCOMPARE(
            f.opened.first().toString(QUrl::FullyEncoded),
            QStringLiteral("https://www.google.com/maps/search/?api=1&query=42.3601,-71.0589"));
        QCOMPARE(f.toast(), toast);
        // A typed address with a latitude alone is searched as one encoded value.
        f.type(texts::longitudeField, QString());
        // Sent raw, the & would start a new parameter and the # would end the query. Encoded, they
        // become %26 and %23 and stay part of the one value.
        f.type(texts::addressField, QStringLiteral("Pier 5 & Co?x=1#top"));
        page->openMaps();
        QCOMPARE(f.opened.last().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.google.com/maps/search/"
                                "?api=1&query=Pier%205%20%26%20Co%3Fx%3D1%23top"));
    }

    // Gives the page extreme stored values and checks that it still fills, fits the window and
    // builds a map address.
    void longStoredTextsStayUsable() {
        WarehousePagesFixture f;
        // A reference into the server's state, changed before loaded() so that the client reads
        // these values from the start.
        standin::Json& stored = f.server.state().workspace()["warehouse"]["warehouses"][0];
        stored["name"] = std::string(3000, 'N');
        stored["address"] = std::string(10000, 'a');
        stored["latitude"] = 1e300;
        // An unreadable capacity must not keep the rest of the warehouse from reaching the form.
        stored["capacity_units"] = "not a number";
        f.loaded();
        auto* page = f.show(new WarehouseMasterScreen(f.container, warehouseId(1)));
        QVERIFY(page->isHydrated());
        QCOMPARE(f.field(texts::addressField)->text().size(), 10000);
        QVERIFY(page->width() <= f.window.width());
        page->openMaps();
        QCOMPARE(f.opened.last().host(), QStringLiteral("www.google.com"));
        // The number is written as 1e+300. Its plus sign must be encoded as %2B, since a bare plus
        // in a query is often read as a space.
        QCOMPARE(f.opened.last().query(QUrl::FullyEncoded),
                 QStringLiteral("api=1&query=1e%2B300,-71.0589"));
    }
};

// Starts a full QApplication, which the widgets need. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWarehouseMasterScreen)
#include "TestWarehouseMasterScreen.moc"
