/*
 * Keeps every editor field as typed text or a plain choice and turns the set into a product only
 * at save time. A stored product enters through hydrate, which reconcile calls once when that
 * product arrives; reconcile also keeps brand, unit, supplier and categories in line with the
 * lists it is given. On the way out, checkForSave fills in a missing SKU and code, runs
 * fieldErrors, and only then has buildProduct parse the texts. That order matters, because
 * buildProduct reads unparsable text as 0 and reports nothing. The category methods together keep
 * the primary category inside the selection.
 */
#include "features/catalog/presentation/editor/ProductEditorForm.h"

#include "core/utils/DecimalText.h"
#include "core/utils/Ids.h"
#include "core/utils/Money.h"
#include "features/catalog/domain/ProductIdentifierRules.h"

#include <QRegularExpression>

#include <cmath>

namespace kiv {

namespace {

const QString fieldRequired = QStringLiteral("Field required");
const QString invalidNumber = QStringLiteral("Enter a valid number");

// Unreadable text counts as 0 without any message. The seven fields in fieldErrors are checked
// before a save gets this far; variation and warehouse texts are not among them, so a blank
// opening quantity is stored as 0.
double valueOr0(const QString& text) {
    return parseDecimal(text).value_or(0);
}

QString onOff(bool on, const char* yes, const char* no) {
    return QString::fromLatin1(on ? yes : no);
}

} // namespace

// 10.0 gives "10", while 7.5 goes through decimalText. The finite test comes first because
// infinity equals its own floor. Below 1e15 a double still holds each whole number exactly, so
// printing without decimals loses nothing.
QString ProductEditorForm::wholeNumberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(value, 'f', 0);
    return decimalText(value);
}

// Replaces what the form held: the category, variation and warehouse lists are cleared and
// refilled, not merged. Calling it again would therefore discard the user's edits, which is why it
// ends by setting the flag that reconcile tests.
void ProductEditorForm::hydrate(const Product& product) {
    name = product.name;
    shortDescription = product.shortDescription;
    sku = product.sku;
    barcode = product.barcode;
    notes = product.description;
    price = moneyText(product.price);
    cost = moneyText(product.cost);
    taxRate = wholeNumberText(product.taxRate);
    lowThreshold = wholeNumberText(product.lowThreshold);
    criticalThreshold = wholeNumberText(product.criticalThreshold);
    model = product.model;
    supplierName = product.supplierName;
    supplierSku = product.supplierSku;
    manufacturerPartNumber = product.manufacturerPartNumber;
    hsCode = product.hsCode;
    // An empty stored id becomes "no choice", so reconcile can tell it from a real id and look the
    // supplier up by name. buildProduct turns it back into an empty string.
    supplierId = product.supplierId.isEmpty() ? std::nullopt : std::optional(product.supplierId);

    primaryCategoryId = product.primaryCategoryId;
    selectedCategoryIds.clear();
    // Empty ids and repeats are dropped and the first occurrence keeps its place: "a", "", "b",
    // "a" becomes "a", "b".
    for (const QString& id : product.categoryIds)
        if (!id.isEmpty() && !selectedCategoryIds.contains(id))
            selectedCategoryIds.append(id);
    // A product stored with a primary category but no list gets that category as its whole
    // selection.
    if (product.categoryIds.isEmpty() && !product.primaryCategoryId.isEmpty())
        selectedCategoryIds.append(product.primaryCategoryId);
    // The primary must be one of the selected ids, or checkForSave refuses the form. A primary
    // outside the list gives way to the first selected id, or to an empty text when nothing is
    // selected.
    if (!selectedCategoryIds.contains(primaryCategoryId))
        primaryCategoryId = selectedCategoryIds.isEmpty() ? QString() : selectedCategoryIds.first();

    skuMode = product.skuMode;
    codeType = product.codeType;
    inventoryMode = product.inventoryMode;
    // The status is read from the attribute map, under the same key buildProduct writes. A product
    // without that key starts as "Active".
    status = product.attributes.value(QStringLiteral("Status"), QStringLiteral("Active"));
    brandName = product.brandName.isEmpty() ? std::nullopt : std::optional(product.brandName);
    unitId = product.unitId.isEmpty() ? std::nullopt : std::optional(product.unitId);
    taxInclusive = product.taxInclusive;
    publishToSalesChannels = product.publishToSalesChannels;
    allowBackorders = product.allowBackorders;
    serialTracking = product.serialTracking;
    lotTracking = product.lotTracking;

    images = formImagesFromProduct(product);
    variations.clear();
    for (const ProductVariation& variation : product.variations)
        variations.append({variation.name, variation.option, variation.skuSuffix,
                           moneyText(variation.price), moneyText(variation.cost),
                           wholeNumberText(variation.taxRate)});
    warehouseDrafts.clear();
    for (const ProductWarehouseDefault& stored : product.warehouseDefaults) {
        // Each stored default comes back switched on, because buildProduct stores enabled drafts
        // only.
        const WarehouseDraft draft{true, wholeNumberText(stored.openingQty),
                                   wholeNumberText(stored.reorderPoint), stored.binLocation};
        // When a warehouse id is stored twice, the later entry overwrites the earlier one in its
        // place. Lookups stop at the first match, so a second entry for the same id would never be
        // reached.
        auto existing =
            std::find_if(warehouseDrafts.begin(), warehouseDrafts.end(),
                         [&](const auto& entry) { return entry.first == stored.warehouseId; });
        if (existing != warehouseDrafts.end())
            existing->second = draft;
        else
            warehouseDrafts.append({stored.warehouseId, draft});
    }
    hydrated = true;
}

