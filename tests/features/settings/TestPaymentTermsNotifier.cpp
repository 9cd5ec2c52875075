#include "IdSegmentRows.h"
#include "core/offline/ContinuityTestSupport.h"
#include "features/LoadFaults.h"
#include "features/settings/data/PaymentTermsNotifier.h"

#include <QFloat16>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

const QString termsPath = PaymentTermsNotifier::termsPath;

// Signed in to Central Store with the payment terms loaded.
struct TermsFixture : ContinuityFixture {
    // Asking for the notifier creates it and so starts the load, which is why signing in comes
    // first.
    TermsFixture() {
        signIn();
        notifier = &paymentTermsProvider.notifier(container);
        // An error ends the wait too, so loaded means only that the load has finished. It stays
        // false if neither a term nor an error turns up in time.
        loaded = QTest::qWaitFor([this] { return !terms().isEmpty() || error(); });
    }
    const QList<PaymentTerm>& terms() { return container.read(paymentTermsProvider); }
    std::optional<QString> error() { return container.read(paymentTermsLoadErrorProvider); }
    QStringList names() {
        QStringList out;
        for (const PaymentTerm& term : terms())
            out.append(term.displayName);
        return out;
    }
    // Returns a reference into the current list, so tests that edit a term copy it first. With no
    // match it returns an empty term, whose empty id makes the checks on the id fail.
    const PaymentTerm& named(const QString& name) {
        for (const PaymentTerm& term : terms()) {
            if (term.displayName == name)
                return term;
        }
        static const PaymentTerm none;
        return none;
    }
    // Counts requests other than GET to the list's path or below it, so changes to a single term
    // are included. Each comparison adds 0 or 1.
    int writes() const {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path.startsWith(termsPath) && request.method != u"GET";
        return count;
    }

    PaymentTermsNotifier* notifier = nullptr;
    bool loaded = false;
};

// In the order the server lists them. Tests compare whole lists, so a term that moves fails like
// one that is missing.
const QStringList seededNames{"Due on receipt", "Net 15", "Net 30", "Net 60", "2/10 Net 30"};

// Has no id, since that comes from the server. The due days are 45 whatever the name says.
PaymentTerm newTerm(const QString& code, const QString& name) {
    return PaymentTerm{.code = code, .displayName = name, .dueDays = 45, .sortOrder = 100};
}

} // namespace

class TestPaymentTermsNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsOnCreation() {
        TermsFixture f;
        QVERIFY(f.started && f.loaded);
        QCOMPARE(f.names(), seededNames);
        QVERIFY(!f.error());
        const PaymentTerm& early = f.named("2/10 Net 30");
        QCOMPARE(early.discountPercent, std::optional<double>(2));
        QCOMPARE(early.discountDays, std::optional<int>(10));
        QVERIFY(f.named("Net 30").isSystemDefault);
    }

    void failedLoadKeepsTheList_data() {
        // Brings the fault and message columns with its rows, so it must come before the row added
        // here.
        addLoadFaultRows();
        QTest::newRow("a term with due days as text") << "broken record"
                                                      << "";
    }
    void failedLoadKeepsTheList() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TermsFixture f;
        QVERIFY(f.loaded);
        const QList<PaymentTerm> before = f.terms();
        // The first record is good and the second has its due days as text. One bad record rejects
        // the whole answer, so the list must not shrink to the good one.
        if (fault == u"broken record")
            answerList(f.server, termsPath,
                       Json::parse(R"([{"id": "t1", "code": "A", "displayName": "A", "dueDays": 1},
                                       {"id": "t2", "code": "B", "displayName": "B",
                                        "dueDays": "30"}])"));
        else
            applyLoadFault(f.server, termsPath, fault);
        runToEnd(f.notifier->refresh());
        QCOMPARE(f.terms(), before);
        // A row without a message of its own expects the notifier's general load error.
        QCOMPARE(f.error(), message.isEmpty() ? PaymentTermsNotifier::loadError : message);

        // The next good load clears the message.
        f.server.clearFaults();
        // An empty list is a good answer and replaces the held terms, unlike a failure, which
        // keeps them.
        answerList(f.server, termsPath, Json::array());
        runToEnd(f.notifier->refresh());
        QVERIFY(f.terms().isEmpty());
        QVERIFY(!f.error());
    }

    void firstLoadUnreachable() {
        // Uses the plain fixture because TermsFixture would finish its first load before a fault
        // could be set.
        ContinuityFixture f;
        f.signIn();
        // Persistent, so that a repeated attempt is dropped as well.
        f.server.addFault("GET", termsPath, standin::StandInFault::drop().persistent());
        paymentTermsProvider.notifier(f.container);
        QTRY_COMPARE(f.container.read(paymentTermsLoadErrorProvider),
                     std::optional<QString>(PaymentTermsNotifier::loadError));
        QVERIFY(f.container.read(paymentTermsProvider).isEmpty());
    }

    // Names are compared without regard to case, so "net 30" clashes with "Net 30". A code of
    // blanks counts as empty, and a discount must be a real number.
    void refusedWithoutRequest_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("percent"); // -1: none
        QTest::newRow("existing name in lower case") << "N30B"
                                                     << "net 30" << -1.0;
        QTest::newRow("code of blanks") << "   "
                                        << "Net 90" << -1.0;
        QTest::newRow("empty display name") << "N90"
                                            << "" << -1.0;
        QTest::newRow("discount not a number") << "N90"
                                               << "Net 90" << qQNaN();
    }
    void refusedWithoutRequest() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(double, percent);
        TermsFixture f;
        QVERIFY(f.loaded);
        PaymentTerm term = newTerm(code, name);
        // NaN differs from everything, -1 included, so the NaN row does set the percent while the
        // other rows leave it empty.
        if (percent != -1.0)
            term.discountPercent = percent;
        QCOMPARE(runToEnd(f.notifier->add(term)), false);
        // Shows that the refusal happened before anything was sent.
        QCOMPARE(f.writes(), 0);
        QCOMPARE(f.names(), seededNames);
    }

    void addAppendsTheServicesTerm() {
        TermsFixture f;
        QVERIFY(f.loaded);
        PaymentTerm term = newTerm("N45", "Net 45");
        term.discountPercent = 1.5;
        term.discountDays = 5;
        QVERIFY(runToEnd(f.notifier->add(term)));
        QCOMPARE(f.names(), seededNames + QStringList{"Net 45"});
        // Looked up after the add, so it refers to the new list. Its id wasn't set by the test, so
        // it comes from the server's answer.
        const PaymentTerm& added = f.named("Net 45");
        QVERIFY(!added.id.isEmpty());
        QCOMPARE(added.discountPercent, std::optional<double>(1.5));
        // Holds the requests to this path in order, the first load included. The POST is the last
        // only if no reload follows it.
        const auto posts = f.requestsTo(termsPath);
        QCOMPARE(posts.last().json()->dump(),
                 term.toJson().dump()); // the id is never written
        QCOMPARE(posts.last().json()->at("discountPercent"), Json("1.5"));
    }

    void addRefusedByTheService() {
        TermsFixture f;
        QVERIFY(f.loaded);
        // Here the request is sent and the server says no. The new term must not stay in the list.
        f.server.addFault("POST", termsPath,
                          standin::StandInFault::status(
                              422, standin::errorBody("VALIDATION_ERROR", "Code is reserved.")));
        QCOMPARE(runToEnd(f.notifier->add(newTerm("N45", "Net 45"))), false);
        QCOMPARE(f.names(), seededNames);
    }

    // The check for duplicates leaves out the term being edited, so changing "Net 30" to "NET 30"
    // is allowed. Taking "net 15" for "Net 60" is refused without a request.
    void update_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("changed");
        QTest::newRow("only the case of its own name") << "Net 30"
                                                       << "NET 30" << true;
        QTest::newRow("a new name") << "Net 60"
                                    << "Net 60 EOM" << true;
        QTest::newRow("another term's name") << "Net 60"
                                             << "net 15" << false;
    }
    void update() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, changed);
        TermsFixture f;
        QVERIFY(f.loaded);
        // A copy, so editing the name doesn't touch the list that the notifier compares it with.
        PaymentTerm term = f.named(from);
        term.displayName = to;
        QCOMPARE(runToEnd(f.notifier->update(term)), changed);
        QCOMPARE(f.writes(), changed ? 1 : 0);
        QStringList expected = seededNames;
        // Puts the new name where the old one was: the updated term must keep its position, not
        // move to the end.
        if (changed)
            expected.replace(expected.indexOf(from), to);
        QCOMPARE(f.names(), expected); // in place
        if (changed) {
            const auto patches = f.requestsTo(termsPath + QLatin1Char('/') + term.id);
            QCOMPARE(patches.size(), 1);
            QCOMPARE(patches.first().method, QStringLiteral("PATCH"));
        }
    }

    void remove() {
        TermsFixture f;
        QVERIFY(f.loaded);
        const QString id = f.named("Net 60").id;
        // The stand-in keeps a term that a supplier or an open order still uses.
        QCOMPARE(runToEnd(f.notifier->remove(f.named("Net 30").id)), false);
        QCOMPARE(f.names(), seededNames);
        // A newly added term isn't used by anything, so the server lets it be removed. The list
        // then matches the seeded one again.
        QVERIFY(runToEnd(f.notifier->add(newTerm("N90", "Net 90"))));
        QVERIFY(runToEnd(f.notifier->remove(f.named("Net 90").id)));
        QCOMPARE(f.names(), seededNames);
        QVERIFY(!id.isEmpty());
    }

    // An id never changes which endpoint is called: one segment, or nothing is sent.
    void idStaysOneSegmentOfThePath_data() {
        addIdSegmentRows();
        // Put into the path unescaped, this id would lead to the suppliers and start a query. It
        // may be sent only as one escaped segment.
        QTest::newRow("parent and query") << "../suppliers?x=1" << true;
    }
    void idStaysOneSegmentOfThePath() {
        QFETCH(QString, id);
        QFETCH(bool, sent);
        TermsFixture f;
        QVERIFY(f.loaded);
        PaymentTerm edited = f.named("Net 60");
        edited.id = id;
        // A new name is needed here: with the id changed, "Net 60" would be the name of another
        // term, and the update would be refused before the id was tried.
        edited.displayName = QStringLiteral("Net 61");
        for (const QByteArray& method : {QByteArray("DELETE"), QByteArray("PATCH")}) {
            // Counted anew for each method, because the writes of the first round stay in the
            // server's record.
            const int before = f.writes();
            const bool done = method == "DELETE" ? runToEnd(f.notifier->remove(id))
                                                 : runToEnd(f.notifier->update(edited));
            QVERIFY(!done); // the stand-in knows no such term
            QCOMPARE(f.names(), seededNames);
            // An id that can't form a segment adds no request; the others add exactly one.
            QCOMPARE(f.writes(), before + int(sent));
            if (!sent)
                continue;
            const auto& last = f.server.requests().last();
            QCOMPARE(last.method, QString::fromLatin1(method));
            // The recorded path contains the id as it was given, and the query is empty, so the
            // question mark was escaped and stayed part of the segment.
            QCOMPARE(last.path, termsPath + QLatin1Char('/') + id);
            QVERIFY(last.query.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestPaymentTermsNotifier)
#include "TestPaymentTermsNotifier.moc"
