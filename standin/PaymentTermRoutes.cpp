/*
 * Lists, creates, changes and deletes the payment terms of a company, kept in the workspace JSON
 * under "payment_terms" as one array per company id. Each handler first resolves the company scope
 * and passes on its refusal, then works on the array that termsOf hands out by reference, so edits
 * there are edits of the server's state. Creation and change share the body check in termFrom and
 * the name check in nameTaken, and both checks pass before anything is written. Deletion also
 * reads the "procurement" data, so that a term in use stays. findPaymentTerm is a read-only lookup
 * in the same data.
 */
#include "standin/PaymentTermRoutes.h"

#include "standin/CompanyScope.h"
#include "standin/ProcurementSeed.h"
#include "standin/RequestScope.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"
#include "standin/WireFields.h"

#include <QUuid>

#include <algorithm>

namespace kiv::standin {

namespace {

// Returns a reference into the workspace, not a copy: push_back, update and erase on it change the
// stored terms. Missing or non-object data is replaced by the seed first, and a company the seed
// doesn't know starts with an empty array.
Json& termsOf(Json& workspace, const QString& companyId) {
    if (!workspace.contains("payment_terms") || !workspace["payment_terms"].is_object())
        workspace["payment_terms"] = paymentTermSeed();
    Json& byCompany = workspace["payment_terms"];
    const std::string company = companyId.toStdString();
    if (!byCompany.contains(company))
        byCompany[company] = Json::array();
    return byCompany[company];
}

// Reads a term from a creation or update body; the refusal when it breaks a rule.
std::variant<Json, StandInReply> termFrom(const std::optional<Json>& body) {
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    const auto code = filledTextField(*body, "code");
    const auto name = filledTextField(*body, "displayName");
    const auto dueDays = integerField(*body, "dueDays");
    if (!code || !name)
        return validationError(QStringLiteral("code and displayName are required."));
    // Both ends are accepted: 0 and 3650 pass, -1 and 3651 are refused. The discountDays check
    // below dereferences dueDays and relies on this return.
    if (!dueDays || *dueDays < 0 || *dueDays > 3650)
        return validationError(QStringLiteral("dueDays must be a whole number of days from 0."));
    // The term is built from known fields alone and carries no id, so an id in the body is ignored
    // and a PATCH can't change the stored one.
    Json term = Json::object();
    term["code"] = code->trimmed().toStdString();
    term["displayName"] = name->trimmed().toStdString();
    term["dueDays"] = *dueDays;

    // Absent and null mean the same and are stored as an explicit null. As PATCH merges the whole
    // result, leaving the field out there clears an earlier discount.
    const auto percent = body->find("discountPercent");
    if (percent == body->end() || percent->is_null()) {
        term["discountPercent"] = nullptr;
    } else {
        const auto value = decimalField(*body, "discountPercent");
        // The value must arrive as JSON text: "2.5" passes, the number 2.5 is refused although it
        // lies in the range.
        if (!percent->is_string() || !value || *value < 0 || *value > 100)
            return validationError(
                QStringLiteral("discountPercent must be decimal text from 0 to 100."));
        term["discountPercent"] = decimalWire(*value);
    }
    const auto days = body->find("discountDays");
    if (days == body->end() || days->is_null()) {
        term["discountDays"] = nullptr;
    } else {
        const auto value = integerField(*body, "discountDays");
        // The discount period can't outlast the due period: with dueDays 30, 30 is accepted and 31
        // refused; with dueDays 0, just 0 is left.
        if (!value || *value < 0 || *value > *dueDays)
            return validationError(
                QStringLiteral("discountDays must be a whole number up to dueDays."));
        term["discountDays"] = *value;
    }
    // The types are checked before value() reads the flags below, because value() throws when a
    // key is present with a type it can't convert. An explicit null is refused here, unlike in the
    // discount fields.
    for (const char* flag : {"isActive", "isSystemDefault"}) {
        const auto it = body->find(flag);
        if (it != body->end() && !it->is_boolean())
            return validationError(
                QStringLiteral("%1 must be true or false.").arg(QLatin1String(flag)));
    }
    term["isActive"] = body->value("isActive", true);
    term["isSystemDefault"] = body->value("isSystemDefault", false);
    const auto sortOrder = body->find("sortOrder");
    if (sortOrder != body->end() && !sortOrder->is_number_integer())
        return validationError(QStringLiteral("sortOrder must be a whole number."));
    term["sortOrder"] = body->value("sortOrder", 0);
    return term;
}

// Compares without regard to case, so "Net 30" and "NET 30" collide. The term with exceptId is
// passed over, which lets a change keep its own name or alter just its case.
bool nameTaken(const Json& terms, const std::string& name, const std::string& exceptId) {
    const QString wanted = QString::fromStdString(name);
    for (const Json& term : terms) {
        if (term.value("id", std::string()) != exceptId &&
            QString::fromStdString(term.value("displayName", std::string()))
                    .compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

StandInReply nameExists() {
    return StandInReply::error(409, QStringLiteral("PAYMENT_TERM_EXISTS"),
                               QStringLiteral("A payment term with this name exists already."));
}

StandInReply termNotFound() {
    return StandInReply::error(404, QStringLiteral("PAYMENT_TERM_NOT_FOUND"),
                               QStringLiteral("No such payment term."));
}

// Whether a supplier of the company defaults to the term or an order not yet closed uses it.
bool termInUse(const Json& workspace, const QString& companyId, const std::string& termId) {
    const auto procurement = workspace.find("procurement");
    if (procurement == workspace.end() || !procurement->contains(companyId.toStdString()))
        return false;
    const Json& company = procurement->at(companyId.toStdString());
    for (const Json& supplier : company.value("suppliers", Json::array())) {
        // The default is a null Json rather than a string, so an absent or null field compares
        // unequal to the id instead of throwing.
        if (supplier.value("defaultPaymentTermId", Json()) == termId)
            return true;
    }
    for (const Json& order : company.value("purchaseOrders", Json::array())) {
        const std::string status = order.value("status", std::string());
        // An order without a status reads as an empty one and therefore counts as open.
        if (order.value("paymentTermId", Json()) == termId && status != "received" &&
            status != "cancelled")
            return true;
    }
    return false;
}

} // namespace

// Never seeds, as the workspace is const: an unknown company or term gives null. An inactive term
// is found too. The pointer leads into the stored array, so don't keep it across an insertion or
// removal there.
const Json* findPaymentTerm(const Json& workspace, const QString& companyId,
                            const QString& termId) {
    const auto byCompany = workspace.find("payment_terms");
    if (byCompany == workspace.end() || !byCompany->contains(companyId.toStdString()))
        return nullptr;
    for (const Json& term : byCompany->at(companyId.toStdString())) {
        if (term.value("id", std::string()) == termId.toStdString())
            return &term;
    }
    return nullptr;
}

void registerPaymentTermRoutes(StandInServer& server) {
    StandInServer* srv = &server;
    Json& workspace = server.state().workspace();
    // Seeding at registration lets findPaymentTerm see the terms before the first request to these
    // routes.
    if (!workspace.contains("payment_terms"))
        workspace["payment_terms"] = paymentTermSeed();
    const QString path = QStringLiteral("/api/v1/kiv/settings/payment-terms");
    const QString onePath = path + QStringLiteral("/:id");

    server.route(QStringLiteral("GET"), path, [srv](const StandInRequest& request) {
        const auto scope = companyScopeOf(*srv, request);
        if (const auto* refusal = std::get_if<StandInReply>(&scope))
            return *refusal;
        // A copy is sorted, so the stored order stays as it is; the stable sort then keeps terms
        // with equal sortOrder in that order.
        Json terms = termsOf(srv->state().workspace(), std::get<CompanyScope>(scope).companyId);
        std::stable_sort(terms.begin(), terms.end(), [](const Json& a, const Json& b) {
            return a.value("sortOrder", 0) < b.value("sortOrder", 0);
        });
        return StandInReply::json(terms);
    });

    server.route(QStringLiteral("POST"), path, [srv](const StandInRequest& request) {
        const auto scope = companyScopeOf(*srv, request);
        if (const auto* refusal = std::get_if<StandInReply>(&scope))
            return *refusal;
        auto read = termFrom(request.json());
        if (const auto* refusal = std::get_if<StandInReply>(&read))
            return *refusal;
        Json term = std::get<Json>(read);
        Json& terms = termsOf(srv->state().workspace(), std::get<CompanyScope>(scope).companyId);
        if (nameTaken(terms, term["displayName"].get<std::string>(), std::string()))
            return nameExists();
        Json stored = Json::object();
        stored["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        stored.update(term);
        terms.push_back(stored);
        return StandInReply::json(stored, 201);
    });

    server.route(QStringLiteral("PATCH"), onePath, [srv](const StandInRequest& request) {
        const auto scope = companyScopeOf(*srv, request);
        if (const auto* refusal = std::get_if<StandInReply>(&scope))
            return *refusal;
        Json& terms = termsOf(srv->state().workspace(), std::get<CompanyScope>(scope).companyId);
        const std::string id = request.pathParam(QStringLiteral("id")).toStdString();
        auto found = std::find_if(terms.begin(), terms.end(), [&id](const Json& term) {
            return term.value("id", std::string()) == id;
        });
        // An unknown id is answered before the body is read, so it gives 404 even with an invalid
        // body.
        if (found == terms.end())
            return termNotFound();
        auto read = termFrom(request.json());
        if (const auto* refusal = std::get_if<StandInReply>(&read))
            return *refusal;
        const Json& term = std::get<Json>(read);
        if (nameTaken(terms, term.at("displayName").get<std::string>(), id))
            return nameExists();
        // Overwrites every field termFrom sets, defaults for omitted ones included, and keeps the
        // id.
        found->update(term);
        return StandInReply::json(*found);
    });

    server.route(QStringLiteral("DELETE"), onePath, [srv](const StandInRequest& request) {
        const auto scope = companyScopeOf(*srv, request);
        if (const auto* refusal = std::get_if<StandInReply>(&scope))
            return *refusal;
        const QString companyId = std::get<CompanyScope>(scope).companyId;
        Json& workspace = srv->state().workspace();
        Json& terms = termsOf(workspace, companyId);
        const std::string id = request.pathParam(QStringLiteral("id")).toStdString();
        auto found = std::find_if(terms.begin(), terms.end(), [&id](const Json& term) {
            return term.value("id", std::string()) == id;
        });
        if (found == terms.end())
            return termNotFound();
        // Checked while the term is still stored; termInUse takes the workspace as const, so found
        // stays valid for the erase.
        if (termInUse(workspace, companyId, id))
            return StandInReply::error(
                409, QStringLiteral("PAYMENT_TERM_IN_USE"),
                QStringLiteral("The payment term is a supplier's default or used by an open "
                               "purchase order."));
        terms.erase(found);
        return StandInReply::noContent();
    });
}

} // namespace kiv::standin