// The order of the steps matters. Hydration runs before the brand and supplier checks for edited
// products, so that those checks see the stored names in the same call. It is meant to run
// repeatedly: apart from the single hydration, each step changes only a value that no longer fits
// the lists.
QStringList ProductEditorForm::reconcile(const ProductEditorSources& sources) {
    // These pointers refer into sources and are used only during this call; the returned list
    // holds copies of the names.
    QList<const Brand*> activeBrands;
    for (const Brand& brand : sources.brands.brands)
        if (brand.isActive)
            activeBrands.append(&brand);
    const auto activeBrandNamed = [&](const QString& wanted) {
        return std::any_of(activeBrands.begin(), activeBrands.end(),
                           [&](const Brand* brand) { return brand->name == wanted; });
    };

    pruneCategories(sources.categories);

    // Only a new product gets a default brand, so opening an existing product without a brand does
    // not assign one. With no active brands the current choice is left alone until some arrive.
    if (!sources.isEditing && !activeBrands.isEmpty() &&
        (!brandName || !activeBrandNamed(*brandName)))
        brandName = activeBrands.first()->name;

    // The first unit replaces a missing or unknown choice, again for new products only. An edited
    // product keeps its unit id even when the list lacks it.
    if (!sources.isEditing && !sources.units.isEmpty()) {
        const bool known =
            unitId && std::any_of(sources.units.begin(), sources.units.end(),
                                  [&](const UnitOfMeasure& u) { return u.id == *unitId; });
        if (!known)
            unitId = sources.units.first().id;
    }

    const QList<Supplier>& suppliers = sources.procurement.suppliers;
    // Finds an id for a supplier known only by name. The first match wins, ignoring letter case
    // and whatever the supplier's status.
    if (!supplierId && !supplierName.isEmpty()) {
        for (const Supplier& supplier : suppliers) {
            if (supplier.name.compare(supplierName, Qt::CaseInsensitive) == 0) {
                supplierId = supplier.id;
                break;
            }
        }
    }

    if (sources.editingProduct && !hydrated)
        hydrate(*sources.editingProduct);

    // Waits until the brands have loaded without an error. Otherwise the empty list seen during
    // loading would make a valid brand look inactive and clear it.
    if (sources.isEditing && !sources.brands.isLoading && !sources.brands.errorMessage &&
        brandName && !activeBrandNamed(*brandName))
        brandName.reset();

    // The same wait applies here, since a list still loading would wipe a valid supplier. Unlike
    // the lookup above, only active suppliers count.
    if (sources.isEditing && !sources.procurement.isLoadingSuppliers &&
        !sources.procurement.suppliersError && !supplierName.isEmpty()) {
        const Supplier* match = nullptr;
        for (const Supplier& supplier : suppliers) {
            if (supplier.status.toLower() == QLatin1String("active") &&
                supplier.name.compare(supplierName, Qt::CaseInsensitive) == 0) {
                match = &supplier;
                break;
            }
        }
        if (match) {
            // Id and name are always changed together, so they cannot point at different
            // suppliers. A match also brings the list's spelling: a stored "acme" becomes "ACME"
            // if the list writes it so.
            supplierId = match->id;
            supplierName = match->name;
        } else {
            supplierId.reset();
            supplierName.clear();
        }
    }

    QStringList choices;
    for (const Brand* brand : activeBrands)
        if (!choices.contains(brand->name))
            choices.append(brand->name);
    return choices;
}

