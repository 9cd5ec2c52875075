#include "presentation/warehouses/WarehousePagesTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/IconTabBar.h"
#include "features/governance/data/ApprovalRepository.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CycleCountScreen.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"
#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/presentation/supplier_editor/AddSupplierScreen.h"
#include "features/procurement/presentation/supplier_editor/SupplierEditorTexts.h"
#include "features/settings/data/PaymentTermsNotifier.h"
#include "features/warehouse/presentation/bins/AddBinScreen.h"
#include "features/warehouse/presentation/bins/BinEditorTexts.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionScreen.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"
#include "features/warehouse/presentation/warehouses/WarehouseMasterScreen.h"
#include "features/warehouse/presentation/warehouses/WarehousePageTexts.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

const QString stocktakesPath = QStringLiteral("/api/v1/kiv/inventory/stocktakes");
const QString stocktakeActionsPattern =
    QStringLiteral("/api/v1/kiv/inventory/stocktakes/:id/actions");
const QString cableVariant = QStringLiteral("a4000000-0000-4000-8000-000000000001");

// The pages in a window of the demo session of Central Store, the locations they went to
// recorded (a saved form stays on screen).
struct WritePages : WarehousePagesFixture {
    // One press as a user makes it: a click while the button shows, else what a click would do.
    void press(const QString& name) {
        auto* button = find<AppButton>(name);
        if (!button)
            return;
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
    }
};

// One write button of the pages: how to bring its page to the press, the button, and the
// requests its write sends (a method other than GET to a path the predicate accepts).
struct WriteButton {
    std::function<bool(WritePages&)> open;
    QString button;
    QString faultMethod;
    QString faultPath; // the stand-in's route, for holding the answer back
    std::function<bool(const QString& method, const QString& path)> isWrite;
};

bool postTo(const QString& method, const QString& path, const QString& expected) {
    return method == QLatin1String("POST") && path == expected;
}

WriteButton warehouseCreate() {
    namespace texts = kiv::warehousepages;
    return {
        .open =
            [](WritePages& f) {
                if (!f.storeLoaded())
                    return false;
                f.show(new WarehouseMasterScreen(f.container, std::nullopt));
                f.type(texts::nameField, QStringLiteral("Quay Annex"));
                f.type(texts::codeField, QStringLiteral("QAX"));
                f.type(texts::addressField, QStringLiteral("1 Quay Street"));
                return true;
            },
        .button = texts::editorPrefix + QStringLiteral("SaveButton"),
        .faultMethod = QStringLiteral("POST"),
        .faultPath = warehousesPath,
        .isWrite = [](const QString& m, const QString& p) { return postTo(m, p, warehousesPath); },
    };
}

WriteButton binCreate() {
    namespace texts = kiv::bineditor;
    return {
        .open =
            [](WritePages& f) {
                if (!f.storeLoaded())
                    return false;
                f.show(new AddBinScreen(f.container, std::nullopt));
                f.type(texts::zoneField, QStringLiteral("A"));
                f.type(texts::aisleField, QStringLiteral("09"));
                f.type(texts::rackField, QStringLiteral("1"));
                f.type(texts::codeField, QStringLiteral("D-09-1"));
                f.type(texts::capacityField, QStringLiteral("80"));
                return true;
            },
        .button = texts::prefix + QStringLiteral("SaveButton"),
        .faultMethod = QStringLiteral("POST"),
        .faultPath = locationsPattern,
        .isWrite =
            [](const QString& m, const QString& p) {
                return m == QLatin1String("POST") && p.startsWith(warehousesPath) &&
                       p.endsWith(QLatin1String("/locations"));
            },
    };
}

WriteButton supplierCreate() {
    namespace texts = kiv::supplier_editor;
    return {
        .open =
            [](WritePages& f) {
                procurementProvider.notifier(f.container);
                paymentTermsProvider.notifier(f.container);
                if (!QTest::qWaitFor(
                        [&] {
                            const ProcurementState& p = f.container.read(procurementProvider);
                            return !p.isLoadingSuppliers &&
                                   !f.container.read(paymentTermsProvider).isEmpty();
                        },
                        8000))
                    return false;
                f.show(new AddSupplierScreen(f.container, std::nullopt));
                f.type(texts::nameField, QStringLiteral("Varga Supplies"));
                f.type(texts::contactField, QStringLiteral("Ines Varga"));
                f.type(texts::emailField, QStringLiteral("ines@varga.example"));
                f.type(texts::phoneField, QStringLiteral("+36 1 555 0199"));
                f.type(texts::addressField, QStringLiteral("Kossuth ter 1, Budapest"));
                auto* terms = f.find<AppComboBox>(texts::termBox);
                if (!terms || terms->count() < 1)
                    return false;
                terms->setCurrentIndex(terms->count() - 1);
                Q_EMIT terms->activated(terms->count() - 1);
                return true;
            },
        .button = texts::saveButton,
        .faultMethod = QStringLiteral("POST"),
        .faultPath = ProcurementNotifier::suppliersPath,
        .isWrite =
            [](const QString& m, const QString& p) {
                return postTo(m, p, ProcurementNotifier::suppliersPath);
            },
    };
}

