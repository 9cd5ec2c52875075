/*
 * Serves the list, create, change and archive requests for a company's brands from the workspace,
 * and seeds that list when the workspace has none. Each handler first runs companyRefusal(), which
 * yields either the refusal to answer with or the company id that limits what the handler may see.
 * Creates and changes then go through applyWrite(), which checks a merged copy before the entry
 * itself changes, and brands are answered through shown(), which leaves out the owning company.
 * The handlers fetch the list anew through brands() on each request, so they hold no reference
 * into the workspace between requests.
 */
#include "standin/BrandRoutes.h"

#include "standin/DemoSeed.h"
#include "standin/RequestScope.h"
#include "standin/SessionRoutes.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"

#include <QString>

#include <optional>

namespace kiv::standin {

namespace {

// Keys a brand write may set, besides "code".
const char* const kBrandTextKeys[] = {"name",   "description", "origin",
                                      "vendor", "website",     "warranty_notes"};

// The arguments are positional and nearly all plain text, so a swapped pair still compiles; keep
// to the order of the rows in demoBrands(). The keys are the same ones the POST handler gives a
// new brand, so seeded and created entries have the same fields.
Json brand(const char* id, const char* company, const char* code, const char* name,
           const char* description, const char* origin, int products, const char* vendor,
           const char* website, const char* warranty, const char* status) {
    return Json{{"id", id},
                {"company_id", company},
                {"code", code},
                {"name", name},
                {"description", description},
                {"origin", origin},
                {"product_count", products},
                {"vendor", vendor},
                {"website", website},
                {"warranty_notes", warranty},
                {"status", status}};
}

// The ids end in a running number, 1 to 8, which newBrandId() continues from the length of the
// list. A row added here needs the next number, or the first created brand would repeat an id.
Json demoBrands() {
    return Json::array({
        brand("e7000000-0000-4000-8000-000000000001", kRetailCompanyId, "VOLTEDGE", "VoltEdge",
              "Chargers, cables and power banks.", "Taiwan", 18, "Pacific Components Ltd.",
              "https://voltedge.example", "12 months against manufacturing faults.", "active"),
        brand("e7000000-0000-4000-8000-000000000002", kRetailCompanyId, "CLICKWELL", "Clickwell",
              "Keyboards, mice and desk accessories.", "Germany", 11, "Northwind Supplies",
              "https://clickwell.example", "24 months, return to vendor.", "active"),
        brand("e7000000-0000-4000-8000-000000000003", kRetailCompanyId, "PAPERMILL-CO",
              "Papermill & Co.", "Office paper and notebooks.", "Portugal", 7, "Northwind Supplies",
              "", "", "active"),
        brand("e7000000-0000-4000-8000-000000000004", kRetailCompanyId, "BRIGHTLINE", "Brightline",
              "Desk and task lighting.", "China", 0, "Pacific Components Ltd.", "", "6 months.",
              "archived"),
        brand("e7000000-0000-4000-8000-000000000005", kWholesaleCompanyId, "HARBOUR-FOODS",
              "Harbour Foods", "Dry goods in catering packs.", "Netherlands", 23,
              "Harbour Wholesale BV", "https://harbourfoods.example", "", "active"),
        brand("e7000000-0000-4000-8000-000000000006", kWholesaleCompanyId, "NORDPAK", "Nordpak",
              "Packaging and shipping materials.", "Sweden", 9, "Nordpak AB", "", "", "active"),
        brand("e7000000-0000-4000-8000-000000000007", kWholesaleCompanyId, "TESSEL", "Tessel",
              "Audio, computer and phone accessories in trade packs.", "Denmark", 64,
              "Tailspin Distribution", "https://tessel.example", "24 months, return to vendor.",
              "active"),
        brand("e7000000-0000-4000-8000-000000000008", kWholesaleCompanyId, "DESKWISE", "Deskwise",
              "Stationery and office furniture for resellers.", "Poland", 52, "Wingtip Wholesale",
              "", "12 months.", "active"),
    });
}

// Seeds when the key is absent or holds something other than an array; an array that is there,
// even an empty one, is kept. The result refers into the workspace, so a write through it is what
// later requests read.
Json& brands(StandInServer& server) {
    Json& workspace = server.state().workspace();
    // contains() comes first because indexing a missing key of a mutable Json would insert a null
    // under it.
    if (!workspace.contains("brands") || !workspace["brands"].is_array())
        workspace["brands"] = demoBrands();
    return workspace["brands"];
}

// The company the account may work in: a company of the tenant with a store the user holds
// any permission for.
bool mayWorkIn(const Json& workspace, const QString& userId, const std::string& companyId) {
    const std::string user = userId.toStdString();
    for (const Json& account : workspace.value("users", Json::array())) {
        if (textOf(account, "id") != user)
            continue;
        // A grant names just a store, so the company is reached through the store list: grant,
        // then store, then that store's "company_id". An unknown user, a user without grants and a
        // grant whose store is not listed all end in false.
        for (const Json& grant : account.value("store_permissions", Json::array())) {
            const std::string storeId = textOf(grant, "store_id");
            for (const Json& store : workspace.value("stores", Json::array())) {
                if (textOf(store, "id") == storeId && textOf(store, "company_id") == companyId)
                    return true;
            }
        }
    }
    return false;
}

// The caller's company, or the refusal to answer with.
std::optional<StandInReply> companyRefusal(StandInServer& server, const StandInRequest& request,
                                           std::string* companyId) {
    // The session is checked before the company because the company check needs the session's user
    // id; the pointer is read only once sessionRefusal() has let the request pass.
    const StandInSessions::Session* session = nullptr;
    if (auto refused = sessionRefusal(server, request, &session))
        return refused;
    *companyId = request.header("X-Company-Id").toStdString();
    // An empty company id gets the same answer as a company in which the user has no store, and it
    // is refused before any list is searched.
    if (companyId->empty() || !mayWorkIn(server.state().workspace(), session->userId, *companyId))
        return StandInReply::error(403, QStringLiteral("COMPANY_ACCESS_DENIED"),
                                   QStringLiteral("You have no access to this company."));
    // From here on the caller may rely on *companyId.
    return std::nullopt;
}

// Works on a copy, since erasing the key from the stored entry would leave the brand without an
// owner and findBrand() could no longer match it.
Json shown(const Json& entry) {
    Json copy = entry;
    copy.erase("company_id");
    return copy;
}

// Both ids must match, so a brand of another company looks the same as one that does not exist and
// ends in the 404. The pointer leads into the list and holds only until the list grows.
Json* findBrand(Json& list, const std::string& companyId, const std::string& id) {
    for (Json& entry : list) {
        if (textOf(entry, "company_id") == companyId && textOf(entry, "id") == id)
            return &entry;
    }
    return nullptr;
}

// Archived brands still count, so their codes stay taken. With the seeded rows "voltedge" clashes
// with "VOLTEDGE" in the retail company but is free in the wholesale one. exceptId lets a brand
// keep its own code when it is changed.
bool brandCodeTaken(const Json& list, const std::string& companyId, const QString& code,
                    const std::string& exceptId) {
    for (const Json& entry : list) {
        if (textOf(entry, "company_id") == companyId && textOf(entry, "id") != exceptId &&
            QString::fromStdString(textOf(entry, "code")).compare(code, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Copies the given keys of body into entry, checking them as the service does; the refusal
// when one is wrong (entry is then unchanged).
std::optional<StandInReply> applyWrite(const Json& list, const std::string& companyId,
                                       const Json& body, Json& entry) {
    // The changes are gathered in a copy so that a write takes effect as a whole: a body with a
    // good "name" and the status "gone" is refused and the old name stays.
    Json next = entry;
    // Keys outside this list, "code" and "status" are ignored, so a body cannot move a brand to
    // another company or alter its id or product count.
    for (const char* key : kBrandTextKeys) {
        if (!body.contains(key))
            continue;
        if (!body[key].is_string() && !body[key].is_null())
            return validationError(QStringLiteral("%1 must be text.").arg(QLatin1String(key)));
        // A null clears the field: {"vendor": null} stores an empty text. For "name" the same null
        // leads to the refusal further down.
        next[key] = body[key].is_null() ? std::string() : body[key].get<std::string>();
    }
    if (body.contains("code")) {
        // Unlike the texts above, a null code is refused here, because a brand cannot be without
        // one.
        if (!body["code"].is_string())
            return validationError(QStringLiteral("code must be text."));
        next["code"] = body["code"];
    }
    if (body.contains("status")) {
        const std::string status = textOf(body, "status");
        if (status != "active" && status != "archived")
            return validationError(QStringLiteral("status must be active or archived."));
        next["status"] = status;
    }
    // The merged result is checked, not the body. A PATCH may therefore leave out code and name
    // and keep the stored ones, while a POST starts from empty ones and has to send both.
    const QString code = QString::fromStdString(textOf(next, "code")).trimmed();
    if (code.isEmpty())
        return validationError(QStringLiteral("A brand needs a code."));
    if (QString::fromStdString(textOf(next, "name")).trimmed().isEmpty())
        return validationError(QStringLiteral("A brand needs a name."));
    // The entry's own id is the exception. For a new brand that id is not in the list yet, so it
    // excludes nothing.
    if (brandCodeTaken(list, companyId, code, textOf(entry, "id")))
        return StandInReply::error(
            409, QStringLiteral("BRAND_CODE_EXISTS"),
            QStringLiteral("A brand with the code %1 already exists.").arg(code));
    // The one assignment to entry, reached after all checks have passed.
    entry = std::move(next);
    return std::nullopt;
}

StandInReply brandNotFound() {
    return StandInReply::error(404, QStringLiteral("BRAND_NOT_FOUND"),
                               QStringLiteral("No such brand."));
}

// Counts on the list never shrinking: the DELETE handler keeps the row, so length plus one is a
// number not yet given out. With the eight seeded brands the next id ends in "000000000009". Code
// that removed a row would make ids repeat.
std::string newBrandId(const Json& list) {
    return QStringLiteral("e7000000-0000-4000-8000-%1")
        .arg(list.size() + 1, 12, 10, QLatin1Char('0'))
        .toStdString();
}

} // namespace

void registerBrandRoutes(StandInServer& server) {
    // The handlers keep this pointer, so the server has to outlive its routes.
    StandInServer* srv = &server;
    // Called for its effect: the workspace holds the seeded brands before the first request comes
    // in.
    brands(server);
    const QString collection = QStringLiteral("/api/v1/kiv/catalog/brands");
    const QString one = QStringLiteral("/api/v1/kiv/catalog/brands/:id");

    server.route(QStringLiteral("GET"), collection, [srv](const StandInRequest& request) {
        std::string companyId;
        if (auto refused = companyRefusal(*srv, request, &companyId))
            return *refused;
        // Brands come in stored order, so newly created ones are last.
        Json out = Json::array();
        for (const Json& entry : brands(*srv)) {
            if (textOf(entry, "company_id") == companyId)
                out.push_back(shown(entry));
        }
        return StandInReply::json(out);
    });

    server.route(QStringLiteral("POST"), collection, [srv](const StandInRequest& request) {
        std::string companyId;
        if (auto refused = companyRefusal(*srv, request, &companyId))
            return *refused;
        const std::optional<Json> body = request.json();
        if (!body || !body->is_object())
            return validationError(QStringLiteral("The body must be a JSON object."));
        Json& list = brands(*srv);
        // Starts with a value for each field, so a body with just a code and a name still yields a
        // complete brand. The status "active" is a default that the body may override; the count
        // of 0 is not.
        Json entry = {{"id", newBrandId(list)},
                      {"company_id", companyId},
                      {"code", ""},
                      {"name", ""},
                      {"description", ""},
                      {"origin", ""},
                      {"product_count", 0},
                      {"vendor", ""},
                      {"website", ""},
                      {"warranty_notes", ""},
                      {"status", "active"}};
        // The entry is not in the list yet, so a refused create leaves nothing behind.
        if (auto refused = applyWrite(list, companyId, *body, entry))
            return *refused;
        list.push_back(entry);
        return StandInReply::json(shown(entry), 201);
    });

    server.route(QStringLiteral("PATCH"), one, [srv](const StandInRequest& request) {
        std::string companyId;
        if (auto refused = companyRefusal(*srv, request, &companyId))
            return *refused;
        Json& list = brands(*srv);
        // The brand is looked up before the body is read, so an unknown id answers 404 even when
        // the body is unusable.
        Json* entry =
            findBrand(list, companyId, request.pathParam(QStringLiteral("id")).toStdString());
        if (!entry)
            return brandNotFound();
        const std::optional<Json> body = request.json();
        if (!body || !body->is_object())
            return validationError(QStringLiteral("The body must be a JSON object."));
        // *entry lies inside the list that is passed along for the code check. That works because
        // applyWrite() only reads the list and never grows it, so the pointer stays good for the
        // answer below.
        if (auto refused = applyWrite(list, companyId, *body, *entry))
            return *refused;
        return StandInReply::json(shown(*entry));
    });

    server.route(QStringLiteral("DELETE"), one, [srv](const StandInRequest& request) {
        std::string companyId;
        if (auto refused = companyRefusal(*srv, request, &companyId))
            return *refused;
        // A brand already archived is found as well, so repeating the request answers 204 again.
        Json* entry = findBrand(brands(*srv), companyId,
                                request.pathParam(QStringLiteral("id")).toStdString());
        if (!entry)
            return brandNotFound();
        (*entry)["status"] = "archived";
        return StandInReply::noContent();
    });
}

} // namespace kiv::standin
