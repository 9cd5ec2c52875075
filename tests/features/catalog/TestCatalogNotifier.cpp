#include "CatalogTestSupport.h"

#include "core/api/ApiException.h"
#include "core/config/AppConfig.h"
#include "core/utils/Ids.h"

#include <QSignalSpy>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

// The two categories of the small catalog, usable as the category of a product or the parent of a
// new category.
const QString officeId = QStringLiteral("10000000-0000-4000-8000-000000000003");
const QString electronicsId = QStringLiteral("10000000-0000-4000-8000-000000000001");
// The order after a load: the current products as the service lists them, then the deleted one.
const QStringList smallSkus{"LMP-DESK", "MUG-1", "PEN-1", "OLD-1"};
// What one complete load looks like in the notation of requestsOf(). The two product lists differ
// in their query, which that notation leaves out.
const QString loadLines = QStringLiteral("GET products|GET products|GET categories");

// A product made in the client, under a temporary id.
Product newProduct(const QString& sku) {
    // Not shaped like a UUID, so a test can tell whether the service's own id has taken its place.
    return Product{.id = QStringLiteral("prod-1767225600000"),
                   .name = QStringLiteral("Travel Mug"),
                   .sku = sku,
                   .primaryCategoryId = officeId,
                   .categoryIds = {officeId},
                   .price = 14.5,
                   .cost = 6,
                   .attributes = {{QStringLiteral("Status"), QStringLiteral("Active")}}};
}

// The path serves as the id too, so attachments with different paths can be told apart.
ProductMediaAttachment localImage(const QString& path) {
    return ProductMediaAttachment{.id = path,
                                  .fileName = ProductMediaAttachment::fileNameOf(path),
                                  .path = path,
                                  .mimeType = QStringLiteral("image/png"),
                                  .sizeBytes = 1024};
}

// The requests since the last clear, shortened to "METHOD last-segment" and joined by "|".
QString requestsOf(const StandInFixture& f) {
    QStringList lines;
    for (const StandInRequest& request : f.server.requests()) {
        // For "/api/v1/companies/<id>/currencies" this gives "currencies".
        QString what = request.path.section(QLatin1Char('/'), -1);
        // Below productsPath the last segment could be an id, or part of one that contains a
        // slash, so it is replaced by a fixed word: changing one product reads "PATCH product".
        if (request.path.startsWith(productsPath + QLatin1Char('/')))
            what = request.path.endsWith(QLatin1String("/restore")) ? QStringLiteral("restore")
                                                                    : QStringLiteral("product");
        lines.append(request.method + QLatin1Char(' ') + what);
    }
    return lines.join(QLatin1Char('|'));
}

// Compares the SKU exactly, including case. The pointer leads into the given state and is good
// while that state is unchanged; null when nothing matches.
const Product* findSku(const CatalogState& state, const QString& sku) {
    for (const Product& product : state.products) {
        if (product.sku == sku)
            return &product;
    }
    return nullptr;
}

// Signs in to Central Store with the small catalog and waits for the first load.
bool startLoaded(StandInFixture& f) {
    // Reports failure by its result, because QVERIFY would merely leave this helper; the caller's
    // QVERIFY can then stop the test.
    if (!f.started)
        return false;
    // The order counts: catalog first, then session, then the first touch of the notifier, which
    // loads what is there at that moment.
    useSmallCatalog(f);
    signInTo(f);
    catalogOf(f);
    // Three current products and one deleted. The size is checked as well because a failed load
    // also ends the waiting.
    const bool loaded = waitForLoad(f) && catalogStateOf(f).products.size() == 4;
    // Drops the requests of the sign-in and the first load, so the tests can compare the complete
    // record from here on.
    f.server.clearRequests();
    return loaded;
}

// Turns a failure into a text that fits a table column. The prefix "state: " marks a refusal made
// in the client, a transport failure gives the message a user would see, and other standard
// exceptions are lumped together, so tests do not depend on the wording of the reader.
QString messageOf(const std::exception_ptr& error) {
    try {
        // Must not be null; callers pass the current exception from inside a catch block.
        std::rethrow_exception(error);
    } catch (const TransportFailure& failure) {
        return ApiException::fromHttpError(failure).message;
    } catch (const StateError& e) {
        return QStringLiteral("state: ") + e.message();
    } catch (const std::exception&) {
        return QStringLiteral("unreadable");
    }
    return QString();
}

// "true", "false" or the message of the failure the call ended with.
QString outcomeOf(QCoro::Task<bool>&& task) {
    try {
        // Has to run inside the try, because the task's failure comes out here and not where the
        // call was started.
        return runToEnd(std::move(task)) ? QStringLiteral("true") : QStringLiteral("false");
    } catch (...) {
        return messageOf(std::current_exception());
    }
}

// Each value makes one of the load's requests fail in its own way, so the tests also cover a load
// in which the other answers are good.
enum class LoadFault {
    MessageInBody,
    NumberMessage,
    ErrorBodyOnly,
    TextBody,
    MalformedJson,
    Dropped,
    SessionRefused,
    NotAList,
    RefusedRecord,
    HugeAnswer,
    Trickle,
};

// Each value breaks a different step of adding a product: the session before anything is sent, the
// question for the currency, or the creation itself.
enum class AddSetup {
    None,
    NoCompany,
    NoCurrency,
    CurrencyRefused,
    ServiceConflict,
    PostRefused,
    PostDropped,
    AnswerNotAnObject,
};

} // namespace

// Needed for both enums to be columns of a data table; must stand at global scope.
Q_DECLARE_METATYPE(LoadFault)
Q_DECLARE_METATYPE(AddSetup)

class TestCatalogNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutAStoreNothingIsSent_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in, no store yet") << true;
    }
    void withoutAStoreNothingIsSent() {
        QFETCH(bool, signedIn);
        StandInFixture f;
        QVERIFY(f.started);
        // Empty ids leave the session without a company and store chosen by the test.
        if (signedIn)
            signInTo(f, QString(), QString());
        // Signing in sends requests of its own, which would spoil the check that nothing was sent.
        f.server.clearRequests();
        runToEnd(catalogOf(f).refresh());
        // Even an explicit refresh leaves the default state: no lists, no error and not loading.
        QCOMPARE(catalogStateOf(f), CatalogState{});
        QVERIFY(f.server.requests().isEmpty());
    }

    void loadsCurrentThenDeletedProductsAndCategories() {
        StandInFixture f;
        QVERIFY(f.started);
        useSmallCatalog(f);
        signInTo(f);
        f.server.clearRequests();
        catalogOf(f);
        // The flag is up as soon as the notifier exists, before an answer can have arrived.
        QVERIFY(catalogStateOf(f).isLoading);
        QVERIFY(waitForLoad(f));

        const CatalogState& state = catalogStateOf(f);
        QCOMPARE(skusOf(state.products), smallSkus);
        QStringList statuses;
        for (const Product& product : state.products)
            statuses.append(product.attributes.value(QStringLiteral("Status")));
        // The service's status comes back as the "Status" attribute with a capital letter:
        // "archived" becomes "Archived".
        QCOMPARE(statuses, (QStringList{"Active", "Active", "Archived", "Deleted"}));
        QCOMPARE(state.products.last().attributes.value(QStringLiteral("Deleted By")),
                 QStringLiteral("Demo User"));
        QCOMPARE(state.categories.size(), 2);
        QCOMPARE(state.categories.first().name, QStringLiteral("Electronics"));
        QVERIFY(!state.loadError);

        QStringList asked;
        for (const StandInRequest& request : f.server.requests()) {
            asked.append(request.method + QLatin1Char(' ') + request.path + QLatin1Char('?') +
                         request.query.toString());
            QCOMPARE(request.header("X-Store-Id"), centralStore.toUtf8());
            QCOMPARE(request.header("X-Company-Id"), centralCompany.toUtf8());
        }
        // Sorted, so the check does not depend on which of the three arrives first. After sorting,
        // categories come before products and the shorter query before the longer one.
        asked.sort();
        QCOMPARE(asked,
                 (QStringList{"GET " + categoriesPath + "?", "GET " + productsPath + "?limit=100",
                              "GET " + productsPath + "?limit=100&status=deleted"}));
    }

    void theThreeRequestsRunTogether() {
        StandInFixture f;
        QVERIFY(startLoaded(f));
        // Each answer is held back; one after the other, the third would wait for two of them.
        const StandInFault held = StandInFault::delay(3000);
        // A fault is used up by one answer, so the two product lists need it twice.
        f.server.addFault(QStringLiteral("GET"), productsPath, held.times(2));
        f.server.addFault(QStringLiteral("GET"), categoriesPath, held);
        auto loading = catalogOf(f).refresh();
        // All three must be recorded within 2500 ms, while no answer leaves before 3000 ms; sent
        // in turn, just one would be there by then.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests().size(), 3, 2500);
        QVERIFY(catalogStateOf(f).isLoading);
        runToEnd(std::move(loading));
        QVERIFY(!catalogStateOf(f).isLoading);
        QCOMPARE(skusOf(catalogStateOf(f).products), smallSkus);
    }

    void demoCatalogLoadsInFull() {
        StandInFixture f;
        QVERIFY(f.started);
        signInTo(f);
        catalogOf(f);
        QVERIFY(waitForLoad(f));
        const CatalogState& state = catalogStateOf(f);
        QVERIFY(!state.loadError);
        // 100 current products at most, then the deleted ones.
        int deleted = 0;
        for (const Product& product : state.products) {
            const bool isDeleted =
                product.attributes.value(QStringLiteral("Status")) == QLatin1String("Deleted");
            // Holds in both directions: no deleted product among the first 100 and no current one
            // after them.
            QCOMPARE(isDeleted, state.products.indexOf(product) >= 100);
            deleted += isDeleted ? 1 : 0;
        }
        QVERIFY(deleted > 0);
        // Exactly the limit of 100 that the request asks for, so the demo catalog has at least
        // that many current products.
        QCOMPARE(state.products.size() - deleted, 100);
        QVERIFY(state.categories.size() >= 10);
    }

    void followsTheSessionsStore() {
        StandInFixture f;
        QVERIFY(startLoaded(f));
        const ApiSession session = *f.container.read(apiSessionProvider);

        // The same store again (a new offline authorization) loads nothing.
        apiSessionProvider.set(f.container,
                               session.copyWith({.offlineAuthorization = QStringLiteral("g")}));
        // The check follows directly on the change: a load would have raised the flag at once.
        QVERIFY(!catalogStateOf(f).isLoading);
        // Signing out drops the lists of the session that ended, and loads nothing.
        apiSessionProvider.set(f.container, std::nullopt);
        QVERIFY(!catalogStateOf(f).isLoading);
        QCOMPARE(skusOf(catalogStateOf(f).products), QStringList());
        QVERIFY(catalogStateOf(f).categories.isEmpty());
        // Leaves time for a request that starts late. The record has been empty since
        // startLoaded(), so it covers both session changes above.
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());

        // Another store loads its own catalog.
        signInTo(f, northCompany, northStore);
        QVERIFY(catalogStateOf(f).isLoading);
        QVERIFY(waitForLoad(f));
        QVERIFY(!catalogStateOf(f).products.isEmpty());
        // The small catalog was set up for Central Store only, so its lamp must not turn up here.
        QVERIFY(!findSku(catalogStateOf(f), QStringLiteral("LMP-DESK")));
        QCOMPARE(f.server.requests().last().header("X-Store-Id"), northStore.toUtf8());
    }

    void anAnswerForTheStoreLeftBehindIsDropped_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("late list") << false;
        QTest::newRow("late failure") << true;
    }
    void anAnswerForTheStoreLeftBehindIsDropped() {
        QFETCH(bool, fails);
        StandInFixture f;
        QVERIFY(f.started);
        useSmallCatalog(f);
        signInTo(f);
        f.server.clearRequests();
        // Central's current products arrive late, after the switch to North.
        f.server.addFault(
            QStringLiteral("GET"), productsPath,
            fails ? StandInFault::status(500, {{"message", "Central is down."}}).after(600)
                  : StandInFault::delay(600));
        // Collects every list that listeners are told of. The final state alone would not reveal a
        // Central list that was shown briefly and then replaced.
        QList<QStringList> seen;
        QObject watcher;
        f.container.listen(catalogProvider, &watcher,
                           [&] { seen.append(skusOf(catalogStateOf(f).products)); });
        // Sends Central's requests first, so the single fault above falls to Central and not to
        // North.
        catalogOf(f);
        switchStore(f, northCompany, northStore);
        QVERIFY(waitForLoad(f));
        // A copy, to compare with the state after the late answer.
        const QList<Product> north = catalogStateOf(f).products;
        QVERIFY(!north.isEmpty());
        // Let the late answer arrive and be dropped.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests().size(), 6, 3000);
        // The six requests are three for each store. Waiting 800 ms outlasts the 600 ms for which
        // Central's answer is held.
        QTest::qWait(800);
        QCOMPARE(catalogStateOf(f).products, north);
        QVERIFY(!catalogStateOf(f).isLoading);
        QVERIFY(!catalogStateOf(f).loadError);
        for (const QStringList& skus : seen)
            QVERIFY2(!skus.contains(QStringLiteral("LMP-DESK")), qPrintable(skus.join(',')));
    }

    void signingOutDuringALoadEndsIt() {
        StandInFixture f;
        QVERIFY(startLoaded(f));
        // Keeps the load open for 300 ms, so the session ends while one answer is still due.
        f.server.addFault(QStringLiteral("GET"), categoriesPath, StandInFault::delay(300));
        auto loading = catalogOf(f).refresh();
        apiSessionProvider.set(f.container, std::nullopt);
        // The load that was overtaken still ends, and without an exception, so a caller waiting
        // for it is not left hanging.
        runToEnd(std::move(loading));
        // Neither the lists of the ended session nor its late answer are kept.
        QVERIFY(!catalogStateOf(f).isLoading);
        QVERIFY(!catalogStateOf(f).loadError);
        QCOMPARE(skusOf(catalogStateOf(f).products), QStringList());
    }

    void failedLoadKeepsTheLists_data() {
        QTest::addColumn<LoadFault>("fault");
        QTest::addColumn<QString>("message");
        const QString fallback = CatalogNotifier::loadFailedMessage;
        const QString unreadable = CatalogNotifier::unreadableAnswerMessage;
        QTest::newRow("message in the body")
            << LoadFault::MessageInBody << "Catalog is read-only during the stocktake.";
        // A message that is not a text is still used, written out as "42".
        QTest::newRow("message as a number") << LoadFault::NumberMessage << "42";
        // For a load the message counts only at the top level of the body. A failed write, by
        // contrast, does show the one inside "error", as the rows of addProduct_data expect.
        QTest::newRow("message only inside error") << LoadFault::ErrorBodyOnly << fallback;
        QTest::newRow("plain text body") << LoadFault::TextBody << fallback;
        QTest::newRow("malformed json") << LoadFault::MalformedJson << fallback;
        QTest::newRow("no answer") << LoadFault::Dropped << fallback;
        // The refusal ends the session: what was loaded for it goes, no message stays.
        QTest::newRow("session refused") << LoadFault::SessionRefused << QString();
        // A readable answer of the wrong shape gets a message of its own, different from that for
        // a failed request.
        QTest::newRow("answer not a list") << LoadFault::NotAList << unreadable;
        QTest::newRow("a product the reader refuses") << LoadFault::RefusedRecord << unreadable;
        QTest::newRow("an answer of 1 GB") << LoadFault::HugeAnswer << fallback;
        QTest::newRow("an answer that trickles on") << LoadFault::Trickle << fallback;
    }
    void failedLoadKeepsTheLists() {
        QFETCH(LoadFault, fault);
        QFETCH(QString, message);
        StandInFixture f(std::chrono::seconds(10), std::chrono::seconds(3));
        QVERIFY(startLoaded(f));
        // A copy, because the refresh below replaces the state.
        const CatalogState before = catalogStateOf(f);
        auto& server = f.server;
        const QString get = QStringLiteral("GET");
        switch (fault) {
        case LoadFault::MessageInBody:
            server.addFault(get, productsPath,
                            StandInFault::status(
                                503, {{"message", "Catalog is read-only during the stocktake."}}));
            break;
        case LoadFault::NumberMessage:
            server.addFault(get, categoriesPath, StandInFault::status(500, {{"message", 42}}));
            break;
        case LoadFault::ErrorBodyOnly:
            server.addFault(get, productsPath,
                            StandInFault::status(500, standin::errorBody("INTERNAL", "Boom.")));
            break;
        case LoadFault::TextBody:
            server.addFault(get, categoriesPath,
                            StandInFault::status(502, "Bad gateway", "text/plain"));
            break;
        case LoadFault::MalformedJson:
            server.addFault(get, categoriesPath, StandInFault::malformedJson());
            break;
        case LoadFault::Dropped:
            // Persistent, so that another attempt is dropped too and the load really ends without
            // an answer.
            server.addFault(get, productsPath, StandInFault::drop().persistent());
            break;
        case LoadFault::SessionRefused:
            // The 401 does more than fail the load: it ends the session, which is why this case is
            // checked separately below.
            server.addFault(get, categoriesPath,
                            StandInFault::status(401, standin::errorBody("UNAUTHORIZED", "No.")));
            break;
        case LoadFault::NotAList:
            // The list sits inside an object, which the notifier does not unpack.
            server.route(get, categoriesPath, [](const StandInRequest&) {
                return StandInReply::json({{"data", standin::Json::array()}});
            });
            break;
        case LoadFault::HugeAnswer:
            // 1LL << 30 is 1,073,741,824 bytes, the 1 GB of the row's name.
            server.addFault(get, productsPath, StandInFault::hugeAnswer(1LL << 30));
            break;
        case LoadFault::Trickle:
            server.addFault(get, categoriesPath, StandInFault::trickle(64, 500));
            break;
        case LoadFault::RefusedRecord:
            // Added to the store's otherwise good products: category_ids is a text where a list
            // belongs, and this one record makes the whole load fail.
            standin::storeCatalog(server, centralStore)["products"].push_back(
                {{"id", "bad"}, {"sku", "BAD-1"}, {"status", "active"}, {"category_ids", "x"}});
            break;
        }
        // Does not throw even when the load fails; the outcome is read from the state.
        runToEnd(catalogOf(f).refresh());
        const CatalogState& after = catalogStateOf(f);
        QVERIFY(!after.isLoading);
        QCOMPARE(f.container.read(apiSessionProvider).has_value(),
                 fault != LoadFault::SessionRefused);
        // Without a session there is nothing to show the lists for, so they are emptied, and no
        // error is left over from the load.
        if (fault == LoadFault::SessionRefused) {
            QVERIFY(!after.loadError);
            QVERIFY(after.products.isEmpty());
            QVERIFY(after.categories.isEmpty());
            return;
        }
        QCOMPARE(after.loadError, std::optional<QString>(message));
        // Both lists stay as they were although only one of the requests failed; good answers from
        // the same load are not taken over by themselves.
        QCOMPARE(after.products, before.products);
        QCOMPARE(after.categories, before.categories);
    }

    void nextLoadClearsTheError() {
        StandInFixture f;
        QVERIFY(startLoaded(f));
        // Good for one answer, so the load after the failed one succeeds.
        f.server.addFault(QStringLiteral("GET"), categoriesPath, StandInFault::malformedJson());
        runToEnd(catalogOf(f).refresh());
        QVERIFY(catalogStateOf(f).loadError);
        // The task is thrown away, but the load carries on; waitForLoad below sees it finish.
        catalogOf(f).refresh(); // started without waiting: sets loading and clears the error
        QVERIFY(catalogStateOf(f).isLoading);
        QVERIFY(!catalogStateOf(f).loadError);
        QVERIFY(waitForLoad(f));
        QVERIFY(!catalogStateOf(f).loadError);
    }

    void emptyAnswersAreEmptyLists() {
        StandInFixture f;
        QVERIFY(startLoaded(f));
        // A 200 with no body counts as an empty list and not as an unreadable answer, so the two
        // categories from before are gone.
        f.server.route(QStringLiteral("GET"), categoriesPath,
                       [](const StandInRequest&) { return StandInReply::noContent(200); });
        runToEnd(catalogOf(f).refresh());
        QVERIFY(!catalogStateOf(f).loadError);
        QVERIFY(catalogStateOf(f).categories.isEmpty());
        QCOMPARE(skusOf(catalogStateOf(f).products), smallSkus);
    }

    // The outcome column holds "true", "false" or the message of the failure. False means that the
    // client itself found the SKU taken, so those rows expect no request.
    void addProduct_data() {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<AddSetup>("setup");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<bool>("kept"); // a row with the SKU stays in the list

        // The currency is asked for first because the new product is sent with it. No load
        // follows; the answer replaces the temporary row.
        QTest::newRow("created") << "MUG-TRAVEL" << AddSetup::None << "true"
                                 << "GET currencies|POST products" << true;
        // Blanks around the SKU and its case do not matter: " mug-1 " is the same as MUG-1.
        QTest::newRow("sku of another product, other case and blanks")
            << " mug-1 " << AddSetup::None << "false"
            << "" << false;
        // A deleted product still holds its SKU.
        QTest::newRow("sku of a deleted product") << "OLD-1" << AddSetup::None << "false"
                                                  << "" << false;
        // A variant's SKU is the product's with the suffix added: MUG-1 and RED give MUG-1-RED,
        // which equals Mug-1-Red when case is ignored.
        QTest::newRow("sku of another product's variant")
            << "Mug-1-Red" << AddSetup::None << "false"
            << "" << false;
        QTest::newRow("no company") << "MUG-TRAVEL" << AddSetup::NoCompany
                                    << CatalogNotifier::noCompanyMessage << "" << false;
        QTest::newRow("no functional currency")
            << "MUG-TRAVEL" << AddSetup::NoCurrency << CatalogNotifier::noCurrencyMessage
            << "GET currencies" << false;
        QTest::newRow("currencies refused")
            << "MUG-TRAVEL" << AddSetup::CurrencyRefused << "Currencies are unavailable."
            << "GET currencies" << false;
        // The client's list does not contain this SKU, so the creation is sent and it is the
        // service that finds the clash.
        QTest::newRow("sku taken on the service only")
            << "HIDDEN-1" << AddSetup::ServiceConflict << R"(SKU "HIDDEN-1" is already in use.)"
            << "GET currencies|POST products" << false;
        QTest::newRow("creation refused")
            << "MUG-TRAVEL" << AddSetup::PostRefused << "Catalog write failed."
            << "GET currencies|POST products" << false;
        QTest::newRow("no answer")
            << "MUG-TRAVEL" << AddSetup::PostDropped << "Cannot connect to Core QEL."
            << "" << false;
        // The service has answered with 201, so the row stays although its answer cannot be read.
        // The failure still reaches the caller.
        QTest::newRow("answer not an object")
            << "MUG-TRAVEL" << AddSetup::AnswerNotAnObject << "unreadable"
            << "GET currencies|POST products" << true;
    }
    void addProduct() {
        QFETCH(QString, sku);
        QFETCH(AddSetup, setup);
        QFETCH(QString, outcome);
        QFETCH(QString, requests);
        QFETCH(bool, kept);
        StandInFixture f;
        QVERIFY(startLoaded(f));
        const ApiSession session = *f.container.read(apiSessionProvider);
        standin::Json& workspace = f.server.state().workspace();
        switch (setup) {
        case AddSetup::None:
            break;
        case AddSetup::NoCompany:
            // Built anew from the fields to keep, with the company left out. The store is
            // unchanged, so no load starts and the list stays.
            apiSessionProvider.set(f.container, ApiSession{.accessToken = session.accessToken,
                                                           .userId = session.userId,
                                                           .tenantId = session.tenantId,
                                                           .storeId = session.storeId,
                                                           .deviceId = session.deviceId});
            break;
        case AddSetup::NoCurrency:
            // Taken away on the server after the first load; the notifier asks for the currencies
            // when a product is added and so notices.
            workspace["companies"][0].erase("currency_code");
            break;
        case AddSetup::CurrencyRefused:
            f.server.addFault(QStringLiteral("GET"),
                              QStringLiteral("/api/v1/companies/:id/currencies"),
                              StandInFault::status(
                                  503, standin::errorBody("DOWN", "Currencies are unavailable.")));
            break;
        case AddSetup::ServiceConflict:
            // Added after the client has loaded, so it is known to the service alone. The stored
            // SKU is in lower case, which makes the clash independent of case there too.
            standin::storeCatalog(f.server, centralStore)["products"].push_back(
                {{"id", "a9100000-0000-4000-8000-000000000099"},
                 {"sku", "hidden-1"},
                 {"name", "Hidden"},
                 {"status", "active"},
                 {"variants", standin::Json::array()}});
            break;
        case AddSetup::PostRefused:
            f.server.addFault(
                QStringLiteral("POST"), productsPath,
                StandInFault::status(500, standin::errorBody("INTERNAL", "Catalog write failed.")));
            break;
        case AddSetup::PostDropped:
            f.server.addFault(QStringLiteral("POST"), productsPath,
                              StandInFault::drop().persistent());
            break;
        case AddSetup::AnswerNotAnObject:
            // Answers with success but with a list in place of the product.
            f.server.route(QStringLiteral("POST"), productsPath, [](const StandInRequest&) {
                return StandInReply::json(standin::Json::array(), 201);
            });
            break;
        }

        const Product product = newProduct(sku);
        // Started and not yet awaited, so the checks below see the list before the service has
        // answered.
        auto adding = catalogOf(f).addProduct(product);
        // A taken SKU and an absent company are found before the row is added, so those cases have
        // no temporary row. In the others it is the fifth, after the four loaded ones.
        if (outcome != QLatin1String("false") && setup != AddSetup::NoCompany) {
            // Shown at once, under its temporary id, while the service is asked.
            QCOMPARE(catalogStateOf(f).products.size(), 5);
            QCOMPARE(catalogStateOf(f).products.last(), product);
        }
        QCOMPARE(outcomeOf(std::move(adding)), outcome);
        // How often a dropped request is tried is not part of this test, so its requests are not
        // compared.
        if (setup != AddSetup::PostDropped)
            QCOMPARE(requestsOf(f), requests);

        const CatalogState& state = catalogStateOf(f);
        QVERIFY(!state.isLoading);
        // Five rows when the product stays; otherwise the temporary one is gone and the four
        // loaded ones are in their old order.
        if (kept)
            QCOMPARE(state.products.size(), 5);
        else
            QCOMPARE(skusOf(state.products), smallSkus);
        if (outcome == QLatin1String("true")) {
            const Product& created = state.products.last();
            // The temporary id has been replaced by the one from the service.
            QVERIFY(isUuidShaped(created.id));
            QCOMPARE(created.name, product.name);
            QCOMPARE(created.price, 14.5);
            const standin::Json body = *f.server.requests().last().json();
            // The first key of the body; the test fixes that the company leads.
            QCOMPARE(QString::fromStdString(body.begin().key()), QStringLiteral("company_id"));
            QVERIFY(body["company_id"] == standin::Json(centralCompany.toStdString()));
            // USD comes from the currencies answer, since the product itself names no currency.
            QVERIFY(body["currency_code"] == standin::Json("USD"));
            // The price travels as a text: 14.5 becomes "14.5".
            QVERIFY(body["price"] == standin::Json("14.5"));
            QCOMPARE(f.server.requests().first().path,
                     "/api/v1/companies/" + centralCompany + "/currencies");
        }
    }

    void createdRowKeepsImagesTheServiceDidNotEcho_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("storedIds"); // empty: the local attachments as they are
        QTest::newRow("two local files")
            << QStringList{R"(C:\Photos\mug.png)", "/tmp/mug-2.png"} << QStringList{};
        QTest::newRow("an image in storage comes back from the service")
            << QStringList{"https://files.kiv.test/mug.png"} << QStringList{"m-7"};
    }
    void createdRowKeepsImagesTheServiceDidNotEcho() {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, storedIds);
        StandInFixture f;
        QVERIFY(startLoaded(f));
        Product product = newProduct(QStringLiteral("MUG-PHOTO"));
        for (const QString& path : paths) {
            ProductMediaAttachment image = localImage(path);
            // The image in storage gets the id the service is expected to give back, so the check
            // below can look for it.
            if (!storedIds.isEmpty())
                image.id = storedIds.first();
            product.mediaAttachments.append(image);
        }
        product.imageNames = {QStringLiteral("mug.png")};
        QCOMPARE(outcomeOf(catalogOf(f).addProduct(product)), QStringLiteral("true"));
        const Product& stored = catalogStateOf(f).products.last();
        QVERIFY(isUuidShaped(stored.id));
        // The service's answer brought back no images for the local files, so the attachments of
        // the product being added are kept, in order and unchanged.
        if (storedIds.isEmpty()) {
            QCOMPARE(stored.mediaAttachments, product.mediaAttachments);
        } else {
            QCOMPARE(stored.mediaAttachments.size(), 1);
            QCOMPARE(stored.mediaAttachments.first().id, storedIds.first());
        }
        // The image names survive in both cases, whether or not the service returned the
        // attachment.
        QCOMPARE(stored.imageNames, product.imageNames);
    }

    void aLoadDuringCreationReplacesTheOptimisticRow() {
        StandInFixture f;
        QVERIFY(startLoaded(f));
        // Holds the creation open long enough for a whole load to finish in between.
        f.server.addFault(QStringLiteral("POST"), productsPath, StandInFault::delay(400));
        auto adding = catalogOf(f).addProduct(newProduct(QStringLiteral("MUG-SLOW")));
        runToEnd(catalogOf(f).refresh());
        // The load brings the service's list, which does not have the product yet, and the
        // temporary row goes with the old list.
        QCOMPARE(skusOf(catalogStateOf(f).products), smallSkus);
        QCOMPARE(outcomeOf(std::move(adding)), QStringLiteral("true"));
        // The answer finds no temporary row to replace; the next load shows the product.
        QCOMPARE(skusOf(catalogStateOf(f).products), smallSkus);
        runToEnd(catalogOf(f).refresh());
        QVERIFY(findSku(catalogStateOf(f), QStringLiteral("MUG-SLOW")));
    }

    // In the requests column an empty text means that nothing was sent, while a null QString()
    // means that the requests are not compared.
    void updateProduct_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("fault"); // empty, "500" or "drop"
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QString>("finalName"); // of the row with that id; empty: none
        QTest::newRow("saved") << mugId << "MUG-1"
                               << ""
                               << "true"
                               << "PATCH product"
                               << "Mug, large";
        // Names the lamp's SKU in lower case. The clash is found in the client, so nothing is sent
        // and the name stays Mug.
        QTest::newRow("sku of another product") << mugId << "lmp-desk"
                                                << ""
                                                << "false"
                                                << ""
                                                << "Mug";
        QTest::newRow("refused: put back at once") << mugId << "MUG-1"
                                                   << "500"
                                                   << "Catalog write failed."
                                                   << "PATCH product"
                                                   << "Mug";
        QTest::newRow("no answer: put back at once")
            << mugId << "MUG-1"
            << "drop"
            << "Cannot connect to Core QEL." << QString() << "Mug";
        // Unescaped, the slash would split the path and the question mark would start a query.
        // Escaped, it is one id that the service does not know.
        QTest::newRow("id stays one path segment") << "x/y?z#1"
                                                   << "XYZ-1"
                                                   << ""
                                                   << "Product not found."
                                                   << "PATCH product"
                                                   << "";
        // Without an id the path would be that of the whole product list, so the client refuses it
        // before sending.
        QTest::newRow("empty id") << ""
                                  << "E-1"
                                  << ""
                                  << "state: Invalid product id."
                                  << ""
                                  << "";
        // As a path segment ".." means the level above, so it cannot be sent as an id.
        QTest::newRow("dot dot id") << ".."
                                    << "E-2"
                                    << ""
                                    << "state: Invalid product id."
                                    << ""
                                    << "";
    }
    void updateProduct() {
        QFETCH(QString, id);
        QFETCH(QString, sku);
        QFETCH(QString, fault);
        QFETCH(QString, outcome);
        QFETCH(QString, requests);
        QFETCH(QString, finalName);
        StandInFixture f;
        QVERIFY(startLoaded(f));
        const CatalogState before = catalogStateOf(f);
        if (fault == QLatin1String("500"))
            f.server.addFault(
                QStringLiteral("PATCH"), productsPath + QStringLiteral("/:id"),
                StandInFault::status(500, standin::errorBody("INTERNAL", "Catalog write failed.")));
        if (fault == QLatin1String("drop"))
            f.server.addFault(QStringLiteral("PATCH"), productsPath + QStringLiteral("/:id"),
                              StandInFault::drop().persistent());

        // For ids that are not in the list a made-up product will do. The mug starts from its
        // stored row, so nothing but the SKU and the name differs.
        Product edited = newProduct(sku);
        if (const Product* stored = findSku(before, QStringLiteral("MUG-1")); id == mugId)
            edited = stored->copyWith({.sku = sku});
        edited = edited.copyWith({.id = id, .name = QStringLiteral("Mug, large")});
        auto saving = catalogOf(f).updateProduct(edited);
        // Checked before the task is awaited: the new name is visible while the request is still
        // on its way.
        if (outcome == QLatin1String("true")) // shown at once
            QCOMPARE(findSku(catalogStateOf(f), sku)->name, QStringLiteral("Mug, large"));
        QCOMPARE(outcomeOf(std::move(saving)), outcome);
        // Null and not just empty: an empty text is a real expectation, namely that no request was
        // sent.
        if (!requests.isNull())
            QCOMPARE(requestsOf(f), requests);
        // A refused id must leave the whole state as it was.
        if (outcome.startsWith(QLatin1String("state:")))
            QCOMPARE(catalogStateOf(f), before);

        const CatalogState& after = catalogStateOf(f);
        // Stays empty when no row has the id, which is what the rows with unusable or unknown ids
        // expect.
        QString name;
        for (const Product& product : after.products) {
            if (product.id == id)
                name = product.name;
        }
        QCOMPARE(name, finalName);
        // An update for an unknown id must not add a row.
        QCOMPARE(after.products.size(), before.products.size());
        if (outcome == QLatin1String("true")) {
            const standin::Json body = *f.server.requests().first().json();
            QCOMPARE(QString::fromStdString(body.begin().key()), QStringLiteral("company_id"));
            // The currency is sent when a product is created and left out when it is changed.
            QVERIFY(!body.contains("currency_code"));
            // The attribute "Active" goes back to the service in lower case.
            QVERIFY(body["status"] == standin::Json("active"));
            QCOMPARE(f.server.requests().first().path, productsPath + QLatin1Char('/') + mugId);
        }
    }

    void productPathsEscapeTheId() {
        // Slash, question mark, hash, blank and percent become %2F, %3F, %23, %20 and %25, so none
        // of them can end the segment or be taken for an escape.
        QCOMPARE(CatalogNotifier::productPath(QStringLiteral("x/y?z#1 %")),
                 productsPath + QStringLiteral("/x%2Fy%3Fz%231%20%25"));
        // Dots within a longer id are harmless to the path; it is an id made up of "." or ".."
        // alone that is refused.
        QCOMPARE(CatalogNotifier::productPath(QStringLiteral("a..b")),
                 productsPath + QStringLiteral("/a..b"));
        QVERIFY_THROWS_EXCEPTION(StateError, CatalogNotifier::productPath(QStringLiteral(".")));
    }

    void deleteProduct_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fault"); // empty, "500" or "drop"
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QString>("finalStatus");
        // A full load follows the DELETE, which brings the product back as a deleted one with the
        // details that the service adds.
        QTest::newRow("deleted") << lampId << ""
                                 << ""
                                 << "DELETE product|" + loadLines << "Deleted";
        // No load after a refusal; the row is put back from what the client had.
        QTest::newRow("refused: put back at once") << lampId << "500"
                                                   << "No."
                                                   << "DELETE product"
                                                   << "Active";
        QTest::newRow("no answer: put back at once")
            << lampId << "drop"
            << "Cannot connect to Core QEL." << QString() << "Active";
        // The final status is that of the lamp, which this row does not touch.
        QTest::newRow("unusable id: nothing sent") << ""
                                                   << ""
                                                   << "state: Invalid product id."
                                                   << ""
                                                   << "Active";
    }
    void deleteProduct() {
        QFETCH(QString, id);
        QFETCH(QString, fault);
        QFETCH(QString, outcome);
        QFETCH(QString, requests);
        QFETCH(QString, finalStatus);
        StandInFixture f;
        QVERIFY(startLoaded(f));
        const CatalogState before = catalogStateOf(f);
        if (fault == QLatin1String("500"))
            f.server.addFault(QStringLiteral("DELETE"), productsPath + QStringLiteral("/:id"),
                              StandInFault::status(500, standin::errorBody("INTERNAL", "No.")));
        if (fault == QLatin1String("drop"))
            f.server.addFault(QStringLiteral("DELETE"), productsPath + QStringLiteral("/:id"),
                              StandInFault::drop().persistent());
        auto deleting = catalogOf(f).deleteProduct(id);
        // The lamp leaves the list as soon as the call starts. With the empty id nothing is
        // removed, so it is still there.
        QCOMPARE(bool(findSku(catalogStateOf(f), QStringLiteral("LMP-DESK"))), id.isEmpty());
        QString result;
        // Done by hand because outcomeOf() takes a task with a bool result. An empty result means
        // that there was no failure.
        try {
            runToEnd(std::move(deleting));
        } catch (...) {
            result = messageOf(std::current_exception());
        }
        QCOMPARE(result, outcome);
        if (!requests.isNull())
            QCOMPARE(requestsOf(f), requests);
        // Comparing the whole state also checks the position: the lamp returns to the front and is
        // not appended.
        if (!outcome.isEmpty())
            QCOMPARE(catalogStateOf(f), before); // the row back in its place
        const Product* lamp = findSku(catalogStateOf(f), QStringLiteral("LMP-DESK"));
        QVERIFY(lamp);
        QCOMPARE(lamp->attributes.value(QStringLiteral("Status")), finalStatus);
        QVERIFY(!catalogStateOf(f).loadError);
        if (finalStatus == QLatin1String("Deleted")) {
            // Among the deleted products, after the current ones.
            const QStringList skus = skusOf(catalogStateOf(f).products);
            // The lamp was first in the list before; after the load it stands behind the last
            // current product.
            QVERIFY(skus.indexOf(QStringLiteral("LMP-DESK")) >
                    skus.indexOf(QStringLiteral("PEN-1")));
            QCOMPARE(lamp->attributes.value(QStringLiteral("Deleted By")),
                     QStringLiteral("Demo User"));
        }
    }

    void restoreProduct_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("outcome"); // empty: restored
        QTest::addColumn<QString>("requests");
        QTest::newRow("restored") << oldId << ""
                                  << "POST restore|" + loadLines;
        // The lamp is current, so the service refuses. No load follows, and the stapler must still
        // be deleted.
        QTest::newRow("not deleted") << lampId << "The product is not deleted."
                                     << "POST restore";
        QTest::newRow("unusable id") << "."
                                     << "state: Invalid product id."
                                     << "";
    }
    void restoreProduct() {
        QFETCH(QString, id);
        QFETCH(QString, outcome);
        QFETCH(QString, requests);
        StandInFixture f;
        QVERIFY(startLoaded(f));
        QString result;
        try {
            runToEnd(catalogOf(f).restoreProduct(id));
        } catch (...) {
            result = messageOf(std::current_exception());
        }
        QCOMPARE(result, outcome);
        QCOMPARE(requestsOf(f), requests);
        const Product* old = findSku(catalogStateOf(f), QStringLiteral("OLD-1"));
        QVERIFY(old);
        QCOMPARE(old->attributes.value(QStringLiteral("Status")), outcome.isEmpty() && id == oldId
                                                                      ? QStringLiteral("Active")
                                                                      : QStringLiteral("Deleted"));
        // The deletion details go with the restored status, so nothing on the product suggests
        // that it is still deleted.
        QCOMPARE(old->attributes.contains(QStringLiteral("Deleted At")), !outcome.isEmpty());
    }

    void createCategory_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentId"); // empty: top level
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("body"); // empty: nothing sent
        // The blanks around the name are cut before sending, and " & " between the words becomes
        // one underscore in the code.
        QTest::newRow("code from the name")
            << "  Home & Garden 2 "
            << "" << false << true
            << R"({"code":"HOME_GARDEN_2","name":"Home & Garden 2",)"
               R"("parent_id":null})";
        QTest::newRow("with a parent")
            << "Cables" << electronicsId << false << true
            << "{\"code\":\"CABLES\",\"name\":\"Cables\",\"parent_id\":\"" + electronicsId + "\"}";
        // No letter or digit means no code, so the result is false without a request.
        QTest::newRow("punctuation only") << " & - !? "
                                          << "" << false << false << "";
        QTest::newRow("empty") << ""
                               << "" << false << false << "";
        // The code ELECTRONICS exists already. The client sends the request all the same, and the
        // service's refusal turns into false.
        QTest::newRow("code already used") << "electronics"
                                           << "" << false << false
                                           << R"({"code":"ELECTRONICS","name":"electronics",)"
                                              R"("parent_id":null})";
        QTest::newRow("refused") << "Garden"
                                 << "" << true << false
                                 << R"({"code":"GARDEN","name":"Garden","parent_id":null})";
    }
    void createCategory() {
        QFETCH(QString, name);
        QFETCH(QString, parentId);
        QFETCH(bool, refused);
        QFETCH(bool, result);
        QFETCH(QString, body);
        StandInFixture f;
        QVERIFY(startLoaded(f));
        if (refused)
            f.server.addFault(QStringLiteral("POST"), categoriesPath,
                              StandInFault::status(500, standin::errorBody("INTERNAL", "No.")));
        // No parent is an absent value and not an empty text, so the body carries null.
        const Category category{.name = name,
                                .parentId = parentId.isEmpty() ? std::nullopt
                                                               : std::optional<QString>(parentId)};
        // A refusal is reported as false here, whereas adding a product passes the service's
        // failure on as an exception.
        QCOMPARE(runToEnd(catalogOf(f).createCategory(category)), result);
        if (body.isEmpty()) {
            QVERIFY(f.server.requests().isEmpty());
            return;
        }
        const auto posted = f.requestsTo(categoriesPath);
        // The load after a success reads from the same path, so the creation is the first of the
        // requests and not the last.
        QCOMPARE(posted.first().method, QStringLiteral("POST"));
        // Compared as raw text, which fixes the order of the keys as well as the values.
        QCOMPARE(QString::fromUtf8(posted.first().body), body);
        // The lists are loaded again only when the category was created.
        QCOMPARE(requestsOf(f), result ? QStringLiteral("POST categories|") + loadLines
                                       : QStringLiteral("POST categories"));
        QStringList names;
        for (const Category& c : catalogStateOf(f).categories)
            names.append(c.name);
        // Compares with case, so the existing Electronics does not count as the refused
        // electronics.
        QCOMPARE(names.contains(name.trimmed()), result);
    }

    void categoryCode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("words and a digit") << "  Home & Garden 2 "
                                           << "HOME_GARDEN_2";
        // An underscore is a separator like the others: " -- " and "__" each shrink to one.
        QTest::newRow("runs collapse") << "a -- b__c"
                                       << "A_B_C";
        QTest::newRow("ends trimmed") << "__x__"
                                      << "X";
        // Accented letters separate and are not replaced: "é " is one run, è another, which leaves
        // CAF, CR and ME.
        QTest::newRow("letters beyond A to Z") << "Caf\u00e9 cr\u00e8me"
                                               << "CAF_CR_ME";
        QTest::newRow("punctuation only") << "&!?"
                                          << "";
    }
    void categoryCode() {
        QFETCH(QString, name);
        QTEST(CatalogNotifier::categoryCode(name), "code");
    }

    // The service's images win if it sent at least one. Otherwise the local ones are kept, and the
    // local names are used only if the service sent none.
    void fallbackMedia_data() {
        QTest::addColumn<int>("serviceImages");
        QTest::addColumn<QStringList>("serviceNames");
        QTest::addColumn<int>("localImages");
        QTest::addColumn<int>("images");
        QTest::addColumn<QStringList>("names");
        // With an image from the service nothing local is taken over, not even the image names, so
        // the list of names stays empty.
        QTest::newRow("service echoed images") << 1 << QStringList{} << 2 << 1 << QStringList{};
        QTest::newRow("no local images")
            << 0 << QStringList{"s.png"} << 0 << 0 << QStringList{"s.png"};
        QTest::newRow("local images kept with local names")
            << 0 << QStringList{} << 2 << 2 << QStringList{"l.png"};
        QTest::newRow("local images kept, service names win")
            << 0 << QStringList{"s.png"} << 2 << 2 << QStringList{"s.png"};
    }
    void fallbackMedia() {
        QFETCH(int, serviceImages);
        QFETCH(QStringList, serviceNames);
        QFETCH(int, localImages);
        Product service{.id = QStringLiteral("srv"), .imageNames = serviceNames};
        Product local{.id = QStringLiteral("tmp"), .imageNames = {QStringLiteral("l.png")}};
        for (int i = 0; i < serviceImages; ++i)
            service.mediaAttachments.append(localImage(QStringLiteral("https://s/%1.png").arg(i)));
        for (int i = 0; i < localImages; ++i)
            local.mediaAttachments.append(localImage(QStringLiteral("/l/%1.png").arg(i)));
        const Product merged = CatalogNotifier::withFallbackMedia(service, local);
        // Apart from the media the result is the service's product, here shown by its id.
        QCOMPARE(merged.id, QStringLiteral("srv"));
        QTEST(int(merged.mediaAttachments.size()), "images");
        QTEST(merged.imageNames, "names");
        if (serviceImages == 0 && localImages > 0)
            QCOMPARE(merged.mediaAttachments, local.mediaAttachments);
    }

    void stateCopies() {
        const CatalogState failed = CatalogState{}.copyWith({.loadError = QStringLiteral("x")});
        QCOMPARE(failed.loadError, std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(failed.copyWith({.isLoading = true}).loadError, failed.loadError);
        // The clear flag wins over a value given in the same call. It is needed because leaving
        // loadError out means keep it, as the line above shows.
        QVERIFY(
            !failed.copyWith({.loadError = QStringLiteral("y"), .clearLoadError = true}).loadError);
        const CatalogState listed =
            failed.copyWith({.categories = QList<Category>{Category{.id = QStringLiteral("c")}},
                             .products = QList<Product>{Product{.id = QStringLiteral("p")}}});
        QCOMPARE(listed.categories.size(), 1);
        QCOMPARE(listed.products.first().id, QStringLiteral("p"));
        // With nothing given, a copy equals its source.
        QCOMPARE(listed.copyWith({}), listed);
    }
};

// Supplies the event loop's application object without a GUI; network replies and timers in these
// tests depend on it.
QTEST_GUILESS_MAIN(TestCatalogNotifier)
#include "TestCatalogNotifier.moc"
