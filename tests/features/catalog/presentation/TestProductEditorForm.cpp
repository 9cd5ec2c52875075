/*
 * Checks the state behind the product editor: a ProductEditorForm is filled from a stored product
 * or by hand, reconciled with the loaded brands, units, suppliers and categories, checked for a
 * save and turned back into a Product. Small builders make the input data, and a fixed clock value
 * makes the generated ids, SKUs and codes repeatable. Numbers stay text while they are in the
 * form, so the checks compare strings such as 12.50, and the saved product holds real numbers
 * again. A test that needs a form builds its own, so no form state passes from one test to the
 * next.
 */
#include "features/catalog/presentation/editor/ProductEditorForm.h"

#include <QTest>

using namespace kiv;

// QTest keeps the cells of its data tables in QVariant, so a type of ours used in a column has to
// be known to the meta-type system. Declaring Brand also covers the QList<Brand> column. Both
// lines must stay outside any namespace.
Q_DECLARE_METATYPE(kiv::ProductSaveCheck::Outcome)
Q_DECLARE_METATYPE(kiv::Brand)

namespace {

// 1767225600123 ms: its tail from the eighth digit is 600123.
constexpr qint64 now = 1767225600123;

// Category is filled by position here, so a member inserted or moved in its definition shifts
// these values.
Category category(const QString& id, const QString& name, const QString& description = {}) {
    return Category{id, name, description, std::nullopt, true};
}

Supplier supplier(const QString& id, const QString& name, const QString& status) {
    Supplier s;
    s.id = id;
    s.name = name;
    s.status = status;
    return s;
}

// The id follows from the name, so two brands built with the same name share their id as well. The
// reconcile table uses that for its duplicate Bolt.
Brand brand(const QString& name, bool active) {
    Brand b;
    b.id = name.toLower();
    b.name = name;
    b.isActive = active;
    return b;
}

// A stored product that fills every field of the form.
Product fullProduct() {
    Product p;
    p.id = QStringLiteral("a9100000-0000-4000-8000-000000000001");
    p.name = QStringLiteral("Desk Lamp");
    p.sku = QStringLiteral("LMP-DESK");
    p.barcode = QStringLiteral("2100000000017");
    p.shortDescription = QStringLiteral("Warm light");
    p.description = QStringLiteral("Fragile");
    p.primaryCategoryId = QStringLiteral("cat-b");
    // The blank id between the two real ones checks that hydrate drops blanks, and the primary
    // category is the last entry, so a form that just took the first one would fail.
    p.categoryIds = {QStringLiteral("cat-a"), QString(), QStringLiteral("cat-b")};
    p.brandName = QStringLiteral("Bolt");
    p.model = QStringLiteral("L2");
    p.unitId = QStringLiteral("unit-pcs");
    // Price and cost are chosen to give a round margin: (12.5 - 8) / 12.5 is 36 percent.
    p.price = 12.5;
    p.cost = 8;
    p.taxRate = 10;
    p.taxInclusive = true;
    p.lowThreshold = 6;
    p.criticalThreshold = 2;
    p.skuMode = QStringLiteral("manual");
    p.codeType = QStringLiteral("qr");
    p.supplierName = QStringLiteral("acme supplies");
    p.supplierId = QStringLiteral("sup-1");
    p.supplierSku = QStringLiteral("AC-9");
    p.manufacturerPartNumber = QStringLiteral("MPN-1");
    p.hsCode = QStringLiteral("9405");
    p.inventoryMode = QStringLiteral("nonstock");
    // A new form blocks backorders and publishes to the sales channels, as the end of the last
    // test shows. True here and false for publishing therefore can only have come from the stored
    // product.
    p.allowBackorders = true;
    p.serialTracking = true;
    p.lotTracking = true;
    p.publishToSalesChannels = false;
    // The old name list and the attachment below stand for the same picture. The form must show
    // one image, not two.
    p.imageNames = {QStringLiteral("front.jpg")};
    p.mediaAttachments = {{QStringLiteral("m1"), QStringLiteral("front.jpg"),
                           QStringLiteral("https://cdn.example/front.jpg"),
                           QStringLiteral("image/jpeg"), 10, true}};
    p.variations = {{QStringLiteral("v1"), QStringLiteral("Colour"), QStringLiteral("Red"),
                     QStringLiteral("RED"), 13.5, 8.25, 7.5}};
    p.warehouseDefaults = {{QStringLiteral("w2"), 5, 2, QStringLiteral("A-01")}};
    // Three attributes that are already stored before a save. Their order matters: the build test
    // expects them to keep their places ahead of the keys that the form adds.
    p.attributes = {{QStringLiteral("Deleted At"), QStringLiteral("2026-01-02")},
                    {QStringLiteral("Status"), QStringLiteral("Draft")},
                    {QStringLiteral("Created"), QStringLiteral("CSV import")}};
    p.createdAt = QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
    return p;
}

// Without an editing product the context stands for adding a new one. The millisecond value feeds
// generated ids, SKUs and codes, while the separate date-time becomes the creation time of an
// added product.
ProductSaveContext saveContext(std::optional<Product> editing = std::nullopt,
                               QList<Product> catalog = {}) {
    return {std::move(editing), builtInUnits(), std::move(catalog), now,
            QDateTime(QDate(2026, 1, 1), QTime(0, 0))};
}

} // namespace