// Drops selected ids that the list does not contain; an empty list therefore clears the whole
// selection and the primary with it. If the selection is "a", "b" with "a" primary and "a"
// disappears, "b" becomes primary.
void ProductEditorForm::pruneCategories(const QList<Category>& categories) {
    selectedCategoryIds.removeIf([&](const QString& id) {
        return std::none_of(categories.begin(), categories.end(),
                            [&](const Category& category) { return category.id == id; });
    });
    if (!selectedCategoryIds.contains(primaryCategoryId))
        primaryCategoryId = selectedCategoryIds.isEmpty() ? QString() : selectedCategoryIds.first();
}

// Adding an id already selected leaves the list as it is. Any addition also takes back the error
// mark that checkForSave set for a missing category.
void ProductEditorForm::addCategory(const QString& id) {
    if (!selectedCategoryIds.contains(id))
        selectedCategoryIds.append(id);
    if (selectedCategoryIds.size() == 1)
        primaryCategoryId = id;
    showCategoryError = false;
}

// The size is tested before removeOne, so the last category is never taken out; an id that is not
// selected also ends here. Removing the primary passes the role to the first id left, which the
// size test guarantees to exist.
void ProductEditorForm::removeCategory(const QString& id) {
    if (selectedCategoryIds.size() < 2 || !selectedCategoryIds.removeOne(id))
        return;
    if (primaryCategoryId == id)
        primaryCategoryId = selectedCategoryIds.first();
}

// An id outside the selection is ignored, which keeps the primary a member of it.
void ProductEditorForm::setPrimaryCategory(const QString& id) {
    if (selectedCategoryIds.contains(id))
        primaryCategoryId = id;
}

// Both directions discard the existing rows, so switching off and on again leaves one fresh row.
void ProductEditorForm::setHasVariations(bool on) {
    variations.clear();
    if (on)
        addVariation();
}

// The number is the current row count plus one: with two rows present the new one is "Variant 3"
// with suffix "V3". Price, cost and tax rate are copied from the main fields now and do not follow
// later changes to them.
void ProductEditorForm::addVariation() {
    const QString number = QString::number(variations.size() + 1);
    variations.append({QStringLiteral("Variant ") + number, QString(), QStringLiteral("V") + number,
                       price, cost, taxRate});
}

void ProductEditorForm::removeVariation(qsizetype index) {
    if (index >= 0 && index < variations.size())
        variations.removeAt(index);
}

// The returned reference points into the list, so it must not be kept across another call:
// appending a draft for a different warehouse may move the entries.
WarehouseDraft& ProductEditorForm::draftForWarehouse(const QString& warehouseId,
                                                     const QString& firstWarehouseId) {
    for (auto& entry : warehouseDrafts)
        if (entry.first == warehouseId)
            return entry.second;
    WarehouseDraft draft;
    draft.enabled = warehouseId == firstWarehouseId;
    warehouseDrafts.append({warehouseId, draft});
    return warehouseDrafts.last().second;
}

