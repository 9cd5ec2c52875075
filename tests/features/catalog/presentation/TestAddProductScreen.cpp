#include "CatalogTestSupport.h"
#include "features/catalog/presentation/editor/ProductEditorParts.h"

#include "core/api/StoreScope.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/ResponsiveBoxRow.h"
#include "core/widgets/ToggleSwitch.h"
#include "features/catalog/presentation/editor/AddProductScreen.h"
#include "features/catalog/presentation/editor/ProductCategoryDialog.h"
#include "features/catalog/presentation/editor/ProductMediaCard.h"
#include "features/warehouse/data/CoreWarehouseNotifier.h"
#include "standin/FileUploadRoutes.h"
#include "standin/StandInReply.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;

namespace {

// The editor in a window of its own, signed in to the stand-in's small catalog.
struct EditorFixture {
    // Declared before window, so it is destroyed after it: the page uses f.container and goes down
    // with its parent window while the container still exists.
    StandInFixture f;
    QWidget window;
    AddProductScreen* page = nullptr;
    // The locations the page asked to go to, in order. Empty means the editor stayed open.
    QStringList visited;

    // Without a productId the page opens for a new product, with one for editing. The navigator is
    // replaced before the page is built, so a finished save only records its target in visited.
    explicit EditorFixture(std::optional<QString> productId = std::nullopt) {
        useSmallCatalog(f);
        signInTo(f);
        pageNavigatorProvider.set(f.container,
                                  [this](const QString& location) { visited << location; });
        window.resize(1440, 900);
        page = new AddProductScreen(f.container, std::move(productId), &window);
        // The window has no layout, so the page does not follow its size. A test that resizes the
        // window has to resize the page as well.
        page->resize(window.size());
        window.show();
    }

