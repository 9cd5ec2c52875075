/*
 * Turns a store's stock balances into counts and money, and serves them as dashboard figures, a
 * JSON list, a CSV file or a PDF. Each handler first asks scopeOf() for the store and hands back
 * any refusal unchanged. valuationOf() then joins the balances with the catalog's costs into
 * sorted ValuationLine records, and all four outputs are built from such lines, so their values
 * agree. The dashboard alone goes back to the workspace, for the reserved and low-stock figures.
 * The lines are computed anew for each request.
 */
#include "standin/ReportRoutes.h"

#include "standin/CatalogRoutes.h"
#include "standin/RequestScope.h"
#include "standin/StandInServer.h"
#include "standin/StockLedger.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace kiv::standin {

namespace {

// One valued product variant of a store.
struct ValuationLine {
    // Used by the dashboard to count distinct products; lineJson() and the exports leave it out.
    std::string productId;
    std::string productSku;
    std::string productName;
    std::string variantSku;
    // Summed over the store's balances of the variant; it can be negative, but valuationOf() drops
    // sums of zero.
    double quantity = 0;
    std::optional<double> unitCost; // none without cost evidence
    // Stays empty when there is no unit cost, so readers test unitCost before using it.
    std::string currency;
};

// Rounds to two decimals with halves going away from zero: 0.125 becomes 0.13 and -0.125 becomes
// -0.13.
double cents(double value) {
    return std::round(value * 100) / 100;
}

// Adding 0.0 turns a negative zero into a plain one: -0.001 rounds to -0.0, which would otherwise
// print as "-0.00".
std::string fixed2(double value) {
    return QString::number(cents(value) + 0.0, 'f', 2).toStdString();
}

// A cost of zero or less counts as no cost at all, which lets valuationOf() fall back from the
// variant to its product, and then to an unvalued line.
std::optional<double> costOf(const Json& object) {
    const std::optional<double> cost = quantityAt(object, "cost");
    if (!cost || *cost <= 0)
        return std::nullopt;
    return cost;
}

// What the catalog says of a variant: its product and the variant's own entry, if any.
struct CatalogEntry {
    const Json* product = nullptr;
    // Null for the entry that stands for a product without variants; product is set in each entry
    // catalogByVariant() makes.
    const Json* variant = nullptr;
};

// Maps variant ids to pointers into the store's catalog, so the result must not be kept across a
// change to that catalog. A missing or malformed product list gives an empty map.
std::map<std::string, CatalogEntry> catalogByVariant(StandInServer& server,
                                                     const QString& storeId) {
    std::map<std::string, CatalogEntry> out;
    const Json& catalog = storeCatalog(server, storeId);
    const auto products = catalog.find("products");
    if (products == catalog.end() || !products->is_array())
        return out;
    for (const Json& product : *products) {
        if (!product.is_object())
            continue;
        // The derived id swaps the first two characters for "a5", so "b1234" gives "a5234". It is
        // added with emplace, which never replaces an entry, while listed variants are assigned
        // and do replace one. A real variant therefore wins over a derived id, whichever comes
        // first.
        const std::string id = textOf(product, "id");
        // Stock of a product without variants is kept under a variant id of its own.
        if (id.size() > 2)
            out.emplace("a5" + id.substr(2), CatalogEntry{&product, nullptr});
        const auto variants = product.find("variants");
        if (variants == product.end() || !variants->is_array())
            continue;
        for (const Json& variant : *variants) {
            if (variant.is_object())
                out[textOf(variant, "id")] = CatalogEntry{&product, &variant};
        }
    }
    return out;
}

// Goes from the store to its company and from there to the currency. The result is empty if no
// company matches.
std::string functionalCurrency(const Json& workspace, const QString& storeId) {
    std::string companyId;
    for (const Json& store : workspace["stores"]) {
        if (stringOr(store, "id") == storeId)
            companyId = textOf(store, "company_id");
    }
    for (const Json& company : workspace["companies"]) {
        if (textOf(company, "id") == companyId)
            return textOf(company, "currency_code");
    }
    return {};
}

// Yields one line per variant with stock in the store, whatever the number of warehouses holding
// it. Names and costs come from the catalog first, then from the ledger's own variant entry, which
// gives no cost.
std::vector<ValuationLine> valuationOf(StandInServer& server, const QString& storeId) {
    const Json& workspace = stockWorkspace(server);
    const std::map<std::string, CatalogEntry> catalog = catalogByVariant(server, storeId);
    const std::string currency = functionalCurrency(workspace, storeId);
    std::vector<std::string> order;
    std::map<std::string, double> onHand;
    for (const Json& balance : workspace["stock_balances"]) {
        if (stringOr(balance, "store_id") != storeId)
            continue;
        const std::string variantId = textOf(balance, "product_variant_id");
        // Must run before the addition below, because operator[] creates the key and the variant
        // would then never enter the order list.
        if (!onHand.count(variantId))
            order.push_back(variantId);
        onHand[variantId] += balance.value("quantity", 0.0);
    }
    const StockVariantIndex variants(workspace);
    std::vector<ValuationLine> lines;
    for (const std::string& variantId : order) {
        const double quantity = onHand[variantId];
        // Sums of fractions rarely cancel exactly: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which has
        // to count as no stock.
        if (std::fabs(quantity) < 1e-9)
            continue;
        ValuationLine line;
        line.quantity = quantity;
        const Json* stocked = variants.find(QString::fromStdString(variantId));
        const auto known = catalog.find(variantId);
        if (known != catalog.end()) {
            const Json& product = *known->second.product;
            line.productId = textOf(product, "id");
            line.productSku = textOf(product, "sku");
            line.productName = textOf(product, "name");
            // The product's SKU stands in for the variant's unless a variant entry adds its
            // suffix: "TEE" with suffix "RED" becomes "TEE-RED". The variant's own cost goes
            // before the product's.
            line.variantSku = line.productSku;
            if (const Json* variant = known->second.variant) {
                line.variantSku.append("-").append(textOf(*variant, "sku_suffix"));
                line.unitCost = costOf(*variant);
            }
            if (!line.unitCost)
                line.unitCost = costOf(product);
        } else if (stocked) {
            // Stock booked without a catalog product carries no cost evidence.
            line.productId = textOf(*stocked, "product_id");
            line.productSku = textOf(*stocked, "sku");
            line.productName = textOf(*stocked, "name");
            line.variantSku = line.productSku;
        } else {
            // A variant that neither the catalog nor the ledger describes gets no line, so its
            // quantity is also absent from the dashboard's on-hand total.
            continue;
        }
        if (line.unitCost)
            line.currency = currency;
        lines.push_back(std::move(line));
    }
    // Sorts by product name, then variant SKU. Being stable, it keeps lines that tie on both in
    // the order their balances first appeared.
    std::stable_sort(
        lines.begin(), lines.end(), [](const ValuationLine& a, const ValuationLine& b) {
            return std::tie(a.productName, a.variantSku) < std::tie(b.productName, b.variantSku);
        });
    return lines;
}

// Rounds each line before anything is summed, so a total equals the sum of the values a reader
// sees. Two lines of 1.5 at 0.25 give 0.38 each and 0.76 together, where unrounded values would
// give 0.75. Unvalued lines add nothing.
double valueOf(const ValuationLine& line) {
    return line.unitCost ? cents(line.quantity * *line.unitCost) : 0.0;
}

Json lineJson(const ValuationLine& line) {
    Json out = Json::object();
    out["product_sku"] = line.productSku;
    out["product_name"] = line.productName;
    out["variant_sku"] = line.variantSku;
    out["quantity"] = quantityString(line.quantity);
    out["functional_currency_code"] = line.unitCost ? Json(line.currency) : Json();
    out["weighted_unit_cost"] = line.unitCost ? Json(fixed2(*line.unitCost)) : Json();
    out["value"] = fixed2(valueOf(line));
    return out;
}

// What open dispatches hold back: lines of dispatches still being picked, packed or held.
double reservedIn(const Json& workspace, const QString& storeId) {
    // A workspace without a warehouse area or dispatches reserves nothing.
    const auto area = workspace.find("warehouse");
    if (area == workspace.end() || !area->contains("dispatches"))
        return 0;
    static const std::set<std::string> open = {"picking", "packed", "on_hold"};
    double reserved = 0;
    for (const Json& dispatch : (*area)["dispatches"]) {
        if (stringOr(dispatch, "store_id") != storeId || !open.count(textOf(dispatch, "status")))
            continue;
        // A dispatch without items, or an item without a readable quantity, adds zero instead of
        // failing the report.
        for (const Json& item : dispatch.value("items", Json::array()))
            reserved += quantityAt(item, "quantity").value_or(0.0);
    }
    return reserved;
}

// Products with a variant at or below its low threshold in some warehouse, as the low-stock
// list counts them.
qint64 lowStockProductsIn(const Json& workspace, const QString& storeId) {
    // Several balances of one variant in one warehouse are added up before the comparison: 3 and 4
    // against a threshold of 5 make 7, which is not low. Warehouses stay apart, so plenty in one
    // does not hide a shortage in another.
    std::map<std::pair<std::string, std::string>, double> totals;
    for (const Json& balance : workspace["stock_balances"]) {
        if (stringOr(balance, "store_id") == storeId)
            totals[{textOf(balance, "product_variant_id"), textOf(balance, "warehouse_id")}] +=
                balance.value("quantity", 0.0);
    }
    const StockVariantIndex variants(workspace);
    std::set<std::string> products;
    // A variant without a threshold gets 0, so it counts as low only when its stock is used up or
    // negative. The set counts a product once, however many of its variants are low.
    for (const auto& [key, quantity] : totals) {
        const Json* variant = variants.find(QString::fromStdString(key.first));
        if (variant && quantity <= variant->value("low_threshold", 0.0))
            products.insert(textOf(*variant, "product_id"));
    }
    return qint64(products.size());
}

// Derives the on-hand total, product count and value from the valuation lines in one pass, then
// adds what the workspace says of dispatches and thresholds.
StandInReply dashboard(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const QString storeId = std::get<RequestScope>(s).storeId;
    const std::vector<ValuationLine> lines = valuationOf(server, storeId);
    const Json& workspace = stockWorkspace(server);
    double onHandTotal = 0;
    std::set<std::string> stocked;
    std::vector<std::string> currencies;
    std::map<std::string, double> values;
    for (const ValuationLine& line : lines) {
        onHandTotal += line.quantity;
        // Negative stock lowers the on-hand total but does not make its product count as stocked.
        if (line.quantity > 0)
            stocked.insert(line.productId);
        if (!line.unitCost)
            continue;
        // Records the currency at its first line, so the reply lists currencies in line order and
        // not in the map's alphabetical order.
        if (!values.count(line.currency))
            currencies.push_back(line.currency);
        values[line.currency] += valueOf(line);
    }
    const double reserved = reservedIn(workspace, storeId);
    Json byCurrency = Json::array();
    for (const std::string& currency : currencies)
        byCurrency.push_back({{"currency", currency}, {"value", fixed2(values[currency])}});
    Json out = Json::object();
    out["productCount"] = qint64(stocked.size());
    out["onHandQuantity"] = quantityString(onHandTotal);
    out["reservedQuantity"] = quantityString(reserved);
    // Reservations may exceed the stock: 5 on hand with 8 reserved reports 0 available, not -3.
    out["availableQuantity"] = quantityString(std::max(0.0, onHandTotal - reserved));
    out["lowStockProducts"] = lowStockProductsIn(workspace, storeId);
    out["inventoryValueByCurrency"] = byCurrency;
    return StandInReply::json(out);
}

StandInReply valuation(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    // Starts as an array so that a store without stock answers with an empty list instead of null.
    Json out = Json::array();
    for (const ValuationLine& line : valuationOf(server, std::get<RequestScope>(s).storeId))
        out.push_back(lineJson(line));
    return StandInReply::json(out);
}

// Quotes a field only if it holds a comma, quote or line break. Inner quotes are doubled before
// the outer ones are added, so 5" pipe becomes "5"" pipe".
QByteArray csvField(const std::string& text) {
    QByteArray field = QByteArray::fromStdString(text);
    if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r'))
        field = '"' + field.replace('"', "\"\"") + '"';
    return field;
}

// Column order in the header and the rows must be changed together. Without lines the result is
// the header row alone. An unvalued line has UNVALUED as its currency, an empty cost and a value
// of 0.00.
QByteArray valuationCsv(const std::vector<ValuationLine>& lines) {
    QByteArray csv =
        "Product,SKU,Variant,Quantity,Functional currency,Weighted unit cost,Value\r\n";
    for (const ValuationLine& line : lines) {
        csv += csvField(line.productName) + ',' + csvField(line.productSku) + ',' +
               csvField(line.variantSku) + ',' + csvField(quantityString(line.quantity)) + ',' +
               csvField(line.unitCost ? line.currency : "UNVALUED") + ',' +
               csvField(line.unitCost ? fixed2(*line.unitCost) : "") + ',' +
               csvField(fixed2(valueOf(line))) + "\r\n";
    }
    return csv;
}

// Falls back to the id if the workspace lists no such store, so the PDF's subtitle is not blank.
QString storeName(const Json& workspace, const QString& storeId) {
    for (const Json& store : workspace["stores"]) {
        if (stringOr(store, "id") == storeId)
            return stringOr(store, "name");
    }
    return storeId;
}

// A PDF of the valuation lines, drawn with Qt's PDF writer: a title, then the lines in a
// table over as many A4 landscape pages as they need.
QByteArray valuationPdf(const std::vector<ValuationLine>& lines, const QString& store) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Inventory valuation"));
    writer.setCreator(QStringLiteral("kiv-standin"));
    // Layout and resolution have to be set before the painter starts, as they fix the first page's
    // size and the units used for all drawing below.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    // One unit is 1/144 inch, or half a point: a row of 26 units is 13 points high and leaves room
    // for the 8.5 point text.
    writer.setResolution(144);
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    QFont body = painter.font();
    body.setPointSizeF(8.5);
    QFont bold = body;
    bold.setBold(true);
    QFont title = body;
    title.setPointSizeF(15);
    title.setBold(true);
    const int rowHeight = 26;
    // Column edges in parts of the page width, and whether the column's text sits right.
    const double edges[] = {0, 0.30, 0.46, 0.64, 0.72, 0.86, 1.0};
    const bool right[] = {false, false, false, true, true, true};
    const QStringList headers = {QStringLiteral("Product"),       QStringLiteral("SKU"),
                                 QStringLiteral("Variant"),       QStringLiteral("Quantity"),
                                 QStringLiteral("Weighted cost"), QStringLiteral("Value")};
    // Draws one row at y in the painter's current font, which also measures where text is cut off.
    // Expects six cells, one per pair of neighbouring edges.
    const auto drawRow = [&](int y, const QStringList& cells) {
        for (int c = 0; c < 6; ++c) {
            // Each cell is inset by 4 units on both sides. On a page 1000 units wide the first
            // column's text spans 4 to 296 and the second starts at 304, so neighbours never
            // touch.
            const QRect cell(int(page.width() * edges[c]) + 4, y,
                             int(page.width() * (edges[c + 1] - edges[c])) - 8, rowHeight);
            const QString text =
                painter.fontMetrics().elidedText(cells[c], Qt::ElideRight, cell.width());
            painter.drawText(cell, Qt::AlignVCenter | (right[c] ? Qt::AlignRight : Qt::AlignLeft),
                             text);
        }
    };
    int y = 0;
    // Advances the shared y past the heading and leaves the body font set, so rows can follow
    // directly on the first page and on later ones.
    const auto header = [&] {
        painter.setFont(bold);
        drawRow(y, headers);
        y += rowHeight;
        painter.drawLine(0, y, page.width(), y);
        painter.setFont(body);
    };
    painter.setFont(title);
    painter.drawText(QRect(0, y, page.width(), 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Inventory valuation"));
    y += 44;
    painter.setFont(body);
    painter.drawText(QRect(0, y, page.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     store + QStringLiteral(" \u2014 ") +
                         QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    y += rowHeight * 2;
    header();
    for (const ValuationLine& line : lines) {
        // Tests the row's bottom edge, not its top, so that no row is cut by the page end. The
        // heading is repeated on each new page.
        if (y + rowHeight > page.height()) {
            writer.newPage();
            y = 0;
            header();
        }
        // The code precedes both amounts. Unlike the CSV, an unvalued line prints a cost here too,
        // as UNVALUED 0.00.
        const QString code = QString::fromStdString(line.unitCost ? line.currency : "UNVALUED");
        drawRow(
            y,
            {QString::fromStdString(line.productName), QString::fromStdString(line.productSku),
             QString::fromStdString(line.variantSku),
             QString::fromStdString(quantityString(line.quantity)),
             code + QLatin1Char(' ') + QString::fromStdString(fixed2(line.unitCost.value_or(0.0))),
             code + QLatin1Char(' ') + QString::fromStdString(fixed2(valueOf(line)))});
        y += rowHeight;
    }
    // Ending the painter finishes the document in the buffer. It has to happen before bytes is
    // returned, or the copy would lack the end of the PDF.
    painter.end();
    return bytes;
}

// The store is checked before the format, so a caller without access gets the refusal even for a
// bad format.
StandInReply valuationExport(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const QString storeId = std::get<RequestScope>(s).storeId;
    const QString format = request.queryValue(QStringLiteral("format"));
    // UTC time to the second, used in the file name of either format.
    const QByteArray stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    if (format == QLatin1String("csv"))
        return StandInReply::bytes(valuationCsv(valuationOf(server, storeId)),
                                   "text/csv; charset=utf-8")
            .withHeader("Content-Disposition",
                        "attachment; filename=\"inventory-valuation-" + stamp + ".csv\"");
    if (format == QLatin1String("pdf")) {
        // Text needs the fonts of a GUI application; the executable and the widget tests run in
        // one.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return StandInReply::error(503, QStringLiteral("PDF_UNAVAILABLE"),
                                       QStringLiteral("PDF rendering is unavailable."));
        const QString store = storeName(stockWorkspace(server), storeId);
        return StandInReply::bytes(valuationPdf(valuationOf(server, storeId), store),
                                   "application/pdf")
            .withHeader("Content-Disposition",
                        "attachment; filename=\"inventory-valuation-" + stamp + ".pdf\"");
    }
    // The comparisons are case-sensitive, so "CSV" ends up here as well.
    return validationError(QStringLiteral("format must be csv or pdf."));
}

} // namespace

// Registers the handlers as they are; routeTo() adds no access check, which is why each of them
// calls scopeOf() itself.
void registerReportRoutes(StandInServer& server) {
    // The stock lists are seeded now: see stockWorkspace().
    stockWorkspace(server);
    routeTo(server, "GET", "/api/v1/kiv/reports/dashboard", dashboard);
    routeTo(server, "GET", "/api/v1/kiv/reports/inventory-valuation", valuation);
    routeTo(server, "GET", "/api/v1/kiv/reports/inventory-valuation/export", valuationExport);
}

} // namespace kiv::standin