// Applies the same default as draftForWarehouse but stores nothing. Three warehouses without
// drafts count as 1; once the first has a draft that is off, they count as 0. Drafts for
// warehouses outside the list are ignored.
int ProductEditorForm::enabledWarehouseCount(const QList<WarehouseLocation>& warehouses) const {
    int count = 0;
    for (qsizetype i = 0; i < warehouses.size(); ++i) {
        const auto draft =
            std::find_if(warehouseDrafts.begin(), warehouseDrafts.end(),
                         [&](const auto& entry) { return entry.first == warehouses[i].id; });
        if (draft != warehouseDrafts.end() ? draft->second.enabled : i == 0)
            ++count;
    }
    return count;
}

// Takes three letters from each of the first three words, then the digits of the time after the
// seventh. "Blue cotton shirt large" at 1700000123456 gives "SKU-BLU-COT-SHI-123456".
QString ProductEditorForm::generateSku(qint64 nowMillis) const {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList parts;
    for (const QString& word : name.trimmed().split(blanks, Qt::SkipEmptyParts)) {
        if (parts.size() == 3)
            break;
        parts.append(word.left(3).toUpper());
    }
    QString stem = parts.join(QLatin1Char('-'));
    // A blank name falls back to the primary category: "cat-12" becomes "CAT12". The copy is
    // needed because replace works in place and this method is const.
    if (stem.isEmpty())
        stem = QString(primaryCategoryId).replace(QStringLiteral("cat-"), QStringLiteral("CAT"));
    return QStringLiteral("SKU-") + stem + QLatin1Char('-') + QString::number(nowMillis).mid(7);
}

// A barcode is the last 12 digits of the time, so 1700000123456 gives "700000123456". A QR code is
// built on the SKU if there is one, so a SKU to be generated must exist before this runs.
QString ProductEditorForm::generateCode(qint64 nowMillis) const {
    const QString millis = QString::number(nowMillis);
    if (codeType == QLatin1String("barcode"))
        return millis.right(12);
    return QStringLiteral("QR-") + (sku.isEmpty() ? millis : sku);
}

// The negated test also turns away NaN, which "sale <= 0" would let through to the division. A
// price of 20 and a cost of 15 give 25; a cost of 25 gives -25.
double ProductEditorForm::marginPercent() const {
    const double sale = valueOr0(price);
    if (!(sale > 0))
        return 0;
    return (sale - valueOr0(cost)) / sale * 100;
}

// Each part of the pattern is optional, so it always matches, if only with an empty text: "12.345"
// becomes "12.34", "1.2.3" becomes "1.2", and "-5" becomes "".
QString ProductEditorForm::moneyInputFilter(const QString& text) {
    static const QRegularExpression money(QStringLiteral("^\\d*\\.?\\d{0,2}"));
    return money.match(text).captured(0);
}

std::optional<QString> ProductEditorForm::requiredError(const QString& text) {
    if (text.trimmed().isEmpty())
        return fieldRequired;
    return std::nullopt;
}

// Blank is tested first so that an empty field is reported as missing and not as a bad number.
std::optional<QString> ProductEditorForm::requiredNumberError(const QString& text) {
    if (text.trimmed().isEmpty())
        return fieldRequired;
    if (!parseDecimal(text))
        return invalidNumber;
    return std::nullopt;
}

// All checks are evaluated before any is reported, so one save attempt shows each failing field.
// The order of this table is the order of the errors returned.
QList<ProductFieldError> ProductEditorForm::fieldErrors() const {
    const QList<std::pair<ProductFormField, std::optional<QString>>> checks{
        {ProductFormField::Name, requiredError(name)},
        {ProductFormField::Sku, requiredError(sku)},
        {ProductFormField::Price, requiredNumberError(price)},
        {ProductFormField::Cost, requiredNumberError(cost)},
        {ProductFormField::TaxRate, requiredNumberError(taxRate)},
        {ProductFormField::LowThreshold, requiredNumberError(lowThreshold)},
        {ProductFormField::CriticalThreshold, requiredNumberError(criticalThreshold)},
    };
    QList<ProductFieldError> errors;
    for (const auto& [field, message] : checks)
        if (message)
            errors.append({field, *message});
    return errors;
}