    // Waits for the catalog and then, for up to 5 seconds, for a non-empty warehouse list, which a
    // new product's default allocation is checked against. It does not wait for an edited product
    // to be copied into the form; that is form().hydrated.
    bool loaded() {
        return waitForLoad(f) &&
               QTest::qWaitFor(
                   [this] { return !f.container.read(coreWarehouseProvider).warehouses.isEmpty(); },
                   5000);
    }
    // The text of the toast now showing, or an empty string when there is no host or no toast.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Searches the whole tree below the window and gives null when nothing matches. With several
    // widgets of one name it returns just one of them; visibleNamed gives the list.
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // Clicks like the user: the page first scrolls the control into view.
    void click(QWidget* widget) {
        QTest::qWait(1); // rows added just now get their places
        window.findChild<QScrollArea*>("editorScroll")->ensureWidgetVisible(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    QLineEdit* line(const QString& name) { return find<QLineEdit>(name); }
    // Selecting the old text first makes the typed text replace it. An empty text sends no keys,
    // so whatever the field held stays there.
    void type(const QString& name, const QString& text) {
        QLineEdit* edit = line(name);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The open category dialog; a closed one may linger until its deletion runs.
    CardDialog* categoryDialog() {
        for (CardDialog* dialog : window.findChildren<CardDialog*>("categorySearchDialog"))
            if (!dialog->isFinished())
                return dialog;
        return nullptr;
    }
    // Opens the picker, filters by search and takes the first entry left in the list. An empty
    // search takes the first category on offer.
    void chooseCategory(const QString& search) {
        click(find<QPushButton>("categoryPicker"));
        CardDialog* dialog = categoryDialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit*>("categorySearch"), search);
        auto* list = dialog->findChild<QListWidget*>("categoryList");
        QVERIFY(list->count() > 0);
        // Sent by hand, so the choice does not depend on which click or key the platform's style
        // treats as activation.
        emit list->itemActivated(list->item(0));
        QVERIFY(dialog->isFinished());
    }
    // Only starts the save. The upload and the request go on after the click returns, so wait for
    // saveEnded() before checking what was stored.
    void save() {
        auto* button = find<AppButton>("saveButton");
        QVERIFY(button->isActive());
        click(button);
    }
    bool saveEnded() {
        // Also true at once when a check stopped the save before it began, so the result says that
        // nothing is running, not that the product was saved.
        return QTest::qWaitFor([this] { return !page->isSaving(); }, 8000);
    }
    // Writes a small PNG at path and picks it on the media card.
    bool pickPhoto(const QString& path) {
        // A real image file, as the editor looks at the content when it sends the photo. QImage
        // takes the format from the file's suffix, so path has to end in .png for a PNG.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (!image.save(path))
            return false;
        auto* media = find<ProductMediaCard>("productMediaCard");
        // Replaces the file dialog, which a test could not operate, with a picker that hands back
        // path straight away.
        media->setImagePicker(
            [path](QWidget*, ProductMediaCard::PickerDone done) { done(QStringList{path}); });
        media->addImages();
        // Waits for exactly one image, so this works on a card that had none before.
        return QTest::qWaitFor([media] { return media->images().size() == 1; }, 2000);
    }
    // Compares the full name, so surrounding spaces that were saved by mistake would make the
    // product not be found.
    std::optional<Product> productNamed(const QString& name) {
        for (const Product& product : catalogStateOf(f).products)
            if (product.name == name)
                return product;
        return std::nullopt;
    }
    // Repeated parts such as rows and chips share one object name. Hidden ones are left out, and
    // so are children of a hidden parent, since isVisible() is false for them too.
    QList<QWidget*> visibleNamed(const QString& name) {
        QList<QWidget*> out;
        for (QWidget* w : window.findChildren<QWidget*>(name))
            if (w->isVisible())
                out << w;
        return out;
    }
};

} // namespace

class TestAddProductScreen : public QObject {
    Q_OBJECT

private slots:
    // A toast shown while the action bar is on screen floats above it: Save and Cancel stay
    // clear of it, in a wide and in a narrow window.
    void toastKeepsSaveAndCancelClear_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1440;
        QTest::newRow("narrow") << 620;
    }
    void toastKeepsSaveAndCancelClear() {
        QFETCH(int, width);
        EditorFixture e;
        QVERIFY(e.loaded());
        e.window.resize(width, 700);
        e.page->resize(e.window.size());
        auto* save = e.find<QWidget>("saveButton");
        // Lets the new size reach the layouts before the page scrolls to the button's place.
        QTest::qWait(1);
        e.window.findChild<QScrollArea*>("editorScroll")->ensureWidgetVisible(save);
        showAppSnackBar(e.page, QStringLiteral("Saving failed: the service did not answer."),
                        SnackKind::Error);
        const QRect toastArea = SnackBarHost::of(&e.window)->current()->geometry();
        for (const char* name : {"saveButton", "cancelButton"}) {
            auto* button = e.find<QWidget>(QString::fromLatin1(name));
            QVERIFY(button->isVisible());
            // Moved into window coordinates, because the button's own position is relative to its
            // parent deep inside the scroll area.
            const QRect area(button->mapTo(&e.window, QPoint()), button->size());
            // A button scrolled or cut off outside the window would also miss the toast, so being
            // inside is checked first.
            QVERIFY2(e.window.rect().contains(area), name);
            QVERIFY2(!toastArea.intersects(area), name);
        }
    }