// QTest runs the private slots one by one. Where a slot has a partner ending in _data, that one
// fills the table first and the slot then runs once for each row. The names must match exactly, or
// the rows are never fetched.
class TestProductEditorForm : public QObject {
    Q_OBJECT

private slots:
    void hydratesEveryFieldFromAFullProduct() {
        ProductEditorForm form;
        form.hydrate(fullProduct());
        QVERIFY(form.hydrated);
        QCOMPARE(form.name, QString("Desk Lamp"));
        QCOMPARE(form.notes, QString("Fragile"));
        // Money gets two decimals, so 12.5 becomes 12.50 and 8 becomes 8.00, while the tax rate
        // and the thresholds are written without padding.
        QCOMPARE(form.price, QString("12.50"));
        QCOMPARE(form.cost, QString("8.00"));
        QCOMPARE(form.taxRate, QString("10"));
        QCOMPARE(form.lowThreshold, QString("6"));
        QCOMPARE(form.criticalThreshold, QString("2"));
        QCOMPARE(form.selectedCategoryIds, (QStringList{"cat-a", "cat-b"})); // blanks dropped
        QCOMPARE(form.primaryCategoryId, QString("cat-b"));
        QCOMPARE(form.skuMode, QString("manual"));
        QCOMPARE(form.codeType, QString("qr"));
        QCOMPARE(form.inventoryMode, QString("nonstock"));
        QCOMPARE(form.status, QString("Draft"));
        QCOMPARE(form.brandName, std::optional<QString>("Bolt"));
        QCOMPARE(form.unitId, std::optional<QString>("unit-pcs"));
        QCOMPARE(form.supplierId, std::optional<QString>("sup-1"));
        QVERIFY(form.taxInclusive && form.allowBackorders && form.serialTracking &&
                form.lotTracking);
        QVERIFY(!form.publishToSalesChannels);
        QCOMPARE(form.images.size(), 1);
        // The path comes from the media attachment. An image built from the name list alone has an
        // empty path, as the legacy test shows.
        QCOMPARE(form.images[0].attachment.path, QString("https://cdn.example/front.jpg"));
        QCOMPARE(form.variations,
                 (QList<VariationDraft>{{"Colour", "Red", "RED", "13.50", "8.25", "7.5"}}));
        QCOMPARE(form.warehouseDrafts.size(), 1);
        // A warehouse draft is kept as a pair of warehouse id and editable texts. A stored default
        // is turned into an enabled draft.
        QCOMPARE(form.warehouseDrafts[0].first, QString("w2"));
        QCOMPARE(form.warehouseDrafts[0].second, (WarehouseDraft{true, "5", "2", "A-01"}));
        QCOMPARE(form.marginPercent(), 36.0);
    }

