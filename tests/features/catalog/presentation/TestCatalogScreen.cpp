/*
 * Drives the catalog screen as a user would, against a test server seeded with a small catalog,
 * and checks what the window shows, what the catalog state holds and which requests went out. Each
 * test builds its own fixture and waits for the load before using the page, since the products
 * arrive asynchronously. Widgets are found by object name, so renaming one in the screen breaks
 * the tests here. A quick add is awaited through its snack bar message, after which state and
 * requests are compared.
 */
#include "CatalogTestSupport.h"
#include "DoublePressTestSupport.h"
#include "core/widgets/FormTextField.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/CardDialog.h"
#include "features/catalog/presentation/overview/CatalogScreen.h"
#include "standin/StandInReply.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

const QString officeCategory = QStringLiteral("10000000-0000-4000-8000-000000000003");

// Member order matters: members are destroyed in reverse, so the window and the page it owns go
// before the container that the page was built with.
struct CatalogFixture {
    StandInFixture f;
    QWidget window;
    CatalogScreen* page = nullptr;

    explicit CatalogFixture(int width = 1440) {
        // The catalog is seeded and the user signed in before the page exists, so the page starts
        // from a signed-in session with data to load.
        useSmallCatalog(f);
        signInTo(f);
        window.resize(width, 900);
        page = new CatalogScreen(f.container, &window);
        page->resize(window.size());
        window.show();
    }
    // Also asks for products, so a load that ends with an empty list fails here and not in a
    // later, less clear comparison.
    bool loaded() { return waitForLoad(f) && !catalogStateOf(f).products.isEmpty(); }
    // Gives an empty string when the window has no snack bar host or nothing is showing, so it can
    // be polled before the first message.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    QStringList skus() { return skusOf(page->shownProducts()); }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // The line edit must exist and sit directly inside its FormTextField, as the error text is
    // read from that parent.
    FormTextField* field(const QString& name) {
        return qobject_cast<FormTextField*>(find<QLineEdit>(name)->parent());
    }
    // A dialog can be finished and still be a child of the window, so finding it isn't enough to
    // call it open.
    bool dialogOpen() {
        auto* dialog = find<CardDialog>("quickAddDialog");
        return dialog && !dialog->isFinished();
    }
};

} // namespace

class TestCatalogScreen : public QObject {
    Q_OBJECT

private slots:
    void searchAndCategoryFilter() {
        CatalogFixture p;
        QVERIFY(p.f.started);
        QVERIFY(p.loaded());
        QCOMPARE(p.skus(), (QStringList{"LMP-DESK", "MUG-1", "PEN-1", "OLD-1"}));
        auto* filter = p.find<QComboBox>("catalogCategoryFilter");
        QCOMPARE(filter->itemText(0), QString("All Categories"));
        QCOMPARE(filter->count(), 3);
        // setCurrentIndex doesn't emit activated, which Qt sends only for a user's choice, so the
        // test emits it to mimic one.
        filter->setCurrentIndex(filter->findData(officeCategory));
        emit filter->activated(filter->currentIndex());
        QCOMPARE(p.skus(), QStringList{"LMP-DESK"});
        // The office filter is still set. The mug is in the catalog but not in that category, so
        // both conditions together leave nothing and the empty label appears.
        QTest::keyClicks(p.find<QLineEdit>("catalogSearch"), "mug");
        QVERIFY(p.skus().isEmpty());
        QVERIFY(p.find<QLabel>("catalogEmpty")->isVisible());
    }

    void detailPaneFollowsTheSelection() {
        CatalogFixture p;
        QVERIFY(p.loaded());
        QVERIFY(p.find<QWidget>("catalogDetailPane")->isVisible());
        QVERIFY(p.find<QLabel>("catalogPaneHint"));
        p.find<QListWidget>("catalogList")->setCurrentRow(0);
        QCOMPARE(p.page->selectedProduct()->sku, QString("LMP-DESK"));
        // The check is polled while events run, so it also passes when the pane is filled a little
        // after the selection changes.
        QTRY_VERIFY(p.find<QLabel>("detail_Gross Margin"));
        QCOMPARE(p.find<QLabel>("detail_Gross Margin")->text(), QString("56.5%"));
        QCOMPARE(p.find<QLabel>("detail_Category")->text(), QString("Office"));
        p.page->selectProduct(std::nullopt);
        QTRY_VERIFY(p.find<QLabel>("catalogPaneHint"));
    }

