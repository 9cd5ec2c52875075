/*
 * Drives ReceiveStockDialog through its widgets: the tests build it on a local window from
 * dialogInputs, open it, and check what it shows, what it posts, and how its lines are laid out
 * and built over time. Fields are found by object name and line index, then typed into or chosen
 * from by small helpers that act as a user would. A press on the post button reaches PostRecorder,
 * which keeps the receipt and answers 30 ms later, so a test can look at the busy dialog before
 * the outcome lands. Tests that never get as far as posting pass an empty callback instead.
 */
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/WidgetTheme.h"
#include "features/procurement/presentation/orders/PurchaseOrdersTexts.h"
#include "features/procurement/presentation/orders/ReceiveStockDialog.h"

#include <QApplication>
#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kiv;
namespace texts = kiv::purchase_orders;

namespace {

// An order of three lines in warehouse "wh-1": 5 left, 2.6 left and one fully received.
ReceiveStockDialog::Inputs dialogInputs(int extraLines = 0) {
    PurchaseOrder order{.id = "po-7",
                        .orderNumber = "PO-7",
                        .status = "Partially Received",
                        .warehouseId = QString("wh-1")};
    // The quantities left are 5 - 0, 10 - 7.4 and 4 - 4. The second is not exactly 2.6 in binary,
    // so that line also exercises rounding. Its product "p-gone" has no entry in productNames
    // below, which gives the line an unknown name.
    order.items = {
        PurchaseOrderItem{.id = QString("l1"), .productId = "p-cable", .quantity = 5},
        PurchaseOrderItem{
            .id = QString("l2"), .productId = "p-gone", .quantity = 10, .receivedQuantity = 7.4},
        PurchaseOrderItem{
            .id = QString("l3"), .productId = "p-cable", .quantity = 4, .receivedQuantity = 4},
    };
    // Extra lines go after the three fixed ones, so indexes 0 to 2 mean the same in every test;
    // dialogInputs(200) gives 203 lines.
    for (int i = 0; i < extraLines; ++i)
        order.items.append(
            PurchaseOrderItem{.id = QString("x%1").arg(i), .productId = "p-cable", .quantity = 1});
    // Only b1 can be offered for "wh-1": b2 is blocked and b3 belongs to "wh-2". A test that
    // switches the warehouse to index 1 therefore expects b3 alone.
    return {
        .order = order,
        .warehouses = {WarehouseLocation{.id = "wh-1", .name = "Central"},
                       WarehouseLocation{.id = "wh-2", .name = "Returns"}},
        .bins = {BinLocation{.id = "b1", .warehouseId = "wh-1", .code = "A-1"},
                 BinLocation{.id = "b2", .warehouseId = "wh-1", .code = "A-2", .status = "blocked"},
                 BinLocation{.id = "b3", .warehouseId = "wh-2", .code = "R-1", .status = "Active"}},
        .productNames = {{"p-cable", "USB-C Cable"}}};
}

// Records what was posted and answers after a moment with the outcome it was given.
struct PostRecorder {
    QList<ReceiptSubmission> posted;
    // Read only after the wait in post(), so it has to be set before the button is pressed.
    GoodsReceiptOutcome answer = GoodsReceiptOutcome::posted;

