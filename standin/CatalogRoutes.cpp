/*
 * Serves the product catalog of each store: listing, creating, changing, deleting and restoring
 * products, the categories, a company's currencies and drawn product pictures. Store endpoints are
 * set up through storeRoute(), which checks the scope and hands the handler that store's catalog;
 * productRoute() adds the lookup of the product in the path. A write is applied by refuseChange()
 * to a product outside the list, first field by field in applyFields() and then against the
 * store's other SKUs in a SkuIndex, and is stored only when both pass. The POST and PATCH handlers
 * share that index and have to report what they store to it. Deleting just marks a product, so its
 * row and SKU remain.
 */
#include "standin/CatalogRoutes.h"

#include "standin/CatalogSeed.h"
#include "standin/RequestScope.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kiv::standin {

namespace {

// The five lists of keys decide what a write may set and how it is checked. A key missing from
// them and from the special cases in applyFields() is ignored, which is how "id", "company_id" and
// "currency_code" stay fixed after creation.
const char* const kProductTextKeys[] = {"sku",
                                        "name",
                                        "barcode",
                                        "short_description",
                                        "description",
                                        "brand_name",
                                        "model",
                                        "unit_name",
                                        "sku_mode",
                                        "code_type",
                                        "supplier_name",
                                        "supplier_sku",
                                        "manufacturer_part_number",
                                        "hs_code",
                                        "inventory_mode"};
const char* const kReferenceKeys[] = {"primary_category_id", "unit_id", "supplier_id"};
const char* const kDecimalKeys[] = {"price", "cost", "tax_rate", "low_threshold",
                                    "critical_threshold"};
const char* const kFlagKeys[] = {"tax_inclusive", "allow_backorders", "serial_tracking",
                                 "lot_tracking", "publish_to_sales_channels"};

// Goes through QString so that letters beyond ASCII are lower-cased as well. Keys stored and keys
// looked up must both pass through here, or equal SKUs would not meet.
std::string trimmedLower(const std::string& text) {
    return QString::fromStdString(text).trimmed().toLower().toStdString();
}

std::string now() {
    return isoTime(QDateTime::currentDateTimeUtc());
}

// A JSON number, or text in decimal syntax.
std::optional<double> decimalOf(const Json& value) {
    // The sign is not judged here; callers refuse negative values themselves.
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    static const QRegularExpression syntax(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*)")));
    const QString text = QString::fromStdString(value.get<std::string>());
    if (!syntax.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

StandInReply productNotFound() {
    return StandInReply::error(404, QStringLiteral("NOT_FOUND"),
                               QStringLiteral("Product not found."));
}

// Null when the list is not an array or has no such entry. The pointer leads into the list, so it
// must not be kept across a change of that list.
const Json* entryWithId(const Json& list, const std::string& id) {
    if (!list.is_array())
        return nullptr;
    for (const Json& entry : list) {
        if (textOf(entry, "id") == id)
            return &entry;
    }
    return nullptr;
}

// The main warehouse the offline snapshot places each seeded store's stock in.
std::string warehouseOf(const std::string& storeId, int index) {
    // Two stores have fixed warehouses; any other gets one numbered by its place in the store
    // list, so the second store would get "e1000000-0000-4000-8000-000000000002". The ids must
    // agree with the warehouses used elsewhere in the workspace.
    if (storeId == "c1000000-0000-4000-8000-000000000001")
        return "e1000000-0000-4000-8000-000000000001";
    if (storeId == "c1000000-0000-4000-8000-000000000003")
        return "e1000000-0000-4000-8000-000000000009";
    // The id has 36 characters plus the closing zero, so 48 leave room.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "e1000000-0000-4000-8000-%012d", index);
    return buffer;
}

// Builds the catalogs of all stores once, on the first call, and afterwards returns what is there.
// An object under "catalog" counts as built whatever it holds, so other code must not create one
// before this has run.
Json& catalogArea(StandInServer& server) {
    Json& workspace = server.state().workspace();
    if (workspace.contains("catalog") && workspace["catalog"].is_object())
        return workspace["catalog"];
    Json stores = Json::object();
    int index = 0;
    for (const Json& store : workspace["stores"]) {
        // Counts from 1, also for stores that are not active, so a store's index depends just on
        // its position.
        ++index;
        const std::string storeId = textOf(store, "id");
        const std::string companyId = textOf(store, "company_id");
        const Json* company = entryWithId(workspace["companies"], companyId);
        CatalogSeedStore seed;
        seed.index = index;
        seed.companyId = companyId;
        seed.warehouseId = warehouseOf(storeId, index);
        // A store whose company is not in the list falls back to dollars.
        seed.currencyCode = company ? textOf(*company, "currency_code") : "USD";
        // The first store gets 5 if active, other active stores 4, and any store that is not
        // active 2.
        seed.modelsPerLine = textOf(store, "status") == "active" ? (index == 1 ? 5 : 4) : 2;
        seed.withSnapshotProducts = index == 1;
        stores[storeId] = demoCatalog(seed);
    }
    workspace["catalog"] = {{"stores", stores}};
    return workspace["catalog"];
}

// The SKU keys of a product: its own, trimmed and lower-cased, when not blank, and each
// variant's ("<sku>-<suffix>"), whose hyphen keeps it from being blank.
std::vector<std::string> skuKeysOf(const Json& product) {
    // A product with the SKU " AB-1 " and a variant "Red" has the keys "ab-1" and "ab-1-red". Two
    // variants with equal suffixes give the same key twice, which replaced() relies on when it
    // removes keys one by one.
    std::vector<std::string> keys;
    const std::string sku = trimmedLower(textOf(product, "sku"));
    if (!sku.empty())
        keys.push_back(sku);
    for (const Json& variant : product.value("variants", Json::array()))
        keys.push_back(sku + "-" + trimmedLower(textOf(variant, "sku_suffix")));
    return keys;
}

// The SKUs of each store's products by key, with the ids of the products holding them, so a
// create or a change checks its own SKUs instead of every product's. The routes change it with
// each write; a list changed from elsewhere (a test's own rows) is indexed anew when its length
// or its first or last id differs from what was indexed.
class SkuIndex {
public:
    // Must run before conflict(), which trusts the index as it stands. Comparing the marks costs
    // little, so unchanged lists are not read again.
    void follow(const std::string& storeId, const Json& products) {
        Store& store = m_stores[storeId];
        const Mark mark = markOf(products);
        if (store.mark == mark)
            return;
        // Deleted products are indexed like the others, so their SKUs stay taken and a restore
        // needs no SKU check.
        store.owners.clear();
        for (const Json& product : products)
            add(store, product);
        store.mark = mark;
    }
    // The first SKU of product (its own or a variant's, as typed and trimmed) that another
    // product of the store holds; empty when none does.
    std::string conflict(const std::string& storeId, const Json& product) const {
        const auto found = m_stores.find(storeId);
        if (found == m_stores.end())
            return {};
        // Entries with the product's own id are passed over below, so a product being changed does
        // not clash with the keys it already holds.
        const std::string id = textOf(product, "id");
        const std::string sku =
            QString::fromStdString(textOf(product, "sku")).trimmed().toStdString();
        // Built in the same order and form as skuKeysOf() but without lower-casing, so that the
        // message can show the SKU as the user wrote it. An empty result is unambiguous because
        // applyFields() has already refused a blank SKU.
        std::vector<std::string> typed{sku};
        for (const Json& variant : product.value("variants", Json::array()))
            typed.push_back(
                sku + "-" +
                QString::fromStdString(textOf(variant, "sku_suffix")).trimmed().toStdString());
        for (const std::string& text : typed) {
            // Several products may hold one key, for instance in rows that did not come through
            // the routes, so all holders are looked at and one with another id is enough.
            const auto [from, to] = found->second.owners.equal_range(trimmedLower(text));
            for (auto it = from; it != to; ++it) {
                if (it->second != id)
                    return text;
            }
        }
        return {};
    }
    // After before (null for a new product) became after in the store's products.
    void replaced(const std::string& storeId, const Json* before, const Json& after,
                  const Json& products) {
        // Expects products to hold a new product already, since the mark is taken from it. For a
        // change, before must still show the old values, as the keys to remove are worked out from
        // it.
        Store& store = m_stores[storeId];
        if (before) {
            const std::string id = textOf(*before, "id");
            for (const std::string& key : skuKeysOf(*before)) {
                const auto [from, to] = store.owners.equal_range(key);
                // Removes one entry per key, the one with this product's id; an entry of another
                // product under the same key must stay. A key the product holds twice comes up
                // twice in the loop and so is removed twice.
                const auto own =
                    std::find_if(from, to, [&id](const auto& e) { return e.second == id; });
                if (own != to)
                    store.owners.erase(own);
            }
        }
        add(store, after);
        store.mark = markOf(products);
    }

private:
    struct Mark {
        // The largest possible size equals no real list, so a store not seen before is always
        // indexed, even when its list is empty.
        std::size_t size = std::size_t(-1);
        std::string firstId;
        std::string lastId;
        bool operator==(const Mark&) const = default;
    };
    struct Store {
        Mark mark;
        // A multimap, because a key can have more than one holder and dropping one must not free
        // the SKU while another remains.
        std::unordered_multimap<std::string, std::string> owners; // key, product id
    };
    static Mark markOf(const Json& products) {
        // front() and back() may not be called on an empty list, so that case gets a mark of its
        // own: size 0 and blank ids.
        if (!products.is_array() || products.empty())
            return {0, {}, {}};
        return {products.size(), textOf(products.front(), "id"), textOf(products.back(), "id")};
    }
    static void add(Store& store, const Json& product) {
        const std::string id = textOf(product, "id");
        for (std::string& key : skuKeysOf(product))
            store.owners.emplace(std::move(key), id);
    }

    // By store id. The same SKU may exist in two stores without a conflict.
    std::map<std::string, Store> m_stores;
};

// Matches the beginning of the text and its case. A path such as "C:/pictures/a.png" fits none of
// the three.
bool isStorageAddress(const std::string& path) {
    return path.rfind("https://", 0) == 0 || path.rfind("http://", 0) == 0 ||
           path.rfind("/media/", 0) == 0;
}

// Takes the keys of body that are present into product, checking each. Returns the message
// of the first unusable value.
std::optional<QString> applyFields(const Json& body, Json& product, const Json& categories) {
    // From here on product may be left half changed when a message is returned, so callers pass a
    // new product or a copy and throw it away on refusal.
    for (const char* key : kProductTextKeys) {
        if (!body.contains(key))
            continue;
        if (!body[key].is_string())
            return QStringLiteral("%1 must be text.").arg(QString::fromLatin1(key));
        product[key] = body[key];
    }
    for (const char* key : kReferenceKeys) {
        if (!body.contains(key))
            continue;
        // Null is allowed here and clears the reference, while the texts above cannot be null.
        if (!body[key].is_null() && !body[key].is_string())
            return QStringLiteral("%1 must be an id or null.").arg(QString::fromLatin1(key));
        product[key] = body[key];
    }
    for (const char* key : kDecimalKeys) {
        if (!body.contains(key))
            continue;
        const std::optional<double> value = decimalOf(body[key]);
        // Both numbers and texts such as "12.5" are taken. Storing them through fixed2() gives
        // them one form, whichever way they were sent.
        if (!value || *value < 0)
            return QStringLiteral("%1 must be a non-negative decimal.")
                .arg(QString::fromLatin1(key));
        product[key] = fixed2(*value);
    }
    for (const char* key : kFlagKeys) {
        if (!body.contains(key))
            continue;
        if (!body[key].is_boolean())
            return QStringLiteral("%1 must be true or false.").arg(QString::fromLatin1(key));
        product[key] = body[key];
    }
    for (const char* key : {"category_ids", "image_names"}) {
        if (!body.contains(key))
            continue;
        if (!body[key].is_array())
            return QStringLiteral("%1 must be a list.").arg(QString::fromLatin1(key));
        // Gathered in a list of its own, so product gets the texts only when all the items are
        // good. The category check at the end relies on them being texts.
        Json texts = Json::array();
        for (const Json& item : body[key]) {
            if (!item.is_string())
                return QStringLiteral("%1 must hold texts.").arg(QString::fromLatin1(key));
            texts.push_back(item);
        }
        product[key] = texts;
    }
    if (body.contains("attributes")) {
        if (!body["attributes"].is_object())
            return QStringLiteral("attributes must be an object.");
        Json attributes = Json::object();
        // Values are always stored as text: "red" stays as it is, 5 becomes "5" and true becomes
        // "true".
        for (const auto& [key, value] : body["attributes"].items())
            attributes[key] = value.is_string() ? value.get<std::string>() : value.dump();
        product["attributes"] = attributes;
    }
    if (body.contains("status")) {
        const std::string status = textOf(body, "status");
        if (status != "active" && status != "archived" && status != "draft")
            return QStringLiteral("status must be active, archived or draft.");
        // A deleted product keeps that status whatever a valid body asks for; the restore endpoint
        // is the way back, as it also clears the deletion stamps. Nor can a body set "deleted",
        // which the check above refuses.
        if (textOf(product, "status") != "deleted")
            product["status"] = status;
    }
    if (body.contains("variants")) {
        if (!body["variants"].is_array())
            return QStringLiteral("variants must be a list.");
        // The list sent replaces the stored one as a whole, so a variant left out is gone. The old
        // list is kept aside to carry ids over.
        const Json previous = product.value("variants", Json::array());
        Json variants = Json::array();
        for (const Json& variant : body["variants"]) {
            if (!variant.is_object())
                return QStringLiteral("variants must hold objects.");
            const std::string suffix = textOf(variant, "sku_suffix");
            std::string id;
            // A variant is recognised by its suffix without regard to case: "red" takes over the
            // id stored for "RED". A changed suffix makes a new variant with a new id, and an id
            // in the body is not read.
            for (const Json& old : previous) {
                if (trimmedLower(textOf(old, "sku_suffix")) == trimmedLower(suffix))
                    id = textOf(old, "id");
            }
            Json stored = {{"id", id.empty() ? utf8(freshRecordId()) : id},
                           {"name", textOf(variant, "name")},
                           {"option", textOf(variant, "option")},
                           {"sku_suffix", suffix}};
            for (const char* key : {"price", "cost", "tax_rate"}) {
                // A missing price, cost or tax rate counts as 0. A null that is sent is not
                // missing and is refused.
                const std::optional<double> value =
                    decimalOf(variant.value(key, Json(std::string("0"))));
                if (!value || *value < 0)
                    return QStringLiteral("variant %1 must be a non-negative decimal.")
                        .arg(QString::fromLatin1(key));
                stored[key] = fixed2(*value);
            }
            variants.push_back(stored);
        }
        product["variants"] = variants;
    }
    if (body.contains("warehouse_defaults")) {
        if (!body["warehouse_defaults"].is_array())
            return QStringLiteral("warehouse_defaults must be a list.");
        Json defaults = Json::array();
        for (const Json& entry : body["warehouse_defaults"]) {
            // Entries that are not objects get no value here and are then refused by the same test
            // as bad quantities. Missing quantities count as 0, but the warehouse must be named.
            // Unlike prices, the quantities are stored as numbers.
            const auto opening =
                entry.is_object() ? decimalOf(entry.value("opening_qty", Json(0))) : std::nullopt;
            const auto reorder =
                entry.is_object() ? decimalOf(entry.value("reorder_point", Json(0))) : std::nullopt;
            if (!opening || !reorder || *opening < 0 || *reorder < 0 ||
                textOf(entry, "warehouse_id").empty())
                return QStringLiteral("Each warehouse default needs a warehouse and "
                                      "non-negative quantities.");
            defaults.push_back({{"warehouse_id", textOf(entry, "warehouse_id")},
                                {"opening_qty", *opening},
                                {"reorder_point", *reorder},
                                {"bin_location", textOf(entry, "bin_location")}});
        }
        product["warehouse_defaults"] = defaults;
    }
    if (body.contains("media_attachments")) {
        if (!body["media_attachments"].is_array())
            return QStringLiteral("media_attachments must be a list.");
        // Only pictures in storage are kept; a path on the client's disk means nothing here.
        Json media = Json::array();
        for (const Json& entry : body["media_attachments"]) {
            // "path" wins over "url"; whichever is used is stored as "url".
            const std::string path =
                textOf(entry, "path").empty() ? textOf(entry, "url") : textOf(entry, "path");
            // Unusable entries are dropped without a refusal, so the stored list can be shorter
            // than the one sent.
            if (!entry.is_object() || !isStorageAddress(path))
                continue;
            const auto size = entry.find("size_bytes");
            // An entry without an id gets a fresh one. A size that is not a whole number becomes
            // 0, and "is_primary" is true only for a real JSON true, not for 1 or "true".
            media.push_back(
                {{"id", textOf(entry, "id").empty() ? utf8(freshRecordId()) : textOf(entry, "id")},
                 {"file_name", textOf(entry, "file_name")},
                 {"url", path},
                 {"mime_type", textOf(entry, "mime_type")},
                 {"size_bytes",
                  size != entry.end() && size->is_number_integer() ? size->get<qint64>() : 0},
                 {"is_primary", entry.contains("is_primary") && entry["is_primary"] == true}});
        }
        product["media_attachments"] = media;
    }

    // Checked on the merged product, so a change may leave out name and SKU, while a create starts
    // from blanks and has to bring both.
    if (QString::fromStdString(textOf(product, "sku")).trimmed().isEmpty() ||
        QString::fromStdString(textOf(product, "name")).trimmed().isEmpty())
        return QStringLiteral("A product needs a name and a SKU.");
    // The main category and the further ones are all looked up, including those already stored: a
    // change to the price alone is refused as well if the product refers to a category that is not
    // in the list.
    std::vector<std::string> referenced;
    if (product["primary_category_id"].is_string())
        referenced.push_back(product["primary_category_id"].get<std::string>());
    for (const Json& id : product["category_ids"])
        referenced.push_back(id.get<std::string>());
    for (const std::string& id : referenced) {
        if (!entryWithId(categories, id))
            return QStringLiteral("Category %1 does not exist.").arg(QString::fromStdString(id));
    }
    return std::nullopt;
}

// Holds a value for each field, so a product created from a short body is still complete, and
// applyFields() can read the category fields without asking whether they exist. Id, company and
// currency are set here and not by the body.
Json blankProduct(const std::string& companyId, const std::string& currency) {
    return {{"id", utf8(freshRecordId())},
            {"company_id", companyId},
            {"sku", ""},
            {"name", ""},
            {"barcode", ""},
            {"short_description", ""},
            {"description", ""},
            {"primary_category_id", nullptr},
            {"category_ids", Json::array()},
            {"brand_name", ""},
            {"model", ""},
            {"unit_id", nullptr},
            {"unit_name", ""},
            {"price", "0.00"},
            {"cost", "0.00"},
            {"tax_rate", "0.00"},
            {"tax_inclusive", false},
            {"low_threshold", "0.00"},
            {"critical_threshold", "0.00"},
            {"sku_mode", "manual"},
            {"code_type", "barcode"},
            {"supplier_name", ""},
            {"supplier_id", nullptr},
            {"supplier_sku", ""},
            {"manufacturer_part_number", ""},
            {"hs_code", ""},
            {"inventory_mode", "stocked"},
            {"allow_backorders", false},
            {"serial_tracking", false},
            {"lot_tracking", false},
            {"publish_to_sales_channels", true},
            {"image_names", Json::array()},
            {"media_attachments", Json::array()},
            {"variants", Json::array()},
            {"warehouse_defaults", Json::array()},
            {"attributes", Json::object()},
            {"status", "active"},
            {"currency_code", currency},
            {"created_at", now()},
            {"updated_at", now()}};
}

// A stored product as the service sends it: pictures kept by the stand-in get its address.
Json answerOf(const StandInServer& server, const Json& product) {
    // A copy, so the stored picture keeps its short "/media/" path and the stored data does not
    // depend on the address the server runs at.
    Json out = product;
    const std::string base = server.baseUrl().toString().toStdString();
    for (Json& media : out["media_attachments"]) {
        const std::string url = textOf(media, "url");
        if (url.rfind("/media/", 0) == 0)
            media["url"] = base + url;
    }
    return out;
}

// Finds deleted products too, which the restore endpoint needs. The pointer is good until a
// product is added to the list.
Json* productIn(Json& catalog, const QString& id) {
    for (Json& product : catalog["products"]) {
        if (textOf(product, "id") == id.toStdString())
            return &product;
    }
    return nullptr;
}

std::string displayNameOf(const StandInServer& server, const QString& userId) {
    const Json* user = entryWithId(server.state().workspace()["users"], userId.toStdString());
    // Empty when the user is not in the workspace.
    return user ? textOf(*user, "display_name") : std::string();
}

// A square picture with the product's initials, in colours picked by its name (hexadecimal
// colours: SVG Tiny, as Qt draws it, knows no hsl()).
QByteArray pictureFor(const QString& file) {
    struct Palette {
        const char* background;
        const char* shape;
        const char* text;
    };
    static const Palette palettes[] = {
        {"#DCE8FB", "#6C9BE8", "#1F3F73"}, {"#DDF3EA", "#5DBE97", "#1E5540"},
        {"#FBE9D6", "#E8A25E", "#6B3F14"}, {"#F3DDF0", "#C774BC", "#5A1F52"},
        {"#E3E1FA", "#8A80E0", "#2F2870"}, {"#FAE0E0", "#E07A7A", "#6E1F1F"},
        {"#DFF1F6", "#5FB3CB", "#1C4F5E"}, {"#EEF0D9", "#A9B35A", "#4A5018"},
    };
    // "desk-lamp-led.svg" has the stem "desk-lamp-led" and shows "DES LAM": up to three letters
    // from each of the first two parts. Empty parts from doubled hyphens are skipped.
    const QString stem = file.section(QLatin1Char('.'), 0, 0);
    const QStringList parts = stem.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    QString initials;
    for (const QString& part : parts.mid(0, 2))
        initials += part.left(3).toUpper() + QLatin1Char(' ');
    const QByteArray hash = QCryptographicHash::hash(stem.toUtf8(), QCryptographicHash::Sha256);
    // The same name always gets the same colours. The cast matters because char may be signed, and
    // a negative remainder would index before the table. The 8 has to equal the number of palettes
    // above.
    const Palette& colours = palettes[static_cast<unsigned char>(hash[0]) % 8];
    // The four texts go in with a single arg() call, so a "%1" in the file name is not taken for a
    // placeholder. The initials are escaped because they come from the path and end up in XML.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"240\" "
                          "viewBox=\"0 0 240 240\"><rect width=\"240\" height=\"240\" rx=\"24\" "
                          "fill=\"%1\"/><circle cx=\"120\" cy=\"104\" r=\"56\" fill=\"%2\"/>"
                          "<text x=\"120\" y=\"200\" font-family=\"Inter, sans-serif\" "
                          "font-size=\"26\" font-weight=\"600\" text-anchor=\"middle\" "
                          "fill=\"%3\">%4</text></svg>")
        .arg(QLatin1String(colours.background), QLatin1String(colours.shape),
             QLatin1String(colours.text), initials.trimmed().toHtmlEscaped())
        .toUtf8();
}

using StoreHandler =
    std::function<StandInReply(const StandInRequest&, const RequestScope&, Json& catalog)>;
using ProductHandler = std::function<StandInReply(const StandInRequest&, const RequestScope&,
                                                  Json& catalog, Json& product)>;

// Declared ahead because storeRoute() needs it; the definition follows storeCatalog(), the name
// other files use.
Json& storeCatalogOf(StandInServer& server, const QString& storeId);

// An endpoint that works in the catalog of the request's store, after the scope checks.
void storeRoute(StandInServer& server, const char* method, const char* pattern,
                StoreHandler handler) {
    // The route keeps this pointer along with its own copy of the handler, so the server has to
    // outlive the route.
    StandInServer* srv = &server;
    server.route(QString::fromLatin1(method), QString::fromLatin1(pattern),
                 [srv, handler](const StandInRequest& request) {
                     RequestScope scope;
                     if (auto refusal =
                             refuseOutsideScope(*srv, request, ScopeLevel::Store, &scope))
                         return *refusal;
                     // The catalog is looked up for each request, so no handler keeps a reference
                     // into the workspace from one request to the next.
                     return handler(request, scope, storeCatalogOf(*srv, scope.storeId));
                 });
}

// An endpoint about the product named by the path's ":id" (404 when the store has none).
void productRoute(StandInServer& server, const char* method, const char* pattern,
                  ProductHandler handler) {
    storeRoute(server, method, pattern,
               [handler](const StandInRequest& request, const RequestScope& scope, Json& catalog) {
                   // The handler gets the stored product itself, not a copy, so what it assigns
                   // takes effect at once.
                   Json* stored = productIn(catalog, request.pathParam(QStringLiteral("id")));
                   if (!stored)
                       return productNotFound();
                   return handler(request, scope, catalog, *stored);
               });
}

std::optional<StandInReply> refuseProductBody(const std::optional<Json>& body,
                                              const RequestScope& scope) {
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    // The company may be left out, but one that is sent has to be the company of the scope; the
    // product takes its company from there in any case.
    if (body->contains("company_id") &&
        textOf(*body, "company_id") != scope.companyId.toStdString())
        return validationError(QStringLiteral("company_id does not match the selected company."));
    return std::nullopt;
}

// Applies body to product and checks the result against the rest of the store's catalog.
std::optional<StandInReply> refuseChange(const Json& body, Json& product, Json& catalog,
                                         SkuIndex& skus, const QString& storeId) {
    // Fields come first, so a body with both a bad price and a taken SKU answers with the
    // validation error. The SKU check also needs the final SKU and variants that this step
    // produces.
    if (auto problem = applyFields(body, product, catalog["categories"]))
        return validationError(*problem);
    // Brings the index up to date before it is asked, in case rows were added by other code since
    // the last write.
    skus.follow(storeId.toStdString(), catalog["products"]);
    const std::string conflict = skus.conflict(storeId.toStdString(), product);
    if (!conflict.empty())
        return StandInReply::error(
            409, QStringLiteral("SKU_CONFLICT"),
            QStringLiteral("SKU \"%1\" is already in use.").arg(QString::fromStdString(conflict)));
    return std::nullopt;
}

} // namespace

Json& storeCatalog(StandInServer& server, const QString& storeId) {
    return storeCatalogOf(server, storeId);
}

namespace {

Json& storeCatalogOf(StandInServer& server, const QString& storeId) {
    Json& stores = catalogArea(server)["stores"];
    const std::string key = storeId.toStdString();
    // A store that was not there when the catalogs were seeded starts with empty lists, so
    // handlers can count on both keys being arrays.
    if (!stores.contains(key))
        stores[key] = {{"categories", Json::array()}, {"products", Json::array()}};
    return stores[key];
}

} // namespace

void registerCatalogRoutes(StandInServer& server) {
    // Seeds the catalogs now, so that code running after the registration finds them in the
    // workspace.
    catalogArea(server);
    // One index for both the create and the change handler; it lives as long as they do. With an
    // index each, neither would learn of the other's writes.
    const auto skus = std::make_shared<SkuIndex>();

    storeRoute(
        server, "GET", "/api/v1/kiv/catalog/products",
        [srv = &server](const StandInRequest& request, const RequestScope&, Json& catalog) {
            int limit = 50;
            if (request.query.hasQueryItem(QStringLiteral("limit"))) {
                bool ok = false;
                limit = request.queryValue(QStringLiteral("limit")).toInt(&ok);
                // "0", "501" and "ten" are all refused rather than adjusted to the nearest limit.
                if (!ok || limit < 1 || limit > 500)
                    return validationError(
                        QStringLiteral("limit must be a whole number from 1 to 500."));
            }
            // A status that is given but empty counts as a filter and is refused. Without the
            // parameter, deleted products are left out; they are listed only when asked for.
            const bool filtered = request.query.hasQueryItem(QStringLiteral("status"));
            const std::string status = request.queryValue(QStringLiteral("status")).toStdString();
            if (filtered && status != "active" && status != "archived" && status != "draft" &&
                status != "deleted")
                return validationError(
                    QStringLiteral("status must be active, archived, draft or deleted."));
            // Pointers are sorted instead of products, which saves copying large objects; the list
            // does not change meanwhile.
            std::vector<const Json*> matching;
            for (const Json& product : catalog["products"]) {
                const std::string own = textOf(product, "status");
                if (filtered ? own == status : own != "deleted")
                    matching.push_back(&product);
            }
            // Newest first. The times are compared as text, which follows time as long as they
            // share one format. Products of the same time keep their stored order.
            std::stable_sort(matching.begin(), matching.end(), [](const Json* a, const Json* b) {
                return textOf(*a, "created_at") > textOf(*b, "created_at");
            });
            Json out = Json::array();
            // The limit is applied after sorting, so it keeps the newest products, and only those
            // are copied for the answer.
            for (std::size_t i = 0; i < matching.size() && i < std::size_t(limit); ++i)
                out.push_back(answerOf(*srv, *matching[i]));
            return StandInReply::json(out);
        });

    storeRoute(
        server, "POST", "/api/v1/kiv/catalog/products",
        [srv = &server, skus](const StandInRequest& request, const RequestScope& scope,
                              Json& catalog) {
            const std::optional<Json> body = request.json();
            if (auto refusal = refuseProductBody(body, scope))
                return *refusal;
            const Json* company =
                entryWithId(srv->state().workspace()["companies"], scope.companyId.toStdString());
            const std::string currency = company ? textOf(*company, "currency_code") : "";
            // The currency must be sent and must match, although the product would get the
            // company's currency anyway. A company without a currency can therefore take no new
            // products.
            if (textOf(*body, "currency_code").empty() ||
                textOf(*body, "currency_code") != currency)
                return validationError(
                    QStringLiteral("currency_code must be the company's functional currency."));
            Json product = blankProduct(scope.companyId.toStdString(), currency);
            if (auto refusal = refuseChange(*body, product, catalog, *skus, scope.storeId))
                return *refusal;
            // Added before the index is told, since the index takes its mark from the longer list;
            // the other way round it would be rebuilt at the next write.
            catalog["products"].push_back(product);
            skus->replaced(scope.storeId.toStdString(), nullptr, product, catalog["products"]);
            return StandInReply::json(answerOf(*srv, product), 201);
        });

    productRoute(server, "PATCH", "/api/v1/kiv/catalog/products/:id",
                 [srv = &server, skus](const StandInRequest& request, const RequestScope& scope,
                                       Json& catalog, Json& stored) {
                     const std::optional<Json> body = request.json();
                     if (auto refusal = refuseProductBody(body, scope))
                         return *refusal;
                     // Works on a copy: a refusal halfway through the fields leaves the stored
                     // product as it was.
                     Json changed = stored;
                     if (auto refusal = refuseChange(*body, changed, catalog, *skus, scope.storeId))
                         return *refusal;
                     changed["updated_at"] = now();
                     // Has to come before the assignment below, because the old SKU keys are read
                     // from stored. Afterwards they could not be worked out, and a given-up SKU
                     // would stay taken.
                     skus->replaced(scope.storeId.toStdString(), &stored, changed,
                                    catalog["products"]);
                     stored = changed;
                     return StandInReply::json(answerOf(*srv, changed));
                 });

    productRoute(
        server, "DELETE", "/api/v1/kiv/catalog/products/:id",
        [srv = &server](const StandInRequest&, const RequestScope& scope, Json&, Json& stored) {
            // A repeated delete still answers 204 but keeps the first time, purge date and user.
            if (textOf(stored, "status") != "deleted") {
                // Taken once, so that the purge date is exactly 30 days after the deletion time.
                const QDateTime at = QDateTime::currentDateTimeUtc();
                stored["status"] = "deleted";
                stored["deleted_at"] = isoTime(at);
                stored["purge_after"] = isoTime(at.addDays(30));
                stored["deleted_by"] = displayNameOf(*srv, scope.session->userId);
            }
            return StandInReply::noContent();
        });

    productRoute(server, "POST", "/api/v1/kiv/catalog/products/:id/restore",
                 [srv = &server](const StandInRequest&, const RequestScope&, Json&, Json& stored) {
                     if (textOf(stored, "status") != "deleted")
                         return StandInReply::error(409, QStringLiteral("NOT_DELETED"),
                                                    QStringLiteral("The product is not deleted."));
                     // The product becomes active whatever it was before the deletion, as a former
                     // "draft" or "archived" is not remembered. The stamps go with it, so a later
                     // deletion sets them afresh.
                     stored["status"] = "active";
                     for (const char* key : {"deleted_at", "purge_after", "deleted_by"})
                         stored.erase(key);
                     stored["updated_at"] = now();
                     return StandInReply::json(answerOf(*srv, stored));
                 });

    storeRoute(server, "GET", "/api/v1/kiv/catalog/categories",
               [](const StandInRequest&, const RequestScope&, Json& catalog) {
                   return StandInReply::json(catalog["categories"]);
               });

    storeRoute(
        server, "POST", "/api/v1/kiv/catalog/categories",
        [](const StandInRequest& request, const RequestScope&, Json& catalog) {
            const std::optional<Json> body = request.json();
            if (!body || !body->is_object())
                return validationError(QStringLiteral("The body must be a JSON object."));
            // "USB_CABLES" and "A4" fit; "usb", "_A", "A__B" and "A_" do not. Lower-case codes are
            // refused, not converted.
            static const QRegularExpression codeShape(
                QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]+(_[A-Z0-9]+)*")));
            const QString code = QString::fromStdString(textOf(*body, "code"));
            const QString name = QString::fromStdString(textOf(*body, "name")).trimmed();
            if (!codeShape.match(code).hasMatch() || name.isEmpty())
                return validationError(
                    QStringLiteral("A category needs a code of A to Z, 0 to 9 and "
                                   "\"_\", and a name."));
            const auto parent = body->find("parent_id");
            // A missing parent and a null one both mean a category at the top level.
            const bool hasParent = parent != body->end() && !parent->is_null();
            if (hasParent && (!parent->is_string() ||
                              !entryWithId(catalog["categories"], parent->get<std::string>())))
                return validationError(QStringLiteral("The parent category does not exist."));
            for (const Json& existing : catalog["categories"]) {
                // New codes are upper-case already; ignoring case also catches a stored code
                // written differently.
                if (QString::fromStdString(textOf(existing, "code"))
                        .compare(code, Qt::CaseInsensitive) == 0)
                    return StandInReply::error(
                        409, QStringLiteral("CATEGORY_CODE_CONFLICT"),
                        QStringLiteral("A category with the code %1 already exists.").arg(code));
            }
            const Json category = {{"id", utf8(freshRecordId())},
                                   {"code", code.toStdString()},
                                   {"name", name.toStdString()},
                                   {"description", ""},
                                   {"parent_id", hasParent ? *parent : Json()},
                                   {"status", "active"},
                                   {"created_at", now()}};
            catalog["categories"].push_back(category);
            return StandInReply::json(category, 201);
        });

    server.route(
        QStringLiteral("GET"), QStringLiteral("/api/v1/companies/:companyId/currencies"),
        [srv = &server](const StandInRequest& request) {
            RequestScope scope;
            if (auto refusal = refuseOutsideScope(*srv, request, ScopeLevel::Company, &scope))
                return *refusal;
            // The company is named both in the path and in the scope; the access check covers the
            // one in the scope, so the path may not name another.
            if (request.pathParam(QStringLiteral("companyId")) != scope.companyId)
                return StandInReply::error(
                    403, QStringLiteral("COMPANY_MISMATCH"),
                    QStringLiteral("The company in the path is not the selected company."));
            const Json* company =
                entryWithId(srv->state().workspace()["companies"], scope.companyId.toStdString());
            const std::string functional = company ? textOf(*company, "currency_code") : "";
            // The list is fixed. When the company's currency is none of the three, no entry is
            // marked, and the field beside the list still names it.
            Json currencies = Json::array();
            for (const char* code : {"USD", "EUR", "GBP"})
                currencies.push_back({{"code", code}, {"is_functional", functional == code}});
            return StandInReply::json(
                {{"company_id", scope.companyId.toStdString()},
                 {"functional_currency_code", functional.empty() ? Json() : Json(functional)},
                 {"currencies", currencies}});
        });

    server.route(QStringLiteral("GET"), QStringLiteral("/media/products/:file"),
                 [](const StandInRequest& request) {
                     const QString file = request.pathParam(QStringLiteral("file"));
                     // Any name with this ending, in lower case, gets a picture, whether or not a
                     // product refers to it. The picture is drawn anew for each request and not
                     // stored.
                     if (!file.endsWith(QLatin1String(".svg")))
                         return StandInReply::error(404, QStringLiteral("NOT_FOUND"),
                                                    QStringLiteral("No such picture."));
                     return StandInReply::bytes(pictureFor(file), "image/svg+xml");
                 });
}

} // namespace kiv::standin