    void addsAProductWithVariantsAndAllocations_data() {
        QTest::addColumn<int>("variants");
        QTest::addColumn<QString>("toast");
        QTest::newRow("none") << 0 << "Desk Light added without variants.";
        QTest::newRow("one") << 1 << "Desk Light added with 1 variant.";
        QTest::newRow("two") << 2 << "Desk Light added with 2 variants.";
    }
    void addsAProductWithVariantsAndAllocations() {
        QFETCH(int, variants);
        EditorFixture e;
        QVERIFY(e.loaded());
        QCOMPARE(e.find<QLabel>("editorTitle")->text(), QString("Add New Product"));
        QCOMPARE(e.find<AppButton>("saveButton")->text(), QString("Save Product"));
        // The spaces around the name are deliberate: the toast and the saved product must have
        // "Desk Light" without them.
        e.type("productName", "  Desk Light ");
        e.type("productPrice", "20");
        e.chooseCategory("off");
        // Switching variants on already brings the first row, so the loop below starts at 1. For
        // two variants that is the switch and one click on "addVariant".
        if (variants > 0)
            e.click(e.find<ToggleSwitch>("hasVariants"));
        for (int i = 1; i < variants; ++i)
            e.click(e.find<AppButton>("addVariant"));
        QCOMPARE(e.visibleNamed("variationRow").size(), variants);
        // Nothing was chosen here: a new product starts with one warehouse enabled, and the saved
        // defaults below must hold that one.
        QCOMPARE(e.find<EditorMetricRow>("reviewWarehouses")->value(), QString("1 enabled"));
        e.save();
        QVERIFY(e.saveEnded());
        // Compares with the "toast" column of the current row, which covers the wording for none,
        // one and several variants.
        QTEST(e.toast(), "toast");
        QCOMPARE(e.visited, QStringList{"/catalog/products"});
        const std::optional<Product> saved = e.productNamed("Desk Light");
        QVERIFY(saved);
        QCOMPARE(saved->primaryCategoryId, officeCategoryId);
        // The prefix comes from the first three letters of each word in the name: Desk gives DES
        // and Light gives LIG. The rest is left open.
        QVERIFY(saved->sku.startsWith("SKU-DES-LIG-")); // the automatic SKU
        QCOMPARE(saved->barcode.size(), 12);
        QCOMPARE(saved->variations.size(), variants);
        for (int i = 0; i < variants; ++i) {
            // The suffixes count from 1, so index 0 has V1 and index 1 has V2.
            QCOMPARE(saved->variations[i].skuSuffix, QString("V%1").arg(i + 1));
            QCOMPARE(saved->variations[i].price, 20.0); // copied from the product's price
        }
        const QString firstWarehouse =
            e.f.container.read(coreWarehouseProvider).warehouses.first().id;
        QCOMPARE(saved->warehouseDefaults.size(), 1);
        QCOMPARE(saved->warehouseDefaults[0].warehouseId, firstWarehouse);
        QCOMPARE(saved->warehouseDefaults[0].binLocation, QString("Receiving"));
    }

    void editsAProductHydratedFromTheCatalog() {
        EditorFixture e(mugId);
        QVERIFY(e.loaded());
        // The catalog being loaded does not mean the form is filled yet. Typing before this point
        // could be overwritten by the product's values.
        QVERIFY(QTest::qWaitFor([&] { return e.page->form().hydrated; }, 5000));
        QCOMPARE(e.find<QLabel>("editorTitle")->text(), QString("Edit Product"));
        QCOMPARE(e.line("productName")->text(), QString("Mug"));
        QCOMPARE(e.line("productPrice")->text(), QString("9.49"));
        QCOMPARE(e.line("productCost")->text(), QString("3.00"));
        QCOMPARE(e.visibleNamed("variationRow").size(), 1);
        QCOMPARE(e.find<QLineEdit>("variationSkuSuffix")->text(), QString("RED"));
        QVERIFY(!e.find<QLabel>("productNotFound")->isVisible());
        // Price 9.49 less cost 3.00 leaves 6.49, and 6.49 / 9.49 is 0.6839, shown as 68.4%.
        QCOMPARE(e.find<EditorMetricRow>("reviewMargin")->value(), QString("68.4%"));
        // The mug has no category: the save asks for one first.
        e.save();
        // Read without waiting for saveEnded(): the category check answers within the click,
        // before anything is sent.
        QCOMPARE(e.toast(), QString("Select a primary category before saving the product."));
        QVERIFY(e.find<QLabel>("categoryPickerError")->isVisible());
        e.chooseCategory("elec");
        QVERIFY(!e.find<QLabel>("categoryPickerError")->isVisible());
        e.type("productName", "Mug XL");
        e.save();
        QVERIFY(e.saveEnded());
        QCOMPARE(e.toast(), QString("Mug XL updated successfully."));
        // One entry for two saves: the refused one must not have left the page.
        QCOMPARE(e.visited, QStringList{"/catalog/products"});
        const std::optional<Product> saved = e.productNamed("Mug XL");
        QVERIFY(saved);
        // The same id shows that the product was changed and not added a second time under the new
        // name.
        QCOMPARE(saved->id, mugId);
        QCOMPARE(saved->variations.size(), 1);
        QCOMPARE(saved->variations[0].option, QString("Red"));
    }