    ReceiveStockDialog::Post post() {
        // The coroutine goes on using the captured this after its suspension, so both the closure
        // and the recorder must outlive a post that has started. postOutcomes waits for the
        // outcome before it returns.
        return [this](ReceiptSubmission receipt) -> QCoro::Task<GoodsReceiptOutcome> {
            // Stored before the wait, so receipts can be counted while the dialog is still busy.
            posted.append(std::move(receipt));
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
            co_return answer;
        };
    }
};

// The name holds a %1 that the line index fills. The result is null when no such child of type T
// exists, and callers use it directly, so the line must already have been built.
template <class T> T* fieldOf(QWidget* dialog, const QString& name, int line) {
    return dialog->findChild<T*>(name.arg(line));
}

// Sends key events instead of calling setText, because QLineEdit emits textEdited only for a
// user's edits. Selecting all and pressing Backspace first empties the field, so the new text
// replaces the old one.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
// signal is sent by hand to make the dialog see a choice.
void chooseIndex(AppComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// The messages shown in a line, in field order.
QStringList shownMessages(QWidget* dialog, int line) {
    QStringList shown;
    QWidget* block = dialog->findChild<QWidget*>(QStringLiteral("receiveLine_%1").arg(line));
    // A message is drawn in the theme's error colour, as the style sheet leaves it.
    for (QLabel* label : block->findChildren<QLabel*>()) {
        // The style sheet's colour reaches the palette only when the label is polished, which may
        // not have happened yet in a window that was never shown.
        label->ensurePolished();
        // isVisibleTo asks whether the label would show if its line did. Plain isVisible would be
        // false throughout the tests that never show the window.
        if (label->isVisibleTo(block) &&
            label->palette().color(QPalette::WindowText) == WidgetTheme::of(label).error)
            shown << label->text();
    }
    return shown;
}

} // namespace

class TestReceiveStockDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithTheRemainingQuantities() {
        QWidget window;
        window.resize(1000, 800);
        // The window is the dialog's parent and deletes it when the test returns.
        auto* dialog = new ReceiveStockDialog(&window, dialogInputs(), {});
        dialog->open();
        // Accepted fields open with the whole remaining quantity at one decimal, so the fully
        // received line reads "0.0", while rejected fields open with a bare "0".
        QCOMPARE(fieldOf<QLineEdit>(dialog, texts::acceptedField, 0)->text(), "5.0");
        QCOMPARE(fieldOf<QLineEdit>(dialog, texts::acceptedField, 1)->text(), "2.6");
        QCOMPARE(fieldOf<QLineEdit>(dialog, texts::acceptedField, 2)->text(), "0.0");
        QCOMPARE(fieldOf<QLineEdit>(dialog, texts::rejectedField, 0)->text(), "0");
        QCOMPARE(fieldOf<QLineEdit>(dialog, texts::acceptedField, 1)->accessibleName(),
                 "Unknown • remaining 2.60");
        auto* bins = fieldOf<AppComboBox>(dialog, texts::binField, 0);
        QCOMPARE(bins->count(), 1); // the blocked bin is not offered
        // Even a single offered bin is not chosen in advance; the user has to pick it.
        QCOMPARE(bins->currentIndex(), -1);
        auto* warehouse = dialog->findChild<AppComboBox*>(texts::warehouseField);
        QCOMPARE(warehouse->currentData().toString(), "wh-1");
    }

    // Nothing is posted while a field fails; each failing field says why.
    void checksEveryLineOnPost() {
        QWidget window;
        window.resize(1000, 800);
        PostRecorder recorder;
        auto* dialog = new ReceiveStockDialog(&window, dialogInputs(), recorder.post());
        dialog->open();
        // 3 is more than the 2.6 left, so this line breaks the range of the accepted field and
        // also the limit on the sum, 3 + 0 > 2.6. With goods on it and no bin, it earns three
        // messages.
        typeInto(fieldOf<QLineEdit>(dialog, texts::acceptedField, 1), "3");
        QTest::mouseClick(dialog->postButton(), Qt::LeftButton);
        QVERIFY(recorder.posted.isEmpty());
        QCOMPARE(shownMessages(dialog, 0), QStringList{"Select a bin"});
        QCOMPARE(shownMessages(dialog, 1), (QStringList{"Enter 0 to 2.60", "Select a bin",
                                                        "Accepted + rejected exceeds remaining"}));
        // Nothing is left on this line and it opens with 0 accepted and 0 rejected, so it needs no
        // bin.
        QCOMPARE(shownMessages(dialog, 2), QStringList{});
        // Messages follow the fields once shown.
        typeInto(fieldOf<QLineEdit>(dialog, texts::acceptedField, 1), "2.6");
        // The range and sum messages go as soon as the text fits, without another press; the
        // missing bin still stands.
        QCOMPARE(shownMessages(dialog, 1), QStringList{"Select a bin"});
    }

    // Bins chosen for one warehouse are never sent with another.
    void warehouseChangeClearsBins() {
        QWidget window;
        window.resize(1000, 800);
        PostRecorder recorder;
        auto* dialog = new ReceiveStockDialog(&window, dialogInputs(), recorder.post());
        dialog->open();
        chooseIndex(fieldOf<AppComboBox>(dialog, texts::binField, 0), 0);
        QCOMPARE(dialog->entries()[0].binId, std::optional<QString>("b1"));
        // Index 1 is "wh-2". The chosen b1 lies in "wh-1", so the entry must lose it and the combo
        // must be refilled with b3, unselected.
        chooseIndex(dialog->findChild<AppComboBox*>(texts::warehouseField), 1);
        QVERIFY(!dialog->entries()[0].binId);
        auto* bins = fieldOf<AppComboBox>(dialog, texts::binField, 0);
        QCOMPARE(bins->count(), 1);
        QCOMPARE(bins->itemData(0).toString(), "b3");
        QCOMPARE(bins->currentIndex(), -1);
        QTest::mouseClick(dialog->postButton(), Qt::LeftButton);
        // The cleared bins fail the check again, so the press after the change posts nothing.
        QVERIFY(recorder.posted.isEmpty());
    }