// Records most choices twice: as readable texts in the attributes and as typed fields of the
// product. It validates nothing itself. When editing, only the id, the creation time and the
// attributes come from the old product; the rest is taken from the form.
Product ProductEditorForm::buildProduct(const ProductSaveContext& context) const {
    const std::optional<Product>& editing = context.editingProduct;
    // Stays null when no unit is chosen or the id is not in the list. The unit's name and text are
    // then empty, though the id itself is still stored.
    const UnitOfMeasure* unit = nullptr;
    if (unitId)
        for (const UnitOfMeasure& candidate : context.units)
            if (candidate.id == *unitId) {
                unit = &candidate;
                break;
            }

    const ProductMediaFields media = productMediaFromImages(images);
    QStringList imageNames;
    for (const ProductFormImage& image : images)
        imageNames.append(image.attachment.fileName);

    // Starting from the edited product's attributes preserves keys the form does not know, while
    // insert overwrites those it does. "Created" keeps its old value if it had one.
    ProductAttributes attributes = editing ? editing->attributes : ProductAttributes();
    const auto set = [&attributes](const char* key, const QString& value) {
        attributes.insert(QString::fromLatin1(key), value);
    };
    set("Status", status);
    set("Created", editing && editing->attributes.contains(QStringLiteral("Created"))
                       ? editing->attributes.value(QStringLiteral("Created"))
                       : QStringLiteral("Manual"));
    set("SKU Mode", skuMode);
    set("Code Type", codeType == QLatin1String("barcode") ? QStringLiteral("Barcode")
                                                          : QStringLiteral("QR Code"));
    set("Brand", brandName.value_or(QString()));
    set("Model", model);
    set("Manufacturer Part Number", manufacturerPartNumber);
    set("Unit", unit ? unit->name + QStringLiteral(" (") + unit->abbreviation + QLatin1Char(')')
                     : QString());
    set("Subtitle", shortDescription);
    set("Categories", selectedCategoryIds.join(QStringLiteral(", ")));
    set("Primary Category", primaryCategoryId);
    set("Tax Rate", taxRate + QLatin1Char('%'));
    set("Tax Inclusive", onOff(taxInclusive, "Yes", "No"));
    set("Preferred Supplier", supplierName);
    set("Supplier SKU", supplierSku);
    set("HS Code", hsCode);
    set("Inventory Mode", inventoryMode);
    set("Backorders", onOff(allowBackorders, "Allowed", "Blocked"));
    set("Serial Tracking", onOff(serialTracking, "Enabled", "Disabled"));
    set("Lot Tracking", onOff(lotTracking, "Enabled", "Disabled"));
    set("Sales Channels", onOff(publishToSalesChannels, "Published", "Internal only"));
    set("Images", imageNames.join(QStringLiteral(", ")));
    // A row named "Red" with option "L" and suffix "V1" reads "Red:L:V1", and rows are joined by "
    // | ".
    QStringList variationTexts;
    for (const VariationDraft& row : variations)
        variationTexts.append(row.name + QLatin1Char(':') + row.option + QLatin1Char(':') +
                              row.skuSuffix);
    set("Variations", variationTexts.join(QStringLiteral(" | ")));
    // An entry reads like "wh-1:5@Receiving". Drafts that are off are left out here and from the
    // typed defaults below, so switching a warehouse off drops its quantities from the saved
    // product.
    QStringList warehouseTexts;
    for (const auto& [warehouseId, draft] : warehouseDrafts)
        if (draft.enabled)
            warehouseTexts.append(warehouseId + QLatin1Char(':') + draft.openingQty +
                                  QLatin1Char('@') + draft.bin);
    set("Warehouses", warehouseTexts.join(QStringLiteral(" | ")));

    Product product;
    product.id = editing ? editing->id : temporaryId(QStringLiteral("prod-"), context.nowMillis);
    product.name = name.trimmed();
    product.sku = sku.trimmed();
    product.barcode = barcode.trimmed();
    product.shortDescription = shortDescription.trimmed();
    product.description = notes.trimmed();
    product.primaryCategoryId = primaryCategoryId;
    product.categoryIds = selectedCategoryIds;
    product.brandName = brandName.value_or(QString());
    product.model = model.trimmed();
    product.unitId = unitId.value_or(QString());
    product.unitName = unit ? unit->name : QString();
    product.price = valueOr0(price);
    product.cost = valueOr0(cost);
    product.taxRate = valueOr0(taxRate);
    product.taxInclusive = taxInclusive;
    product.lowThreshold = valueOr0(lowThreshold);
    product.criticalThreshold = valueOr0(criticalThreshold);
    product.skuMode = skuMode;
    product.codeType = codeType;
    product.supplierName = supplierName;
    product.supplierId = supplierId.value_or(QString());
    product.supplierSku = supplierSku.trimmed();
    product.manufacturerPartNumber = manufacturerPartNumber.trimmed();
    product.hsCode = hsCode.trimmed();
    product.inventoryMode = inventoryMode;
    product.allowBackorders = allowBackorders;
    product.serialTracking = serialTracking;
    product.lotTracking = lotTracking;
    product.publishToSalesChannels = publishToSalesChannels;
    product.imageNames = media.imageNames;
    product.mediaAttachments = media.attachments;
    for (const VariationDraft& row : variations)
        product.variations.append({QString(), row.name.trimmed(), row.option.trimmed(),
                                   row.skuSuffix.trimmed(), valueOr0(row.price), valueOr0(row.cost),
                                   valueOr0(row.taxRate)});
    for (const auto& [warehouseId, draft] : warehouseDrafts)
        if (draft.enabled)
            product.warehouseDefaults.append({warehouseId, valueOr0(draft.openingQty),
                                              valueOr0(draft.reorderPoint), draft.bin.trimmed()});
    product.attributes = attributes;
    product.createdAt = editing ? editing->createdAt : context.now;
    return product;
}

