#pragma once

#include "features/catalog/data/ProductImageUpload.h"
#include "features/catalog/domain/Brand.h"
#include "features/catalog/domain/BrandState.h"
#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"
#include "features/catalog/domain/UnitOfMeasure.h"
#include "features/procurement/domain/ProcurementState.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// One variation row of the editor, its texts as typed.
struct VariationDraft {
    QString name;
    QString option;
    QString skuSuffix;
    QString price;
    QString cost;
    QString taxRate;

    bool operator==(const VariationDraft&) const = default;
};

// The allocation of one warehouse, its texts as typed.
struct WarehouseDraft {
    bool enabled = false;
    QString openingQty = QStringLiteral("0");
    QString reorderPoint = QStringLiteral("10");
    QString bin = QStringLiteral("Receiving");

    bool operator==(const WarehouseDraft&) const = default;
};

// The fields of the editor a save validates, in the order of the page.
enum class ProductFormField { Name, Sku, Price, Cost, TaxRate, LowThreshold, CriticalThreshold };

struct ProductFieldError {
    ProductFormField field;
    QString message;

    bool operator==(const ProductFieldError&) const = default;
};

// What the lists the editor watches hold at one build.
struct ProductEditorSources {
    QList<Category> categories;
    BrandState brands;
    QList<UnitOfMeasure> units;
    ProcurementState procurement;
    bool isEditing = false;
    std::optional<Product> editingProduct; // the edited product once the catalog holds it
};

// Everything a save needs besides the form.
struct ProductSaveContext {
    std::optional<Product> editingProduct;
    QList<UnitOfMeasure> units;
    QList<Product> catalog;
    qint64 nowMillis = 0;
    QDateTime now;
};

// The outcome of the checks of a save, the first failing one.
struct ProductSaveCheck {
    enum class Outcome {
        MissingCategory,
        InvalidFields,
        ThresholdConflict,
        IdentifierConflict,
        Ready
    };
    Outcome outcome = Outcome::Ready;
    QString toast;                        // empty when the failure shows no toast
    QList<ProductFieldError> fieldErrors; // in page order
    Product product;                      // the product to store, when Ready
};

// The whole product editor form as a value: every text as typed, the choices and the drafts.
// The page binds its widgets to one of these; nothing here reaches the service.
struct ProductEditorForm {
    QString name;
    QString shortDescription;
    QString sku;
    QString barcode;
    QString notes;
    QString price = QStringLiteral("0.00");
    QString cost = QStringLiteral("0.00");
    QString taxRate = QStringLiteral("10");
    QString model;
    QString supplierName; // written only by the supplier choice
    QString supplierSku;
    QString manufacturerPartNumber;
    QString hsCode;
    QString lowThreshold = QStringLiteral("10");
    QString criticalThreshold = QStringLiteral("3");
    QList<ProductFormImage> images; // the first one is primary
    QList<VariationDraft> variations;
    QList<QPair<QString, WarehouseDraft>> warehouseDrafts; // by warehouse id, insertion order
    QStringList selectedCategoryIds;                       // insertion order, no repeats
    QString primaryCategoryId;
    QString skuMode = QStringLiteral("auto");
    QString codeType = QStringLiteral("barcode");
    QString inventoryMode = QStringLiteral("stocked");
    QString status = QStringLiteral("Active");
    std::optional<QString> brandName;
    std::optional<QString> unitId;
    std::optional<QString> supplierId;
    bool taxInclusive = false;
    bool publishToSalesChannels = true;
    bool allowBackorders = false;
    bool serialTracking = false;
    bool lotTracking = false;
    bool hydrated = false;
    bool showCategoryError = false;

    // Copies a stored product into the form and marks it hydrated.
    void hydrate(const Product& product);
    // Brings the form in line with the watched lists (hydrating once when the edited product
    // has arrived) and returns the brand choices: the active brands' names without repeats.
    QStringList reconcile(const ProductEditorSources& sources);

    // Categories: the first one chosen becomes primary; at least one stays.
    void addCategory(const QString& id);
    void removeCategory(const QString& id);
    void setPrimaryCategory(const QString& id);
    void pruneCategories(const QList<Category>& categories);

    void setHasVariations(bool on);
    void addVariation();
    void removeVariation(qsizetype index);

    // The warehouse's draft, stored on first use: on for the first warehouse of the list.
    WarehouseDraft& draftForWarehouse(const QString& warehouseId, const QString& firstWarehouseId);
    // The warehouses of the list whose allocation is on (a first warehouse without a draft
    // counts as on).
    int enabledWarehouseCount(const QList<WarehouseLocation>& warehouses) const;

    QString generateSku(qint64 nowMillis) const;
    QString generateCode(qint64 nowMillis) const;
    // (price - cost) / price * 100, 0 for a price of 0 or less.
    double marginPercent() const;

    // Validation messages of the seven checked fields, in page order.
    QList<ProductFieldError> fieldErrors() const;
    // The product the form stands for, before any image upload.
    Product buildProduct(const ProductSaveContext& context) const;
    // The checks of a save in order, filling an automatic SKU and code on the way. Stops at
    // the first failure.
    ProductSaveCheck checkForSave(const ProductSaveContext& context);

    // The leading part of text that is a money amount: digits, one point, two decimals.
    static QString moneyInputFilter(const QString& text);
    static std::optional<QString> requiredError(const QString& text);
    static std::optional<QString> requiredNumberError(const QString& text);
    // Whole numbers without decimals, others as short as they read back.
    static QString wholeNumberText(double value);
};

} // namespace kiv