    void postOutcomes_data() {
        QTest::addColumn<GoodsReceiptOutcome>("outcome");
        QTest::addColumn<bool>("closes");
        QTest::newRow("posted") << GoodsReceiptOutcome::posted << true;
        // A receipt queued as a draft closes the dialog just as a posted one does; only a failure
        // keeps it open.
        QTest::newRow("queued offline") << GoodsReceiptOutcome::draftQueued << true;
        QTest::newRow("refused") << GoodsReceiptOutcome::failed << false;
    }
    // One receipt per press however often it is pressed; a refusal keeps what was entered.
    void postOutcomes() {
        QFETCH(GoodsReceiptOutcome, outcome);
        QFETCH(bool, closes);
        QWidget window;
        window.resize(1000, 800);
        window.show();
        PostRecorder recorder;
        recorder.answer = outcome;
        // The dialog is destroyed after a successful post. QPointer turns null at that moment,
        // which the test waits for, where a raw pointer would dangle.
        QPointer<ReceiveStockDialog> dialog =
            new ReceiveStockDialog(&window, dialogInputs(), recorder.post());
        dialog->open();
        chooseIndex(fieldOf<AppComboBox>(dialog, texts::binField, 0), 0);
        typeInto(fieldOf<QLineEdit>(dialog, texts::acceptedField, 1), "0");
        typeInto(fieldOf<QLineEdit>(dialog, texts::rejectedField, 1), "2");
        typeInto(fieldOf<QLineEdit>(dialog, texts::reasonField, 1), "  Cracked  ");
        chooseIndex(fieldOf<AppComboBox>(dialog, texts::binField, 1), 0);
        QTest::mouseClick(dialog->postButton(), Qt::LeftButton);
        QVERIFY(dialog->isBusy());
        QVERIFY(dialog->postButton()->isLoading());
        // The recorder is still waiting here, so a second click, Return and Escape must neither
        // post again nor close the dialog.
        QTest::mouseClick(dialog->postButton(), Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Return);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog && !dialog->isFinished());
        QCOMPARE(recorder.posted.size(), 1);
        const ReceiptSubmission& sent = recorder.posted.first();
        QCOMPARE(sent.purchaseOrderId, "po-7");
        QCOMPARE(sent.warehouseId, "wh-1");
        // The lists run parallel with one entry per order line, including the fully received one,
        // which is sent as 0, 0, an empty bin id and no reason.
        QCOMPARE(sent.accepted, (QList<double>{5, 0, 0}));
        QCOMPARE(sent.binIds, (QStringList{"b1", "b1", ""}));
        QCOMPARE(sent.rejected, (QList<double>{0, 2, 0}));
        // The reason is sent trimmed and an empty one as nullopt. The field itself keeps its
        // spaces, as the refused case checks below.
        QCOMPARE(sent.reasons,
                 (QList<std::optional<QString>>{std::nullopt, QString("Cracked"), std::nullopt}));
        if (closes) {
            QTRY_VERIFY(!dialog);
        } else {
            QTRY_VERIFY(!dialog->isBusy());
            QVERIFY(!dialog->isFinished());
            QCOMPARE(fieldOf<QLineEdit>(dialog, texts::reasonField, 1)->text(), "  Cracked  ");
            QCOMPARE(dialog->entries()[1].binId, std::optional<QString>("b1"));
            QVERIFY(dialog->postButton()->isEnabled());
        }
    }

    // A bin named at length (or a product) widens nothing: every field of every line stays
    // inside the dialog, before the check and after its messages moved the focus.
    void longNamesStayInside() {
        QWidget window;
        window.resize(800, 700);
        ReceiveStockDialog::Inputs inputs = dialogInputs();
        // The phrase is 47 characters long, so five copies make 235, cut to 200.
        const QString longName =
            QStringLiteral("Northwind Harbour Distribution Company Limited ").repeated(5).left(200);
        inputs.bins.append(BinLocation{.id = "b-long", .warehouseId = "wh-1", .code = longName});
        inputs.productNames.insert("p-cable", longName);
        auto* dialog = new ReceiveStockDialog(&window, inputs, {});
        window.show();
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("receiveLines"));
        QVERIFY(scroll);
        const auto fieldsInside = [&] {
            QWidget* viewport = scroll->viewport();
            for (int line = 0; line < 3; ++line) {
                for (const QString& name : {texts::acceptedField, texts::binField,
                                            texts::rejectedField, texts::reasonField}) {
                    auto* field = fieldOf<QWidget>(dialog, name, line);
                    // Positions are taken relative to the viewport, so a sideways scroll would
                    // show up as a field outside it.
                    const QRect at(field->mapTo(viewport, QPoint()), field->size());
                    // QRect::right() is left + width - 1, so in a viewport 700 wide the last
                    // column inside is 699 and a right edge of 700 is already out.
                    if (at.left() < 0 || at.right() >= viewport->width())
                        return false;
                }
            }
            return true;
        };
        // Retried because the layout settles over several passes of the event loop.
        QTRY_VERIFY(fieldsInside());
        // No bin is chosen, so the check fails and the empty callback is never called. The failing
        // field takes the focus, which could scroll the area sideways; the last comparison rules
        // that out.
        QTest::mouseClick(dialog->postButton(), Qt::LeftButton);
        QVERIFY(!shownMessages(dialog, 0).isEmpty());
        QVERIFY(fieldsInside());
        QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
    }

    // The lines of later turns arrive below the shown ones, which keep their place and height
    // at every pass of the event loop: none is squeezed for a frame while the list grows.
    void earlierLinesStayPut() {
        QWidget window;
        window.resize(1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* dialog = new ReceiveStockDialog(&window, dialogInputs(60), {});
        const int lines = int(dialog->entries().size());
        dialog->open();
        auto* first = dialog->findChild<QWidget*>(QStringLiteral("receiveLine_0"));
        QVERIFY(first);
        QRect settled; // once two turns of lines have arrived
        // The event loop is pumped by hand so that the geometry is compared after each pass; a
        // retrying macro would look only at the end state.
        while (dialog->builtLineCount() < lines) {
            QCoreApplication::processEvents();
            if (settled.isNull()) {
                // The first line may still move while the early turns arrive, so its place is
                // recorded only after more than two turns and compared from then on.
                if (dialog->builtLineCount() >
                    ReceiveStockDialog::firstLines + 2 * ReceiveStockDialog::linesPerTurn)
                    settled = first->geometry();
                continue;
            }
            QCOMPARE(first->geometry(), settled);
        }
        // Had all lines been built before the threshold was passed, the loop would have compared
        // nothing. The 63 lines must therefore stay well above firstLines + 2 * linesPerTurn.
        QVERIFY(!settled.isNull());
        QCOMPARE(first->geometry(), settled);
    }

    // A long order shows its first lines at once and the rest soon after, in Tab order.
    void longOrderBuildsLater() {
        QWidget window;
        window.resize(1000, 800);
        auto* dialog = new ReceiveStockDialog(&window, dialogInputs(200), {});
        dialog->open();
        QCOMPARE(dialog->builtLineCount(), ReceiveStockDialog::firstLines);
        QTRY_COMPARE(dialog->builtLineCount(), 203);
        const QList<QWidget*> stops = dialog->tabStops();
        // One stop for the warehouse, four fields for each of the 203 lines, then Cancel and Post:
        // 815 in all.
        QCOMPARE(stops.size(), 1 + 203 * 4 + 2);
        QCOMPARE(stops[1 + 6 * 4], fieldOf<QLineEdit>(dialog, texts::acceptedField, 6));
        QCOMPARE(stops[203 * 4], fieldOf<QLineEdit>(dialog, texts::reasonField, 202));
        QCOMPARE(stops.last(), dialog->postButton());
        // Tab walks the form's order even for the lines built last.
        window.show();
        // Keyboard focus moves only within an active window, so the Tab presses below must wait
        // for this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        fieldOf<QLineEdit>(dialog, texts::reasonField, 5)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fieldOf<QLineEdit>(dialog, texts::acceptedField, 6));
        fieldOf<QLineEdit>(dialog, texts::reasonField, 202)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<QWidget*>(texts::cancelButton));
    }
};

// Creates the QApplication that widgets need before they can be built.
QTEST_MAIN(TestReceiveStockDialog)
#include "TestReceiveStockDialog.moc"