    // The default width of 1440 shows the pane and 800 doesn't, so the limit lies between the two.
    void narrowWindowHasNoPane() {
        CatalogFixture p(800);
        QVERIFY(p.loaded());
        QVERIFY(!p.find<QWidget>("catalogDetailPane")->isVisible());
    }

    void quickAddValidatesAndAddsEndToEnd() {
        CatalogFixture p;
        QVERIFY(p.loaded());
        p.page->showAddProductDialog();
        QVERIFY(p.dialogOpen());
        // Text that isn't a number gives its own message, while the three fields left empty report
        // that they are required. Return in the name field submits the form.
        p.find<QLineEdit>("quickPrice")->setText("abc");
        QTest::keyClick(p.find<QLineEdit>("quickName"), Qt::Key_Return);
        QCOMPARE(p.field("quickName")->error(), QString("Field required"));
        QCOMPARE(p.field("quickSku")->error(), QString("Field required"));
        QCOMPARE(p.field("quickPrice")->error(), QString("Enter a number"));
        QCOMPARE(p.field("quickCost")->error(), QString("Field required"));
        QVERIFY(p.dialogOpen());

        p.find<QLineEdit>("quickName")->setText("Cable Tidy");
        p.find<QLineEdit>("quickSku")->setText("CBL-TIDY");
        p.find<QLineEdit>("quickPrice")->setText("7.50");
        p.find<QLineEdit>("quickCost")->setText("2");
        QTest::keyClick(p.find<QLineEdit>("quickName"), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Cable Tidy added to ERP catalog."), 5000);
        QCOMPARE(SnackBarHost::of(&p.window)->current()->kind(),
                 std::optional<SnackKind>(SnackKind::Success));
        QVERIFY(!p.dialogOpen());
        QVERIFY(skusOf(catalogStateOf(p.f).products).contains("CBL-TIDY"));
        bool posted = false;
        // Other requests, such as reads, may go to the same path, so both the method and the SKU
        // in the body are checked.
        for (const auto& request : p.f.requestsTo(productsPath))
            posted = posted || (request.method == "POST" && request.body.contains("CBL-TIDY"));
        QVERIFY(posted);
    }

    void doublePressOnQuickAddSendsOneRequest_data() { addDoublePressRows(); }
    void doublePressOnQuickAddSendsOneRequest() {
        QFETCH(bool, enterSecond);
        CatalogFixture p;
        QVERIFY(p.loaded());
        p.page->showAddProductDialog();
        p.find<QLineEdit>("quickName")->setText("Cable Tidy");
        p.find<QLineEdit>("quickSku")->setText("CBL-TIDY");
        p.find<QLineEdit>("quickPrice")->setText("7.50");
        p.find<QLineEdit>("quickCost")->setText("2");
        // The second press comes by mouse or by Enter depending on the row, and neither may send a
        // second POST.
        pressTwice(p.find<QWidget>("quickAddButton"), p.find<CardDialog>("quickAddDialog"),
                   enterSecond);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Cable Tidy added to ERP catalog."), 5000);
        QCOMPARE(catalogRequestCount(p.f, "POST", productsPath), 1);
    }

    void refusedQuickAddIsNotReportedAsAdded() {
        CatalogFixture p;
        QVERIFY(p.loaded());
        p.page->showAddProductDialog();
        p.find<QLineEdit>("quickName")->setText("Second Lamp");
        // The other fields are valid, so the form passes its own checks and the refusal comes from
        // the SKU that the lamp already has.
        p.find<QLineEdit>("quickSku")->setText("LMP-DESK"); // taken
        p.find<QLineEdit>("quickPrice")->setText("1");
        p.find<QLineEdit>("quickCost")->setText("1");
        QTest::mouseClick(p.find<QWidget>("quickAddButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(p.toast().startsWith("Product was not added: "), 5000);
        QCOMPARE(SnackBarHost::of(&p.window)->current()->kind(),
                 std::optional<SnackKind>(SnackKind::Error));
        QVERIFY(p.dialogOpen());
        // One entry means the refused product wasn't left in the state beside the existing lamp.
        QCOMPARE(skusOf(catalogStateOf(p.f).products).count("LMP-DESK"), 1);
    }
};

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestCatalogScreen)
#include "TestCatalogScreen.moc"