    // The form belongs to the store it was opened in: a save under another store sends
    // nothing and keeps the entries; back in its store the same save updates the product.
    void saveAfterAStoreSwitchSendsNothing() {
        EditorFixture e(lampId);
        QVERIFY(e.loaded());
        QVERIFY(QTest::qWaitFor([&] { return e.page->form().hydrated; }, 5000));
        // Makes both stores known by name, as the message for the refused save has to name the
        // store the form belongs to.
        availableStoreScopesProvider.set(e.f.container,
                                         {{centralStore, centralCompany, "Central Store", "CS"},
                                          {northStore, northCompany, "North Depot", "ND"}});
        e.type("productName", "Desk Lamp XL");
        switchStore(e.f, northCompany, northStore);
        QVERIFY(waitForLoad(e.f));
        // Drops the requests made by loading and by switching, so the list below holds what came
        // after this point.
        e.f.server.clearRequests();
        e.save();
        QCOMPARE(e.toast(), QString("The store was changed: nothing was saved. This form belongs "
                                    "to Central Store; switch back to Central Store to save it."));
        QVERIFY(e.saveEnded());
        // Reads may still go on in the new store. Any other method would be a write made for the
        // wrong store.
        for (const standin::StandInRequest& request : e.f.server.requests())
            QCOMPARE(request.method, QString("GET"));
        QCOMPARE(e.line("productName")->text(), QString("Desk Lamp XL"));
        QVERIFY(e.visited.isEmpty());

        switchStore(e.f, centralCompany, centralStore);
        QVERIFY(waitForLoad(e.f));
        // The name is not typed again: this save works with the entries kept through both
        // switches.
        e.save();
        QVERIFY(e.saveEnded());
        QCOMPARE(e.toast(), QString("Desk Lamp XL updated successfully."));
        const std::optional<Product> saved = e.productNamed("Desk Lamp XL");
        QVERIFY(saved);
        QCOMPARE(saved->id, lampId);
    }