// Changes the form as it goes: a generated SKU or code stays filled in even if a later check
// fails, so the next attempt reuses it. The category is checked first, before generateSku may need
// the primary category as its fallback.
ProductSaveCheck ProductEditorForm::checkForSave(const ProductSaveContext& context) {
    using Outcome = ProductSaveCheck::Outcome;
    if (selectedCategoryIds.isEmpty() || !selectedCategoryIds.contains(primaryCategoryId)) {
        showCategoryError = true;
        return {Outcome::MissingCategory,
                QStringLiteral("Select a primary category before saving the product."),
                {},
                {}};
    }
    // Runs before the field checks, which would reject a blank SKU, and before generateCode, which
    // may build on it. In any other mode a blank SKU is left for fieldErrors to report.
    if (skuMode == QLatin1String("auto") && sku.trimmed().isEmpty())
        sku = generateSku(context.nowMillis);
    if (barcode.trimmed().isEmpty())
        barcode = generateCode(context.nowMillis);
    // Returns no toast text, because each error carries its own message for its field.
    if (QList<ProductFieldError> errors = fieldErrors(); !errors.isEmpty())
        return {Outcome::InvalidFields, QString(), errors, {}};
    // Built only now that the required numbers are known to parse, so the thresholds compare as
    // numbers and not as texts. Equal thresholds pass; a critical 11 with a low 10 does not.
    Product product = buildProduct(context);
    if (product.criticalThreshold > product.lowThreshold)
        return {Outcome::ThresholdConflict,
                QStringLiteral("Critical threshold cannot exceed the low threshold."),
                {},
                {}};
    // Checks the built product, whose SKU and barcode are already trimmed. Only the first message
    // is passed on, even if several rules fail.
    if (const QStringList messages = ProductIdentifierRules::validate(product, context.catalog);
        !messages.isEmpty())
        return {Outcome::IdentifierConflict, messages.first(), {}, {}};
    return {Outcome::Ready, QString(), {}, product};
}

} // namespace kiv
