/*
 * Plays one stocktake from the start dialog to the stock ledger by clicking and typing into real
 * widgets. The single slot switches between the cycle counts page and the approval center: the
 * count is filed, approved and executed, then the posting is filed, approved and executed. Pages
 * live in short scopes and are destroyed before the approval center takes over, while the
 * fixture's container carries the state across. The stocktake id, the first line and the counted
 * quantities are declared outside those scopes, because the later checks compare the service's
 * balances with them.
 */
#include "ApprovalCenterRoad.h"
#include "StockTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CountRowList.h"
#include "features/inventory/presentation/cyclecount/CycleCountScreen.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"
#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <map>

using namespace kiv;
using namespace kiv::testing;
namespace counts = kiv::cyclecount;

namespace {

// Unfinished dialogs are searched before the window, because a finished one can remain a child of
// the window and still hold fields of the same object names. A name found nowhere gives null.
template <class T> T* countRoadFind(QWidget& window, const QString& objectName) {
    for (auto* open : window.findChildren<FieldDialog*>()) {
        if (!open->isFinished())
            if (T* inside = open->findChild<T*>(objectName))
                return inside;
    }
    return window.findChild<T*>(objectName);
}

// Looks at isFinished() and not at existence, so the answer turns false once the dialog is done,
// even if its object is deleted later.
bool countRoadDialogOpen(QWidget& window) {
    for (auto* open : window.findChildren<FieldDialog*>())
        if (!open->isFinished())
            return true;
    return false;
}

// The cycle counts page in a window of its own.
struct CountRoadPage {
    QWidget window;
    // Owned by the window through Qt's parent link; no delete is needed here.
    CycleCountScreen* page;

    explicit CountRoadPage(state::ProviderContainer& container) {
        window.resize(1440, 900);
        page = new CycleCountScreen(container, &window);
        // The window has no layout, so the page gets its size by hand. The list rows must have
        // real geometry for the clicks further down.
        page->resize(window.size());
        window.show();
        // A short display time lets one toast make way for the next; the steps below recognise
        // their outcome by the toast's text.
        SnackBarHost::of(&window)->setDisplayTime(300);
    }
    // Looks the card up anew at each call and gives null while the tab has none for the id, which
    // is why callers poll it first.
    counts::StocktakeCard* card(const QString& id) { return page->onlineTab()->cardOf(id); }
    // The card's action as shown; empty without a button (a card makes one for an action).
    QString actionText(const QString& id) {
        // Missing card, missing button and hidden button all read as empty, so this can be polled
        // while the page still loads. isHidden() tells whether the button itself was hidden, not
        // whether a parent happens to be out of view.
        counts::StocktakeCard* shown = card(id);
        AppButton* action = shown ? shown->actionButton() : nullptr;
        return action && !action->isHidden() ? action->text() : QString();
    }
};

// Decides the request in the approval center as the reviewer, then executes it as the
// requester, both by pressing the page's buttons.
bool approveAndExecuteInCenter(StandInFixture& f, const QString& requestId) {
    if (!approvedInCenter(f, requestId, QStringLiteral("Variances checked on the shelf")))
        return false;
    // The reviewer's session ends here. The test's next steps also rely on the requester being
    // signed in again.
    signInAs(f, demoAccount);
    return executedInCenter(f, requestId);
}

} // namespace

class TestStocktakeRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Started, counted line by line, submitted and filed on the cycle counts page; approved,
    // then posted through the approval center: the stock levels become the counted ones.
    void countedStockReachesTheLedger() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        QString stocktakeId;
        StocktakeLine firstLine;
        std::map<QString, double> counted; // by location and variant
        {
            CountRoadPage p(f.container);
            QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(warehouseProvider).isLoading &&
                                         !f.container.read(warehouseProvider).warehouses.isEmpty(),
                                     10000);
            QTRY_VERIFY_WITH_TIMEOUT(!p.page->onlineTab()->cards().isEmpty(), 10000);
            // The new card is recognised by the count growing by one, so the test doesn't depend
            // on how many stocktakes are seeded.
            const int before = int(p.page->onlineTab()->cards().size());
            QTest::mouseClick(countRoadFind<AppButton>(p.window, counts::name::startStocktake),
                              Qt::LeftButton);
            auto* reference = countRoadFind<QLineEdit>(p.window, counts::name::reference);
            QVERIFY(reference);
            reference->setText(QStringLiteral("CC-ROAD-1"));
            auto* warehouse = countRoadFind<QComboBox>(p.window, counts::name::warehouse);
            // Chosen by the stored id, so neither the label nor the position in the box matters.
            warehouse->setCurrentIndex(warehouse->findData(centralWarehouse));
            QTest::mouseClick(countRoadFind<AppButton>(p.window, counts::name::start),
                              Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(int(p.page->onlineTab()->cards().size()), before + 1, 10000);
            // Relies on the tab placing the new stocktake last.
            stocktakeId = p.page->onlineTab()->cards().last()->stocktake().id;
            counts::StocktakeCard* card = p.card(stocktakeId);
            // At least two rows are needed: the first is counted short and the second over.
            QTRY_VERIFY_WITH_TIMEOUT(card->lines() && card->lines()->model()->rowCount() > 1,
                                     10000);
            card->setExpanded(true);

            // Every line counted: one short by two, one over by three, the rest as expected.
            const std::vector<StocktakeLine> lines =
                f.container.read(stocktakeDetailProvider(stocktakeId)).value()->lines;
            firstLine = lines.front();
            for (size_t i = 0; i < lines.size(); ++i) {
                const double shown = lines[i].expectedQuantity + (i == 0 ? -2 : i == 1 ? 3 : 0);
                counted[lines[i].stockLocationId + "/" + lines[i].productVariantId] = shown;
                counts::CountRowList* list = p.card(stocktakeId)->lines();
                // The row's button has no widget of its own: the click goes to the viewport at the
                // rectangle the list reports. Scrolling first brings that rectangle into the
                // visible part.
                list->scrollTo(list->model()->index(int(i), 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->buttonRect(int(i)).center());
                QVERIFY(countRoadDialogOpen(p.window));
                // QString::number writes a double with six significant digits, so the typed text
                // matches the stored quantity only for figures that fit in them.
                QTest::keyClicks(countRoadFind<QLineEdit>(p.window, counts::name::quantity),
                                 QString::number(shown));
                QTest::mouseClick(countRoadFind<AppButton>(p.window, counts::name::saveCount),
                                  Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(!countRoadDialogOpen(p.window), 10000);
                // The dialog closing and the row changing are awaited separately, so the next
                // round starts from a list that already shows this count.
                QTRY_COMPARE_WITH_TIMEOUT(
                    list->model()->index(int(i), 0).data(counts::CountRowModel::ButtonRole),
                    QVariant(counts::text::recount), 10000);
            }
            QTRY_VERIFY_WITH_TIMEOUT(p.card(stocktakeId)->actionButton()->isActive(), 10000);
            QTest::mouseClick(p.card(stocktakeId)->actionButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(roadToast(&p.window), counts::text::submitted, 10000);
            // Submitting and requesting approval use the same button. Its label must have changed
            // before the second click, or that click could hit the old action.
            QTRY_COMPARE_WITH_TIMEOUT(p.card(stocktakeId)->actionButton()->text(),
                                      counts::text::requestApproval, 10000);
            QTest::mouseClick(p.card(stocktakeId)->actionButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(roadToast(&p.window), counts::text::approvalRequested, 10000);
        }
        // Filing changes nothing: the short line still holds what the books said.
        QCOMPARE(onHandAt(f, firstLine.productVariantId, firstLine.stockLocationId),
                 firstLine.expectedQuantity);
        // First of two rounds through the center. It approves the count, and the balance compared
        // right after is still the old one.
        QVERIFY(approveAndExecuteInCenter(f, newestRequestId(f)));
        QCOMPARE(onHandAt(f, firstLine.productVariantId, firstLine.stockLocationId),
                 firstLine.expectedQuantity);

        {
            CountRoadPage p(f.container);
            QTRY_VERIFY_WITH_TIMEOUT(p.card(stocktakeId), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(p.actionText(stocktakeId), counts::text::requestPosting,
                                      10000);
            QTest::mouseClick(p.card(stocktakeId)->actionButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(roadToast(&p.window), counts::text::approvalRequested, 10000);
        }
        const QString posting = newestRequestId(f);
        // Makes sure the newest request is the posting and not the approval already executed
        // above.
        QCOMPARE(recordWithId(runToEnd(approvalsOf(f).mine()), posting).operation,
                 QStringLiteral("kiv.inventory.stocktake.post"));
        QVERIFY(approveAndExecuteInCenter(f, posting));

        // Splits the key made while counting: in "loc/variant" section 0 is the location and
        // section 1 the variant.
        for (const auto& [key, quantity] : counted)
            QCOMPARE(onHandAt(f, key.section('/', 1), key.section('/', 0, 0)), quantity);
        CountRoadPage p(f.container);
        QTRY_VERIFY_WITH_TIMEOUT(p.card(stocktakeId), 10000);
        // A posted stocktake offers no further action.
        QVERIFY(p.actionText(stocktakeId).isEmpty());
        QVERIFY(p.card(stocktakeId)
                    ->findChild<QLabel*>("expandableCardSubtitle")
                    ->text()
                    .startsWith(QStringLiteral("posted · ")));
    }
};

QTEST_MAIN(TestStocktakeRoad)
#include "TestStocktakeRoad.moc"