    void saveChecksStopWithTheirMessages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("manualSku");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("critical");
        // 0 adds no fault, a negative value makes the service answer with malformed JSON, and a
        // positive one is the HTTP status it refuses with.
        QTest::addColumn<int>("serviceStatus");
        // Compared exactly, with two exceptions: "*" alone means the toast must mention LMP-DESK,
        // and a "*" at the end means the text before it must be the start of the toast. Empty
        // means no toast at all.
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("errorField"); // the field that shows an error and has the focus
        QTest::newRow("empty name") << "" << false << ""
                                    << "10"
                                    << "3" << 0 << ""
                                    << "productName";
        QTest::newRow("manual SKU empty") << "Lamp" << true << ""
                                          << "10"
                                          << "3" << 0 << ""
                                          << "productSku";
        // "1x" is not a number, so the error belongs to the low threshold field and no toast is
        // shown.
        QTest::newRow("bad threshold") << "Lamp" << false << ""
                                       << "1x"
                                       << "3" << 0 << ""
                                       << "lowThreshold";
        // Both values are valid alone, but 5 is above 3. The error concerns the pair, so it comes
        // as a toast and no single field is marked.
        QTest::newRow("critical above low")
            << "Lamp" << false << ""
            << "3"
            << "5" << 0 << "Critical threshold cannot exceed the low threshold."
            << "";
        QTest::newRow("SKU taken") << "Lamp" << true << "LMP-DESK"
                                   << "10"
                                   << "3" << 0 << "*"
                                   << "";
        // The text after the colon is left open, because this row only fixes how the message
        // begins.
        QTest::newRow("unreadable answer") << "Lamp" << false << ""
                                           << "10"
                                           << "3" << -1 << "Product was not saved: *"
                                           << "";
        QTest::newRow("service refuses")
            << "Lamp" << false << ""
            << "10"
            << "3" << 422 << "Product was not saved: The product is not valid."
            << "";
    }
    void saveChecksStopWithTheirMessages() {
        QFETCH(QString, name);
        QFETCH(bool, manualSku);
        QFETCH(QString, sku);
        QFETCH(QString, low);
        QFETCH(QString, critical);
        QFETCH(int, serviceStatus);
        QFETCH(QString, toast);
        QFETCH(QString, errorField);
        EditorFixture e;
        QVERIFY(e.loaded());
        const int productsBefore = int(catalogStateOf(e.f).products.size());
        // Added before the save, and for POST on the products path only, so loading the catalog is
        // not disturbed.
        if (serviceStatus < 0)
            e.f.server.addFault("POST", productsPath, standin::StandInFault::malformedJson());
        else if (serviceStatus)
            e.f.server.addFault(
                "POST", productsPath,
                standin::StandInFault::status(
                    serviceStatus, standin::errorBody("INVALID", "The product is not valid.")));
        // Takes the first category on offer, so that a missing category is not what stops the save
        // in any row.
        e.chooseCategory("");
        e.type("productName", name);
        if (manualSku)
            e.click(e.find<QPushButton>("manual"));
        // Types nothing when the row's SKU is empty, which leaves the field as the page filled it.
        e.type("productSku", sku);
        e.type("lowThreshold", low);
        e.type("criticalThreshold", critical);
        e.save();
        QVERIFY(e.saveEnded());
        // Must be tested before the general "*" ending: chopping "*" leaves an empty string, and
        // every toast starts with that.
        if (toast == QLatin1String("*"))
            QVERIFY(e.toast().contains("LMP-DESK"));
        else if (toast.endsWith('*'))
            QVERIFY2(e.toast().startsWith(toast.chopped(1)), qPrintable(e.toast()));
        else
            QCOMPARE(e.toast(), toast);
        if (!errorField.isEmpty()) {
            // The error label is named after its field: "productSku" has "productSkuError".
            auto* error = e.find<QLabel>(errorField + "Error");
            QVERIFY(error->isVisible());
            QVERIFY(!error->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), e.find<QWidget>(errorField));
        }
        QVERIFY(e.visited.isEmpty());
        // The products are counted once the catalog has settled, so a reload still under way
        // cannot distort the number.
        QVERIFY(waitForLoad(e.f));
        QCOMPARE(int(catalogStateOf(e.f).products.size()), productsBefore); // nothing kept
        QCOMPARE(e.line("productName")->text(), name);                      // the form stays
        // The button must be usable again after a failure, or the user could not correct the form
        // and retry.
        QVERIFY(e.find<AppButton>("saveButton")->isActive());
    }

    void failedUploadStopsTheSaveAndUploadsAgainNextTime() {
        EditorFixture e;
        QVERIFY(e.loaded());
        QTemporaryDir dir;
        const QString path = dir.filePath("front.png");
        QVERIFY(e.pickPhoto(path));
        QCOMPARE(e.find<EditorMetricRow>("reviewImages")->value(), QString("1 attached"));
        e.chooseCategory("off");
        e.type("productName", "Photo Lamp");
        // Fails the upload step, which comes before the product is sent, so neither a file nor a
        // product may exist afterwards.
        e.f.server.addFault(
            "POST", "/api/v1/files/uploads",
            standin::StandInFault::status(503, standin::errorBody("DOWN", "Storage is down.")));
        e.save();
        QVERIFY(e.saveEnded());
        QVERIFY2(e.toast().startsWith("Image upload failed: "), qPrintable(e.toast()));
        QVERIFY(!e.productNamed("Photo Lamp"));
        QVERIFY(e.visited.isEmpty());
        QCOMPARE(e.page->form().images.size(), 1);
        // The failed upload must leave the local path in the form, since the next save reads the
        // file from there again.
        QCOMPARE(e.page->form().images[0].attachment.path, path); // still the picked file
        QCOMPARE(standin::StandInFiles::of(e.f.server)->count(), 0);

        e.save(); // the fault was for one request: this time the photo goes up
        QVERIFY(e.saveEnded());
        QCOMPARE(e.toast(), QString("Photo Lamp added without variants."));
        QCOMPARE(standin::StandInFiles::of(e.f.server)->count(), 1);
        const std::optional<Product> saved = e.productNamed("Photo Lamp");
        QVERIFY(saved);
        // The name is taken from the picked file, while the attachment's path below is no longer
        // the local one but the address the upload gave.
        QCOMPARE(saved->imageNames, QStringList{"front.png"});
        QCOMPARE(saved->mediaAttachments.size(), 1);
        QVERIFY(saved->mediaAttachments[0].path.startsWith("https://"));
        QVERIFY(saved->mediaAttachments[0].isPrimary);
    }

    // The photo is checked as it is sent, not as it was picked: a PNG replaced on disk by text
    // of the same size is never uploaded, and the form keeps the image to pick again.
    void photoReplacedAfterPickingIsNotUploaded() {
        EditorFixture e;
        QVERIFY(e.loaded());
        QTemporaryDir dir;
        const QString path = dir.filePath("front.png");
        QVERIFY(e.pickPhoto(path));
        QFile file(path);
        // Taken while the file is still the PNG; opening it with WriteOnly below empties it.
        const qint64 size = file.size();
        QVERIFY(file.open(QIODevice::WriteOnly));
        // As many bytes as before, so a check that compared sizes alone would not notice the
        // change.
        QCOMPARE(file.write(QByteArray(size, 't')), size);
        file.close();
        e.chooseCategory("off");
        e.type("productName", "Swapped Lamp");
        // Clears the list so that the check on uploads below sees only what this save sends.
        e.f.server.clearRequests();
        e.save();
        QVERIFY(e.saveEnded());
        QCOMPARE(
            e.toast(),
            QString("Image upload failed: front.png changed since it was picked. Pick it again."));
        // The photo must be stopped before it is sent, which is stricter than having the service
        // turn it down.
        QVERIFY(e.f.requestsTo("/api/v1/files/uploads").isEmpty());
        QCOMPARE(standin::StandInFiles::of(e.f.server)->count(), 0);
        QVERIFY(!e.productNamed("Swapped Lamp"));
        QCOMPARE(e.page->form().images.size(), 1);
    }

    void enterInAFieldDoesNotSave() {
        EditorFixture e;
        QVERIFY(e.loaded());
        // Name and category are filled in, so a save set off by Enter would get past those checks
        // and show itself.
        e.chooseCategory("off");
        e.type("productName", "Lamp");
        QTest::keyClick(e.line("productName"), Qt::Key_Return);
        // Gives a save that was only queued by the key press time to start.
        QTest::qWait(50);
        QVERIFY(!e.page->isSaving());
        // No toast rules out both a save that was refused and one that had already finished.
        QVERIFY(e.toast().isEmpty());
        QVERIFY(e.visited.isEmpty());
    }

    void categoryDialogSearchesAndChoosesThePrimary() {
        EditorFixture e;
        QVERIFY(e.loaded());
        e.click(e.find<QPushButton>("categoryPicker"));
        QVERIFY(e.categoryDialog());
        auto* search = e.categoryDialog()->findChild<QLineEdit*>("categorySearch");
        // The dialog must put the focus in the search field, so the user can type right away.
        QCOMPARE(QApplication::focusWidget(), search);
        auto* list = e.categoryDialog()->findChild<QListWidget*>("categoryList");
        QCOMPARE(list->count(), 2);
        // Capitals still find Office: the search ignores case.
        QTest::keyClicks(search, "OFF");
        QCOMPARE(list->count(), 1);
        // Added to what is there, so the search is now "OFFx" and matches nothing.
        QTest::keyClicks(search, "x");
        QVERIFY(e.categoryDialog()->findChild<QLabel*>("categoryListEmpty")->isVisible());
        QTest::keyClick(search, Qt::Key_Escape);
        // Escape closes the dialog without choosing. categoryDialog() skips finished dialogs, so
        // this does not depend on when the widget is deleted.
        QVERIFY(QTest::qWaitFor([&] { return !e.categoryDialog(); }, 2000));
        QVERIFY(e.page->form().selectedCategoryIds.isEmpty());

        e.chooseCategory("elec");
        QCOMPARE(e.page->form().primaryCategoryId, electronicsCategoryId);
        QVERIFY(e.visibleNamed("removeCategory").isEmpty()); // one category cannot go
        QVERIFY(!e.find<AppComboBox>("primaryCategory")->isVisible());
        e.chooseCategory(""); // only Office is left to offer
        QCOMPARE(e.page->form().selectedCategoryIds,
                 (QStringList{electronicsCategoryId, officeCategoryId}));
        // Adding a second category must not take the primary place from the first.
        QCOMPARE(e.page->form().primaryCategoryId, electronicsCategoryId);
        QVERIFY(e.find<AppComboBox>("primaryCategory")->isVisible());
        QCOMPARE(e.visibleNamed("removeCategory").size(), 2);
        // The primary chip does not offer this button, so the single one visible belongs to Office
        // and first() is sure to hit it.
        QCOMPARE(e.visibleNamed("setPrimaryCategory").size(), 1);
        e.click(static_cast<QToolButton*>(e.visibleNamed("setPrimaryCategory").first()));
        QCOMPARE(e.page->form().primaryCategoryId, officeCategoryId);
        QCOMPARE(e.find<EditorMetricRow>("reviewCategories")->value(), QString("2 selected"));
        // Removing the primary one hands the star to the other.
        for (QWidget* chip : e.visibleNamed("categoryChip"))
            if (chip->property("primary").toBool())
                e.click(chip->findChild<QToolButton*>("removeCategory"));
        // Office was primary and has been removed, so Electronics is both the one left and the new
        // primary, and it loses its remove button again.
        QCOMPARE(e.page->form().selectedCategoryIds, QStringList{electronicsCategoryId});
        QCOMPARE(e.page->form().primaryCategoryId, electronicsCategoryId);
        QVERIFY(e.visibleNamed("removeCategory").isEmpty());
    }

    void layoutSwitchesAt980() {
        EditorFixture e;
        QVERIFY(e.loaded());
        auto* columns = e.find<ResponsiveBoxRow>("editorColumns");
        QWidget* main = e.find<QWidget>("editorMainColumn");
        QWidget* side = e.find<QWidget>("editorSidePanel");
        // Brings the columns, not the window, to the wanted width by resizing the window by the
        // difference: columns at 900 with 980 wanted widen it by 80. Up to three attempts, as
        // margins or a scroll bar can change with the size. It returns the width reached, so the
        // caller's comparison fails if the target was missed.
        const auto widthFor = [&](int wanted) {
            for (int attempt = 0; attempt < 3 && columns->width() != wanted; ++attempt) {
                e.window.resize(e.window.width() + wanted - columns->width(), 900);
                e.page->resize(e.window.size());
                QTest::qWait(20);
            }
            return columns->width();
        };
        // The limit itself still counts as wide: 980 is side by side, 979 is stacked.
        QCOMPARE(widthFor(980), 980);
        QVERIFY(columns->isSideBySide());
        QCOMPARE(side->width(), AddProductScreen::sidePanelWidth);
        QVERIFY(side->x() > main->x());
        QCOMPARE(widthFor(979), 979);
        QVERIFY(!columns->isSideBySide());
        QVERIFY(side->y() > main->y());
        // Stacked, the side panel gives up its fixed width and fills the row like the main column.
        QCOMPARE(side->width(), main->width());
        // The content never grows beyond its maximum width.
        e.window.resize(2200, 900);
        e.page->resize(e.window.size());
        QTest::qWait(20);
        QCOMPARE(e.find<QWidget>("editorContent")->width(), AddProductScreen::maxContentWidth);
    }

    void unknownProductIdSaysSoAndKeepsTheForm() {
        // Well formed, but no product in the small catalog has this id.
        EditorFixture e(QStringLiteral("a9100000-0000-4000-8000-00000000ffff"));
        QVERIFY(e.loaded());
        auto* notice = e.find<QLabel>("productNotFound");
        QVERIFY(QTest::qWaitFor([&] { return notice->isVisible(); }, 3000));
        QVERIFY(notice->text().contains("a9100000-0000-4000-8000-00000000ffff"));
        // The page stays in editing mode: a missing product does not turn the form into one for a
        // new product.
        QCOMPARE(e.find<AppButton>("saveButton")->text(), QString("Save Changes"));
        e.type("productName", "Typed");
        runToEnd(catalogOf(e.f).refresh()); // a reload keeps what was typed
        QCOMPARE(e.line("productName")->text(), QString("Typed"));
        // Still false after the reload. Hydration is what would fill the form from a product, and
        // there is none to fill it from.
        QVERIFY(!e.page->form().hydrated);
    }

    void hasVariantsSwitchReplacesTheRows() {
        EditorFixture e;
        QVERIFY(e.loaded());
        auto* toggle = e.find<ToggleSwitch>("hasVariants");
        e.click(toggle);
        e.click(e.find<AppButton>("addVariant"));
        e.click(e.find<AppButton>("addVariant"));
        // The switch brought the first row and the two clicks added the others.
        QCOMPARE(e.find<EditorMetricRow>("reviewVariations")->value(), QString("3 configured"));
        // Removing the middle row, then adding one, repeats the last suffix.
        const QList<QWidget*> removeButtons = e.visibleNamed("removeVariation");
        QCOMPARE(removeButtons.size(), 3);
        // Removing V2 leaves V1 and V3. The next suffix follows from the number of rows, so with
        // two left the new row is V3 again.
        e.click(static_cast<QToolButton*>(removeButtons[1]));
        e.click(e.find<AppButton>("addVariant"));
        QStringList suffixes;
        for (const VariationDraft& row : e.page->form().variations)
            suffixes << row.skuSuffix;
        QCOMPARE(suffixes, (QStringList{"V1", "V3", "V3"}));
        // Switching off discards the rows and does not just hide them. Switching on again starts
        // with a single fresh row instead of the three from before.
        e.click(toggle);
        QCOMPARE(e.find<EditorMetricRow>("reviewVariations")->value(), QString("Not used"));
        QVERIFY(e.visibleNamed("variationRow").isEmpty());
        e.click(toggle);
        QCOMPARE(e.page->form().variations.size(), 1);
        QCOMPARE(e.page->form().variations[0].name, QString("Variant 1"));
    }
};

// Widgets need a QApplication, which this macro creates. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAddProductScreen)
#include "TestAddProductScreen.moc"