WriteButton purchaseReplenishment() {
    namespace names = kiv::exceptionpage::names;
    return {
        .open =
            [](WritePages& f) {
                auto* page = f.show(new InventoryExceptionScreen(f.container));
                page->tabs()->setCurrentIndex(2);
                f.type(names::purchaseVariant, cableVariant);
                f.type(names::purchaseShortage, QStringLiteral("5"));
                return true;
            },
        .button = names::createPurchase,
        .faultMethod = QStringLiteral("POST"),
        .faultPath = InventoryExceptionRepository::replenishmentPath,
        .isWrite =
            [](const QString& m, const QString& p) {
                return postTo(m, p, InventoryExceptionRepository::replenishmentPath);
            },
    };
}

// The seeded stocktake, already submitted: its card offers "Request approval".
WriteButton stocktakeApproval() {
    return {
        .open =
            [](WritePages& f) {
                for (standin::Json& stocktake : f.server.state().workspace()["stocktakes"])
                    stocktake["status"] = "submitted";
                auto* page = f.show(new CycleCountScreen(f.container));
                return QTest::qWaitFor(
                    [page] {
                        const QList<cyclecount::StocktakeCard*> cards = page->onlineTab()->cards();
                        return !cards.isEmpty() && cards.first()->actionButton()->isActive();
                    },
                    8000);
            },
        .button = cyclecount::name::cardAction,
        .faultMethod = QStringLiteral("POST"),
        .faultPath = ApprovalRepository::requestsPath,
        .isWrite = [](const QString& m,
                      const QString& p) { return postTo(m, p, ApprovalRepository::requestsPath); },
    };
}

enum class Presses { HeldAnswer, PromptAnswer, AfterReload };

} // namespace

Q_DECLARE_METATYPE(WriteButton)
Q_DECLARE_METATYPE(Presses)

class TestWriteButtonsOnce : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each write button sends one request per press sequence: pressed twice while its answer
    // is held back, double-clicked with the answer arriving between the clicks, and pressed
    // again once the answer and the reloads after it are in.
    void oneWritePerPressSequence_data() {
        QTest::addColumn<WriteButton>("write");
        QTest::addColumn<Presses>("presses");
        const QList<std::pair<const char*, WriteButton>> buttons = {
            {"warehouse editor, create", warehouseCreate()},
            {"bin editor, create", binCreate()},
            {"supplier editor, register", supplierCreate()},
            {"returns and replenishment, create purchase request", purchaseReplenishment()},
            {"cycle counts, request approval", stocktakeApproval()},
        };
        const QList<std::pair<const char*, Presses>> sequences = {
            {"twice, answer held back", Presses::HeldAnswer},
            {"double click, prompt answer", Presses::PromptAnswer},
            {"again after the reload", Presses::AfterReload},
        };
        for (const auto& [button, write] : buttons)
            for (const auto& [sequence, presses] : sequences)
                QTest::addRow("%s: %s", button, sequence) << write << presses;
    }
    void oneWritePerPressSequence() {
        QFETCH(WriteButton, write);
        QFETCH(Presses, presses);
        WritePages f;
        QVERIFY(write.open(f));
        const auto writes = [&] {
            int count = 0;
            for (const standin::StandInRequest& request : f.server.requests())
                count += write.isWrite(request.method, request.path) ? 1 : 0;
            return count;
        };
        QCOMPARE(writes(), 0);
        if (presses == Presses::HeldAnswer) {
            f.server.addFault(write.faultMethod, write.faultPath, StandInFault::delay(600));
            f.press(write.button);
            QTest::qWait(100);
            f.press(write.button);
        } else {
            f.press(write.button);
            // The answer is in and the page has said so: the next press comes after it.
            QVERIFY(QTest::qWaitFor([&] { return writes() == 1 && !f.toast().isEmpty(); }, 10000));
            if (presses == Presses::AfterReload)
                QTest::qWait(800);
            f.press(write.button);
        }
        QVERIFY(QTest::qWaitFor([&] { return !f.toast().isEmpty(); }, 10000));
        QTest::qWait(400);
        QCOMPARE(writes(), 1);
    }
};

QTEST_MAIN(TestWriteButtonsOnce)
#include "TestWriteButtonsOnce.moc"
