#include "ReaderFamilies.h"

#include "core/utils/Json.h"
#include "core/utils/StrictJson.h"
#include "features/catalog/domain/Brand.h"
#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"
#include "features/catalog/domain/ProductMediaAttachment.h"
#include "features/catalog/domain/ProductVariation.h"
#include "features/catalog/domain/ProductWarehouseDefault.h"
#include "features/catalog/utils/ProductCsvCodec.h"
#include "features/inventory/domain/InventoryExceptionRecords.h"
#include "features/inventory/domain/InventoryRecords.h"
#include "features/inventory/domain/Stocktake.h"
#include "features/procurement/domain/GoodsReceipt.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/PurchaseRequest.h"
#include "features/procurement/domain/Supplier.h"
#include "features/procurement/domain/SupplierBill.h"
#include "features/procurement/domain/SupplierPayment.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/DispatchTask.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <exception>
#include <utility>

namespace kiv::fuzz {

namespace {

// Counts the readers that accept a body; a refusal only ends the reader that refused.
class Readers {
public:
    explicit Readers(const Json& body)
        : m_body(body) {}

    // read as a single record, and over the object elements of a list answer.
    template <class Read> void record(Read read) {
        attempt([&] { read(m_body); });
        attempt([&] {
            if (m_body.is_array())
                for (const Json& element : m_body)
                    if (element.is_object())
                        read(element);
        });
    }
    // The strict list readers: any element that is not a readable object fails the list.
    template <class Read> void strictList(Read read) {
        attempt([&] { strictjson::readObjects(m_body, "list", read); });
    }
    template <class Read> void whole(Read read) {
        attempt([&] { read(m_body); });
    }
    int accepted() const { return m_accepted; }

private:
    template <class Step> void attempt(Step step) {
        try {
            step();
            ++m_accepted;
        } catch (const std::exception&) {
        }
    }

    const Json& m_body;
    int m_accepted = 0;
};

int feedCatalog(Readers& readers) {
    readers.record(Product::fromJson);
    readers.record(Category::fromJson);
    readers.record(Brand::fromJson);
    readers.record(ProductVariation::fromJson);
    readers.record(ProductMediaAttachment::fromJson);
    readers.record(ProductWarehouseDefault::fromJson);
    readers.whole([](const Json& body) { return textForm(body); });
    return readers.accepted();
}

int feedInventory(Readers& readers) {
    readers.record(StockLevel::fromJson);
    readers.record([](const Json& object) { return StockMovement::fromJson(object); });
    readers.record(LowStockAlert::fromJson);
    readers.record(StocktakeSummary::fromJson);
    readers.record(StocktakeLine::fromJson);
    readers.record(StocktakeDetail::fromJson);
    readers.record(QuarantineItem::fromJson);
    readers.record(ReplenishmentResult::fromJson);
    return readers.accepted();
}

int feedWarehouse(Readers& readers) {
    readers.record(WarehouseLocation::fromJson);
    readers.record(BinLocation::fromJson);
    readers.record(DispatchTask::fromJson);
    readers.record(DispatchItem::fromJson);
    readers.whole(
        [](const Json& body) { return WarehouseNotifier::stateFromOfflineSnapshot(body); });
    return readers.accepted();
}

int feedProcurement(Readers& readers) {
    readers.strictList(PurchaseOrder::fromJson);
    readers.strictList(PurchaseRequest::fromJson);
    readers.strictList(GoodsReceipt::fromJson);
    readers.strictList(SupplierBill::fromJson);
    readers.strictList(SupplierPayment::fromJson);
    readers.strictList([](const Json& object) { return Supplier::fromJson(object); });
    readers.record([](const Json& object) { return Supplier::fromJson(object); });
    readers.record(PurchaseOrder::fromJson);
    return readers.accepted();
}

int feedCsv(QByteArrayView bytes) {
    const QList<Category> categories{{.id = "cat-1", .name = "Office", .isActive = true},
                                     {.id = "cat-2", .name = "Seasonal", .isActive = false}};
    Product existing;
    existing.id = "p-1";
    existing.sku = "SKU-1";
    existing.variations = {ProductVariation{.skuSuffix = "Red"}};
    const QString text = QString::fromUtf8(bytes);
    const ProductCsvImportResult result =
        ProductCsvCodec::decode({"Brand"}, {"Supplier"}, categories, text, {existing},
                                QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    ProductCsvCodec::parseRows(text);
    return result.canImport() ? 1 : 0;
}

} // namespace

std::optional<ReaderFamily> readerFamilyNamed(const QString& name) {
    static const std::pair<ReaderFamily, const char*> names[] = {
        {ReaderFamily::catalog, "catalog"},         {ReaderFamily::csv, "csv"},
        {ReaderFamily::inventory, "inventory"},     {ReaderFamily::warehouse, "warehouse"},
        {ReaderFamily::procurement, "procurement"},
    };
    for (const auto& entry : names) {
        if (name == QLatin1String(entry.second))
            return entry.first;
    }
    return std::nullopt;
}

int feedReaders(ReaderFamily family, QByteArrayView bytes) {
    if (family == ReaderFamily::csv)
        return feedCsv(bytes);
    const std::optional<Json> body = parseJson(bytes);
    if (!body)
        return 0; // the client's failure for an answer it cannot read
    Readers readers(*body);
    switch (family) {
    case ReaderFamily::catalog:
        return feedCatalog(readers);
    case ReaderFamily::inventory:
        return feedInventory(readers);
    case ReaderFamily::warehouse:
        return feedWarehouse(readers);
    case ReaderFamily::procurement:
        return feedProcurement(readers);
    case ReaderFamily::csv:
        break;
    }
    return 0;
}

} // namespace kiv::fuzz