    // Each row gives the stored category ids and primary id, then what the form should make of
    // them. A primary id without a list becomes the list, and a primary id that the list does not
    // hold gives way to the first listed one.
    void hydratesLegacyImageNamesAndRepairsCategories_data() {
        QTest::addColumn<QStringList>("categoryIds");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("expectedPrimary");
        QTest::newRow("primary only")
            << QStringList() << "cat-p" << QStringList{"cat-p"} << "cat-p";
        QTest::newRow("primary not listed")
            << QStringList{"cat-a", "cat-b"} << "cat-z" << QStringList{"cat-a", "cat-b"} << "cat-a";
        QTest::newRow("nothing") << QStringList() << "" << QStringList() << "";
    }
    void hydratesLegacyImageNamesAndRepairsCategories() {
        QFETCH(QStringList, categoryIds);
        QFETCH(QString, primary);
        Product legacy;
        legacy.categoryIds = categoryIds;
        legacy.primaryCategoryId = primary;
        // No attachments are set, so the form has to fall back on the plain names.
        legacy.imageNames = {QStringLiteral("front.jpg"), QStringLiteral("back.jpg")};
        ProductEditorForm form;
        form.hydrate(legacy);
        QTEST(form.selectedCategoryIds, "selected");
        QTEST(form.primaryCategoryId, "expectedPrimary");
        QCOMPARE(form.images.size(), 2);
        // The made-up id carries the position counted from zero, so the second picture is
        // legacy-1.
        QCOMPARE(form.images[1].attachment.id, QString("legacy-1"));
        QCOMPARE(form.images[1].attachment.path, QString());
        QCOMPARE(form.status, QString("Active"));
        // Empty strings in the stored product must become unset optionals, not optionals that hold
        // an empty string.
        QVERIFY(!form.brandName && !form.unitId && !form.supplierId);
        // A save of the legacy product stores the names as attachments, primary first.
        form.name = QStringLiteral("Legacy");
        form.sku = QStringLiteral("L-1");
        // In the row without any category this becomes the first one; in the other rows it joins
        // those that hydrate selected.
        form.addCategory(QStringLiteral("cat-x"));
        const Product saved = form.buildProduct(saveContext(legacy));
        QCOMPARE(saved.imageNames, (QStringList{"front.jpg", "back.jpg"}));
        QCOMPARE(saved.mediaAttachments.size(), 2);
        QVERIFY(saved.mediaAttachments[0].isPrimary && !saved.mediaAttachments[1].isPrimary);
        QCOMPARE(saved.attributes.value("Images"), QString("front.jpg, back.jpg"));
    }

