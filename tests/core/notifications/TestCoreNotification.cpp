/*
 * Checks how one inbox entry is read from JSON: which fields may be null or missing, which values
 * make the whole entry fail, and which title and message come out. The cases start from one valid
 * entry and change a single field through with() or without(), so a failing row points at that
 * field. The tables carry the JSON as text, and the test slots parse it again before handing it to
 * CoreNotification::fromJson.
 */
#include "core/notifications/CoreNotification.h"
#include "core/utils/StrictJson.h"

#include <QTest>

using namespace kiv;

namespace {

// Built anew on each call, so a test can change its copy freely. The two members of "parameters"
// are the 2 that the accepted rows expect whenever they leave that field alone.
Json entry() {
    return Json::parse(R"({
        "id": "n-1", "code": "inventory.low_stock", "priority": "high",
        "parameters": {"title": "Low stock", "message": "Only 4 left."},
        "resolved_locale": "en",
        "created_at": "2026-01-31T23:05:00Z", "read_at": null, "dismissed_at": null
    })");
}

// Passing nullptr stores a JSON null and keeps the key, which is a different case from without().
Json with(const char* key, const Json& value) {
    Json e = entry();
    e[key] = value;
    return e;
}

Json without(const char* key) {
    Json e = entry();
    e.erase(key);
    return e;
}

} // namespace

class TestCoreNotification : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsEntry() {
        const CoreNotification n = CoreNotification::fromJson(entry());
        QCOMPARE(n.id, QStringLiteral("n-1"));
        QCOMPARE(n.code, QStringLiteral("inventory.low_stock"));
        QVERIFY(n.isUrgent());
        QVERIFY(n.isUnread());
        QVERIFY(!n.dismissedAt);
        // Compares with the same moment in UTC, so a time read as local time would fail wherever
        // the local zone is not UTC.
        QCOMPARE(n.createdAt, QDateTime(QDate(2026, 1, 31), QTime(23, 5), Qt::UTC));
        QCOMPARE(n.title(), QStringLiteral("Low stock"));
        QCOMPARE(n.message(), QStringLiteral("Only 4 left."));
    }

    void accepted_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("parameterCount");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("dismissed");
        const auto row = [](const char* name, const Json& json, int parameters, bool read,
                            bool dismissed) {
            // QByteArray is a type Qt's meta-type system already knows, so the table can hold it
            // without a declaration for Json.
            QTest::newRow(name) << QByteArray::fromStdString(json.dump()) << parameters << read
                                << dismissed;
        };
        row("parameters null", with("parameters", nullptr), 0, false, false);
        row("parameters missing", without("parameters"), 0, false, false);
        row("locale null", with("resolved_locale", nullptr), 2, false, false);
        row("locale missing", without("resolved_locale"), 2, false, false);
        row("read_at missing", without("read_at"), 2, false, false);
        // An offset other than Z is readable too. The slot checks only that a time is present, not
        // which moment it is.
        row("read", with("read_at", "2026-02-01T08:00:00+01:00"), 2, true, false);
        row("dismissed", with("dismissed_at", "2026-02-01T08:00:00Z"), 2, false, true);
        row("time without zone", with("created_at", "2026-01-31T10:00:00"), 2, false, false);
    }

    void accepted() {
        QFETCH(QByteArray, json);
        QFETCH(int, parameterCount);
        QFETCH(bool, read);
        QFETCH(bool, dismissed);
        const CoreNotification n = CoreNotification::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(int(n.parameters.size()), parameterCount);
        // The size alone proves little: a null Json also has size 0. This makes sure that null or
        // missing parameters turn into an empty object.
        QVERIFY(n.parameters.is_object());
        QCOMPARE(n.readAt.has_value(), read);
        QCOMPARE(n.dismissedAt.has_value(), dismissed);
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("json");
        const auto row = [](const char* name, const Json& json) {
            QTest::newRow(name) << QByteArray::fromStdString(json.dump());
        };
        // Json::array spells out that a list with one entry is meant; plain braces around a single
        // value could be taken as a copy of that value.
        row("not an object", Json::array({entry()}));
        row("id missing", without("id"));
        row("id a number", with("id", 7));
        row("code missing", without("code"));
        row("code null", with("code", nullptr));
        row("priority a number", with("priority", 1));
        row("parameters a list", with("parameters", Json::array({"title"})));
        row("parameters a text", with("parameters", "title"));
        row("locale a number", with("resolved_locale", 1));
        row("created_at missing", without("created_at"));
        row("created_at null", with("created_at", nullptr));
        row("created_at unreadable", with("created_at", "yesterday"));
        row("created_at a number", with("created_at", 1767222300));
        // Null or missing would mean unread, but text that is no time must fail rather than pass
        // as unread.
        row("read_at unreadable", with("read_at", "soon"));
        // Zero does not count as null.
        row("read_at a number", with("read_at", 0));
        // Has the shape of a time, but there is no month 13.
        row("dismissed_at unreadable", with("dismissed_at", "2026-13-01T00:00:00Z"));
    }

    void refused() {
        QFETCH(QByteArray, json);
        // Only strictjson::ReadError passes. A parse error from the JSON library, or any other
        // type, fails the row.
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError,
                                 CoreNotification::fromJson(Json::parse(json.toStdString())));
    }

    void titleAndMessage_data() {
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Title and message fall back separately: a bad title leads to one made from the code, a
        // bad message to this fixed text.
        const QString fallback = CoreNotification::fallbackMessage;
        QTest::newRow("from parameters")
            << QByteArray(R"({"title": "Count done", "message": "All counted."})") << "stock.count"
            << "Count done"
            << "All counted.";
        // The code is split at dots only, each part gets an upper-case first letter, and the parts
        // are joined by spaces: "inventory" and "low_stock" give "Inventory Low_stock".
        QTest::newRow("from code, underscore kept") << QByteArray("{}") << "inventory.low_stock"
                                                    << "Inventory Low_stock" << fallback;
        QTest::newRow("title a number falls back")
            << QByteArray(R"({"title": 12, "message": null})") << "approvals.pending"
            << "Approvals Pending" << fallback;
        QTest::newRow("message an object falls back")
            << QByteArray(R"({"message": {"text": "x"}})") << "a"
            << "A" << fallback;
        // The split gives "a", "" and "b". Joining keeps the empty part, hence the two spaces.
        QTest::newRow("empty part stays empty") << QByteArray("{}") << "a..b"
                                                << "A  B" << fallback;
        QTest::newRow("rest of a word unchanged") << QByteArray("{}") << "stock.reOrder"
                                                  << "Stock ReOrder" << fallback;
        QTest::newRow("markup kept as text")
            << QByteArray(R"({"title": "<b>Bold</b>", "message": "<i>x</i>"})") << "a"
            << "<b>Bold</b>"
            << "<i>x</i>";
        // The fallback depends on whether the title is text, not on whether it has content, so an
        // empty string wins over "A B".
        QTest::newRow("empty title text is kept") << QByteArray(R"({"title": ""})") << "a.b"
                                                  << "" << fallback;
    }

    void titleAndMessage() {
        QFETCH(QByteArray, parameters);
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, message);
        Json e = entry();
        // Replaces the whole object, so the title and message of entry() cannot slip into rows
        // that leave them out.
        e["parameters"] = Json::parse(parameters.toStdString());
        e["code"] = code.toStdString();
        const CoreNotification n = CoreNotification::fromJson(e);
        QCOMPARE(n.title(), title);
        QCOMPARE(n.message(), message);
    }
};

QTEST_GUILESS_MAIN(TestCoreNotification)
#include "TestCoreNotification.moc"