    // The supplier name typed into the form is always lower case, so finding sup-1 proves that the
    // match ignores case. The last three columns hold the form's brand, supplier id and supplier
    // name after one reconcile, with an empty text standing for unset.
    void reconcilesBrandsUnitsAndSuppliers_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QList<Brand>>("brands");
        QTest::addColumn<QString>("startBrand");
        QTest::addColumn<QString>("supplierStatus");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("supplierId");
        QTest::addColumn<QString>("supplierName");
        // An archived brand comes first and Bolt appears twice. The choices must leave out the
        // archived one and list Bolt once, which gives Bolt and Core.
        const QList<Brand> brands{brand("Acme", false), brand("Bolt", true), brand("Core", true),
                                  brand("Bolt", true)};
        QTest::newRow("adding takes the first active brand")
            << false << brands << ""
            << "active" << QStringList{"Bolt", "Core"} << "Bolt"
            << "sup-1"
            << "acme supplies";
        QTest::newRow("adding replaces an archived brand")
            << false << brands << "Acme"
            << "active" << QStringList{"Bolt", "Core"} << "Bolt"
            << "sup-1"
            << "acme supplies";
        QTest::newRow("adding without an active brand")
            << false << QList<Brand>{brand("Acme", false)} << ""
            << "active" << QStringList() << ""
            << "sup-1"
            << "acme supplies";
        // Adding picks a replacement for an archived brand, but editing leaves the brand unset
        // rather than silently giving a stored product another one. Editing also takes over the
        // supplier's own spelling, where adding leaves the typed text alone.
        QTest::newRow("editing clears an archived brand, names the supplier exactly")
            << true << brands << "Acme"
            << "active" << QStringList{"Bolt", "Core"} << ""
            << "sup-1"
            << "Acme Supplies";
        // The supplier matches by name but is blocked, so both its id and its name are cleared.
        QTest::newRow("editing keeps an active brand, drops a blocked supplier")
            << true << brands << "Core"
            << "blocked" << QStringList{"Bolt", "Core"} << "Core"
            << ""
            << "";
    }
    void reconcilesBrandsUnitsAndSuppliers() {
        QFETCH(bool, editing);
        QFETCH(QList<Brand>, brands);
        QFETCH(QString, startBrand);
        QFETCH(QString, supplierStatus);
        ProductEditorForm form;
        // An empty cell leaves the optional unset, which is a different start from a brand with an
        // empty name.
        if (!startBrand.isEmpty())
            form.brandName = startBrand;
        form.supplierName = QStringLiteral("acme supplies");
        ProductEditorSources sources;
        sources.brands.brands = brands;
        // The brand rules only apply to a loaded list; the next test shows that a brand survives
        // while the list is still loading.
        sources.brands.isLoading = false;
        sources.units = builtInUnits();
        sources.procurement.suppliers = {supplier("sup-0", "Other", "active"),
                                         supplier("sup-1", "Acme Supplies", supplierStatus)};
        sources.isEditing = editing;
        // The call returns the brand choices and changes the form as it goes, so it has to come
        // before the comparisons below.
        QTEST(form.reconcile(sources), "choices");
        QTEST(form.brandName.value_or(QString()), "brand");
        QTEST(form.supplierId.value_or(QString()), "supplierId");
        QTEST(form.supplierName, "supplierName");
        // Adding starts on the first unit; editing leaves an unset unit empty.
        QCOMPARE(form.unitId.value_or(QString()), editing ? QString() : builtInUnits().first().id);
    }

    // Follows an edit through several reconciles with the same sources object: first without a
    // product, then with it, then after changes to the product and the categories. The order of
    // the steps matters, since each one builds on the form left by the one before.
    void editingHydratesOnceWhenTheProductArrives() {
        ProductEditorForm form;
        ProductEditorSources sources;
        sources.isEditing = true;
        sources.brands.isLoading = true; // brands not loaded yet: the brand stays
        form.reconcile(sources);
        // While editing, a form without its product must stay unhydrated, or the later arrival
        // would not fill it.
        QVERIFY(!form.hydrated);
        QCOMPARE(form.name, QString());
        sources.editingProduct = fullProduct();
        sources.categories = {category("cat-a", "A"), category("cat-b", "B")};
        form.reconcile(sources);
        QVERIFY(form.hydrated);
        QCOMPARE(form.brandName, std::optional<QString>("Bolt"));
        // Typed text must win over a later change of the stored product. If reconcile hydrated
        // again, the user's input would be lost.
        form.name = QStringLiteral("Typed");
        sources.editingProduct->name = QStringLiteral("Changed on the service");
        form.reconcile(sources);
        QCOMPARE(form.name, QString("Typed"));
        // A primary category that leaves the catalog hands over to the first remaining one.
        sources.categories = {category("cat-a", "A")};
        form.reconcile(sources);
        QCOMPARE(form.selectedCategoryIds, QStringList{"cat-a"});
        QCOMPARE(form.primaryCategoryId, QString("cat-a"));
        // With no categories left the selection ends up empty. This differs from removeCategory,
        // which refuses to take away the last one.
        sources.categories.clear();
        form.reconcile(sources);
        QVERIFY(form.selectedCategoryIds.isEmpty() && form.primaryCategoryId.isEmpty());
    }

    void categorySelectionKeepsOnePrimary() {
        ProductEditorForm form;
        // The error flag is raised by hand to show that adding a category clears it at once,
        // without waiting for another save.
        form.showCategoryError = true;
        form.addCategory("A");
        QCOMPARE(form.primaryCategoryId, QString("A"));
        QVERIFY(!form.showCategoryError);
        form.addCategory("B");
        QCOMPARE(form.primaryCategoryId, QString("A"));
        // Removing the primary category hands the role to the first one that remains, so A gives
        // way to B.
        form.removeCategory("A");
        QCOMPARE(form.selectedCategoryIds, QStringList{"B"});
        QCOMPARE(form.primaryCategoryId, QString("B"));
        form.removeCategory("B"); // the last one stays
        QCOMPARE(form.selectedCategoryIds, QStringList{"B"});
        form.addCategory("C");
        // Only a category that was added before is made primary here; the selection itself keeps
        // both B and C.
        form.setPrimaryCategory("C");
        QCOMPARE(form.primaryCategoryId, QString("C"));
    }

    // A SKU is built from the first three letters of up to three words of the name, in capitals,
    // followed by the clock's tail. A barcode is the last twelve digits of the clock, and a QR
    // code is the prefix QR- with the SKU, or with the whole clock value when there is no SKU.
    void generatesSkuAndCode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("codeType");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("expectedSku");
        QTest::addColumn<QString>("expectedCode");
        // The blanks around the name are ignored and the fourth word is left out: blue, cotton and
        // t-shirt give BLU, COT and T-S. The hyphen counts as a letter of its word.
        QTest::newRow("three words of four") << "  blue cotton t-shirt xl "
                                             << ""
                                             << "barcode"
                                             << ""
                                             << "SKU-BLU-COT-T-S-600123"
                                             << "767225600123";
        QTest::newRow("short words") << "TV a"
                                     << ""
                                     << "barcode"
                                     << ""
                                     << "SKU-TV-A-600123"
                                     << "767225600123";
        // Without a name the primary category id is used, with its hyphen removed and in capitals:
        // cat-17 becomes CAT17.
        QTest::newRow("category stands in") << ""
                                            << "cat-17"
                                            << "qr"
                                            << "SKU-ABC-123456"
                                            << "SKU-CAT17-600123"
                                            << "QR-SKU-ABC-123456";
        // Neither name nor category gives any letters, so the middle part is empty and two hyphens
        // meet.
        QTest::newRow("nothing to go on") << " "
                                          << ""
                                          << "qr"
                                          << ""
                                          << "SKU--600123"
                                          << "QR-1767225600123";
    }
    void generatesSkuAndCode() {
        ProductEditorForm form;
        QFETCH(QString, name);
        QFETCH(QString, primary);
        QFETCH(QString, codeType);
        QFETCH(QString, sku);
        form.name = name;
        form.primaryCategoryId = primary;
        form.codeType = codeType;
        form.sku = sku;
        // Making a SKU only returns it and leaves the form's own field alone. The QR code made
        // next proves it, since it still uses the SKU set above, or the clock if that was empty.
        QTEST(form.generateSku(now), "expectedSku");
        QTEST(form.generateCode(now), "expectedCode");
    }

    // The filter keeps the longest start of the text that can be a money amount and drops the
    // rest. It cuts rather than skips: x12 gives nothing, not 12.
    void filtersMoneyAndValidatesNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("error");
        QTest::newRow("third decimal cut") << "12.345"
                                           << "12.34"
                                           << "";
        QTest::newRow("second point cut") << "1.2.3"
                                          << "1.2"
                                          << "";
        QTest::newRow("leading letter") << "x12"
                                        << ""
                                        << "Field required";
        QTest::newRow("lone point") << "."
                                    << "."
                                    << "Enter a valid number";
        QTest::newRow("whole") << "45"
                               << "45"
                               << "";
    }
    void filtersMoneyAndValidatesNumbers() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // The kept text goes on to the number check, as it would after typing. A lone point passes
        // the filter, since a digit may still follow, but is not yet a number.
        QCOMPARE(ProductEditorForm::moneyInputFilter(typed), kept);
        QTEST(ProductEditorForm::requiredNumberError(kept).value_or(QString()), "error");
    }

    // Text of blanks counts as missing, and blanks around a number are ignored. The comma is
    // refused as a decimal sign, and a negative number passes, since this check asks only whether
    // the text can be read as a number.
    void validatesRequiredNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("blanks") << "   "
                                << "Field required";
        QTest::newRow("letters") << "abc"
                                 << "Enter a valid number";
        QTest::newRow("comma") << "7,5"
                               << "Enter a valid number";
        QTest::newRow("padded") << " 7.5 "
                                << "";
        QTest::newRow("negative") << "-2"
                                  << "";
    }
    void validatesRequiredNumbers() {
        QFETCH(QString, text);
        QTEST(ProductEditorForm::requiredNumberError(text).value_or(QString()), "error");
    }

    // The margin is price minus cost, as a share of the price: (20 - 15) / 20 is 25 percent and
    // (10 - 12) / 10 is -20. A zero price gives 0 instead of a division by zero, and a cost that
    // cannot be read counts as 0, hence 100.
    void marginPercent_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<double>("margin");
        QTest::newRow("25 percent") << "20"
                                    << "15" << 25.0;
        QTest::newRow("no price") << "0.00"
                                  << "5" << 0.0;
        QTest::newRow("loss") << "10"
                              << "12" << -20.0;
        QTest::newRow("unreadable cost") << "10"
                                         << "x" << 100.0;
    }
    void marginPercent() {
        ProductEditorForm form;
        QFETCH(QString, price);
        QFETCH(QString, cost);
        form.price = price;
        form.cost = cost;
        QTEST(form.marginPercent(), "margin");
    }

    void variationRowsFollowTheRowCount() {
        ProductEditorForm form;
        form.price = QStringLiteral("9.99");
        // Switching variations on creates the first row, which takes over the form's current
        // price. The price therefore has to be set before.
        form.setHasVariations(true);
        QCOMPARE(form.variations,
                 (QList<VariationDraft>{{"Variant 1", "", "V1", "9.99", "0.00", "10"}}));
        form.addVariation();
        form.addVariation();
        // New rows are numbered by the row count plus one, not by the highest number used.
        // Removing the second of three rows leaves two, so the next row is number 3 again.
        form.removeVariation(1);
        form.addVariation();
        QStringList suffixes;
        for (const VariationDraft& row : form.variations)
            suffixes << row.name + "/" + row.skuSuffix;
        QCOMPARE(suffixes, (QStringList{"Variant 1/V1", "Variant 3/V3", "Variant 3/V3"}));
        // Name, SKU and category are filled in so that the earlier checks pass and the save
        // reaches the comparison of identifiers. There the two rows with suffix V3 clash.
        form.name = QStringLiteral("Mug");
        form.sku = QStringLiteral("MUG");
        form.addCategory("cat-a");
        const ProductSaveCheck check = form.checkForSave(saveContext());
        QCOMPARE(check.outcome, ProductSaveCheck::Outcome::IdentifierConflict);
        QVERIFY(!check.toast.isEmpty());
        // Switching off throws the rows away, so switching on again starts afresh at V1.
        form.setHasVariations(false);
        form.setHasVariations(true);
        QCOMPARE(form.variations.size(), 1);
        QCOMPARE(form.variations[0].skuSuffix, QString("V1"));
    }

    // Asking for a warehouse's draft creates it on first use and returns the existing one after
    // that. The second argument is the id of the first warehouse, whose new draft starts enabled
    // while those of the others start disabled.
    void warehouseDraftsArePutIfAbsent() {
        const QList<WarehouseLocation> core{WarehouseLocation{.id = "w1"},
                                            WarehouseLocation{.id = "w2"}};
        ProductEditorForm adding;
        QCOMPARE(adding.enabledWarehouseCount(core), 1); // the first counts before its draft
        QVERIFY(adding.draftForWarehouse("w1", "w1").enabled);
        QVERIFY(!adding.draftForWarehouse("w2", "w1").enabled);
        QCOMPARE(adding.enabledWarehouseCount(core), 1);

        ProductEditorForm editing;
        Product stored;
        // One stored default belongs to a warehouse that is not in the loaded list. It must
        // survive a save, though the count over the list leaves it out.
        stored.warehouseDefaults = {{"w2", 5, 2, "A-01"}, {"gone", 1, 1, "B"}};
        editing.hydrate(stored);
        for (const WarehouseLocation& warehouse : core)
            editing.draftForWarehouse(warehouse.id, "w1");
        // The two are w1, enabled as the first warehouse, and w2, enabled by its stored default.
        QCOMPARE(editing.enabledWarehouseCount(core), 2);
        // The draft comes back by reference, so this changes the form itself.
        editing.draftForWarehouse("w2", "w1").enabled = false; // the texts stay
        editing.name = "X";
        editing.sku = "X-1";
        editing.addCategory("cat-a");
        const Product saved = editing.buildProduct(saveContext(stored));
        QCOMPARE(saved.warehouseDefaults.size(), 2);
        // Drafts are saved in the order in which they came into the form: w2 and gone from the
        // stored product, then w1 from the loop. The disabled w2 is skipped, which leaves gone
        // before w1.
        QCOMPARE(saved.warehouseDefaults[0], (ProductWarehouseDefault{"gone", 1, 1, "B"}));
        QCOMPARE(saved.warehouseDefaults[1], (ProductWarehouseDefault{"w1", 0, 10, "Receiving"}));
        // Each warehouse is written as its id, the opening quantity and, after the at sign, its
        // last text, with a bar between warehouses.
        QCOMPARE(saved.attributes.value("Warehouses"), QString("gone:1@B | w1:0@Receiving"));
        QCOMPARE(editing.draftForWarehouse("w2", "w1").openingQty, QString("5"));
    }

    // A save checks the category first, then the single fields, then the two thresholds against
    // each other, and last the identifiers against the catalog. The rows break one stage each, or
    // several at once to show which one is reported.
    void savesChecksInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("skuMode");
        QTest::addColumn<bool>("category");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<QString>("taxRate");
        QTest::addColumn<ProductSaveCheck::Outcome>("outcome");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("fieldMessages");
        using O = ProductSaveCheck::Outcome;
        // The same SKU as in fullProduct(), which is the only product in the catalog for these
        // checks.
        const QString taken = QStringLiteral("LMP-DESK");
        QTest::newRow("no category comes first")
            << ""
            << ""
            << "manual" << false << "1"
            << "5"
            << "x" << O::MissingCategory << "Select a primary category before saving the product."
            << QStringList();
        // The messages come in the order name, SKU, tax rate, low threshold. The third one is for
        // the tax rate abc, the fourth for the empty low threshold.
        QTest::newRow("fields in page order")
            << " "
            << ""
            << "manual" << true << ""
            << "3"
            << "abc" << O::InvalidFields << ""
            << QStringList{"Field required", "Field required", "Enter a valid number",
                           "Field required"};
        QTest::newRow("auto mode fills the SKU") << "Lamp"
                                                 << ""
                                                 << "auto" << true << "10"
                                                 << "3"
                                                 << "10" << O::Ready << "" << QStringList();
        QTest::newRow("critical above low")
            << "Lamp"
            << "L"
            << "manual" << true << "3"
            << "5"
            << "10" << O::ThresholdConflict << "Critical threshold cannot exceed the low threshold."
            << QStringList();
        // Only a critical threshold above the low one is refused; 5 and 5 are fine.
        QTest::newRow("equal thresholds pass") << "Lamp"
                                               << "L"
                                               << "manual" << true << "5"
                                               << "5"
                                               << "10" << O::Ready << "" << QStringList();
        // A star in the toast column means that the text is not compared word for word; it only
        // has to name the SKU that is taken.
        QTest::newRow("identifier taken") << "Lamp" << taken << "manual" << true << "5"
                                          << "1"
                                          << "10" << O::IdentifierConflict << "*" << QStringList();
    }
    void savesChecksInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, sku);
        QFETCH(QString, skuMode);
        // Inside this method the fetched flag hides the category() builder of the same name.
        QFETCH(bool, category);
        QFETCH(QString, low);
        QFETCH(QString, critical);
        QFETCH(QString, taxRate);
        QFETCH(QString, toast);
        QFETCH(QStringList, fieldMessages);
        ProductEditorForm form;
        form.name = name;
        form.sku = sku;
        form.skuMode = skuMode;
        form.lowThreshold = low;
        form.criticalThreshold = critical;
        form.taxRate = taxRate;
        if (category)
            form.addCategory("cat-a");
        Product stored = fullProduct();
        // No editing product is given, so the stored one counts as another product and its SKU is
        // a conflict.
        const ProductSaveCheck check = form.checkForSave(saveContext(std::nullopt, {stored}));
        QTEST(check.outcome, "outcome");
        if (toast == QLatin1String("*"))
            QVERIFY(check.toast.contains(stored.sku));
        else
            QCOMPARE(check.toast, toast);
        QStringList messages;
        for (const ProductFieldError& error : check.fieldErrors)
            messages << error.message;
        QCOMPARE(messages, fieldMessages);
        // The form remembers the missing category, so that the page can mark it after the check
        // has returned.
        QCOMPARE(form.showCategoryError, !category);
        // Past the category check the code is always filled, and the SKU in auto mode.
        QCOMPARE(form.barcode.isEmpty(), !category);
        // LAM is the start of Lamp and 600123 the tail of the clock. Since the row starts without
        // a SKU and still passes, the fill must happen before the fields are validated.
        if (category && skuMode == QLatin1String("auto"))
            QCOMPARE(form.sku, QString("SKU-LAM-600123"));
        if (check.outcome == ProductSaveCheck::Outcome::Ready)
            QCOMPARE(check.product.barcode, QString("767225600123"));
    }

    // Saves a full product after a few edits and compares both the typed fields and the list of
    // attributes written beside them, whose order is part of the result. A bare form is then built
    // as a new product to show the defaults.
    void buildsTheProductAndItsAttributesInOrder() {
        ProductEditorForm form;
        form.hydrate(fullProduct());
        form.name = QStringLiteral("  Desk Lamp  ");
        form.model = QStringLiteral(" L2 ");
        form.taxRate = QStringLiteral("7.5");
        form.unitId = builtInUnits().first().id;
        // Adds a row whose price and last number cannot be read. The build does not validate, so
        // they become 0, and the new row has an empty id.
        form.variations.append({"Big", "XL", "XL", "abc", "2", "x"});
        const Product saved = form.buildProduct(saveContext(fullProduct()));
        QCOMPARE(saved.id, fullProduct().id);
        QCOMPARE(saved.createdAt, fullProduct().createdAt);
        QCOMPARE(saved.name, QString("Desk Lamp"));
        QCOMPARE(saved.model, QString("L2"));
        QCOMPARE(saved.taxRate, 7.5);
        QCOMPARE(saved.unitName, builtInUnits().first().name);
        QCOMPARE(saved.variations.size(), 2);
        QCOMPARE(saved.variations[1], (ProductVariation{"", "Big", "XL", "XL", 0, 2, 0}));
        QStringList keys;
        for (const auto& [key, value] : saved.attributes)
            keys << key;
        // Deleted At, Status and Created keep the places they had in the stored product, and the
        // form's own keys follow in a fixed order. Inserting a key in the build changes this list.
        QCOMPARE(keys, (QStringList{"Deleted At",
                                    "Status",
                                    "Created",
                                    "SKU Mode",
                                    "Code Type",
                                    "Brand",
                                    "Model",
                                    "Manufacturer Part Number",
                                    "Unit",
                                    "Subtitle",
                                    "Categories",
                                    "Primary Category",
                                    "Tax Rate",
                                    "Tax Inclusive",
                                    "Preferred Supplier",
                                    "Supplier SKU",
                                    "HS Code",
                                    "Inventory Mode",
                                    "Backorders",
                                    "Serial Tracking",
                                    "Lot Tracking",
                                    "Sales Channels",
                                    "Images",
                                    "Variations",
                                    "Warehouses"}));
        const UnitOfMeasure unit = builtInUnits().first();
        // An existing Created text is kept; only a new product gets Manual, as checked below.
        QCOMPARE(saved.attributes.value("Created"), QString("CSV import"));
        QCOMPARE(saved.attributes.value("Status"), QString("Draft"));
        // The product's model is trimmed, but the attribute keeps the text as typed, blanks
        // included.
        QCOMPARE(saved.attributes.value("Model"), QString(" L2 "));
        QCOMPARE(saved.attributes.value("Tax Rate"), QString("7.5%"));
        QCOMPARE(saved.attributes.value("Code Type"), QString("QR Code"));
        QCOMPARE(saved.attributes.value("Unit"), unit.name + " (" + unit.abbreviation + ")");
        QCOMPARE(saved.attributes.value("Categories"), QString("cat-a, cat-b"));
        QCOMPARE(saved.attributes.value("Tax Inclusive"), QString("Yes"));
        QCOMPARE(saved.attributes.value("Backorders"), QString("Allowed"));
        QCOMPARE(saved.attributes.value("Sales Channels"), QString("Internal only"));
        // A variation is written as its name, value and SKU suffix with colons between them, and
        // variations are separated by a bar.
        QCOMPARE(saved.attributes.value("Variations"), QString("Colour:Red:RED | Big:XL:XL"));

        ProductEditorForm adding;
        // Building works without a check before it, even for an empty form. The id is prod-
        // followed by the clock value, and the creation time comes from the context.
        const Product added = adding.buildProduct(saveContext());
        QCOMPARE(added.id, QString("prod-1767225600123"));
        QCOMPARE(added.createdAt, saveContext().now);
        QCOMPARE(added.attributes.value("Created"), QString("Manual"));
        QCOMPARE(added.attributes.value("Backorders"), QString("Blocked"));
        QCOMPARE(added.attributes.value("Sales Channels"), QString("Published"));
        QCOMPARE(added.attributes.value("Unit"), QString());
    }
};

// The tests need an event loop application at most, no GUI. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProductEditorForm)
#include "TestProductEditorForm.moc"
