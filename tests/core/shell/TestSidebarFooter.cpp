/*
 * Checks how the footer turns a name and an e-mail into a display name and initials, and how a
 * live footer follows the sign-in state. The first two tests feed table rows to static functions.
 * The last one puts a footer on a fake authentication state, changes that state and the collapsed
 * flag, and reads texts, tool tips and positions back from the same widget.
 */
#include "ShellTestSupport.h"

#include "core/shell/SidebarFooter.h"

#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;

namespace {

// A null pointer means no value at all, which is different from an empty string.
std::optional<QString> opt(const char* text) {
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

class TestSidebarFooter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nameAndInitials_data() {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("email");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("initials");
        // Null pointers become invalid QVariants, so a row can tell a missing name from an empty
        // one.
        const auto row = [](const char* tag, const char* name, const char* email,
                            const char* display, const char* initials) {
            QTest::newRow(tag) << (name ? QVariant(QString::fromUtf8(name)) : QVariant())
                               << (email ? QVariant(QString::fromUtf8(email)) : QVariant())
                               << QString::fromUtf8(display) << QString::fromUtf8(initials);
        };
        // The initials come from the display text, so the fallback "Signed-in user" yields "SU".
        // The hyphen does not split a word at that stage.
        row("nothing", nullptr, nullptr, "Signed-in user", "SU");
        row("name of the e-mail", "stock_team-lead", "stock_team-lead@x.io", "Stock Team Lead",
            "ST");
        row("e-mail only", nullptr, "stock_team-lead@x.io", "Stock Team Lead", "ST");
        // A name of blanks counts as missing, so the part of the e-mail before the at sign is
        // used.
        row("blank name", "   ", "jane.doe@x.io", "Jane Doe", "JD");
        row("empty name", "", "ops@x.io", "Ops", "O");
        row("name wins", "maria", "someone@x.io", "Maria", "M");
        row("no at sign", nullptr, "warehouse.desk", "Warehouse Desk", "WD");
        row("empty local part", nullptr, "@x.io", "Signed-in user", "SU");
        // The e-mail is cut at the first at sign, leaving "a.b", and the dot then separates two
        // words.
        row("first at sign only", nullptr, "a.b@c@d", "A B", "AB");
        row("runs of separators", "a.._b -  c", nullptr, "A B C", "AB");
        // Only the first letter of a word is raised and the others are kept, so "mcDonald" becomes
        // "McDonald" and not "Mcdonald".
        row("rest of a word unchanged", "o'neil mcDonald", nullptr, "O'neil McDonald", "OM");
        row("tabs and newlines", "\tann\nlee ", nullptr, "Ann Lee", "AL");
        row("non-ascii", nullptr, "\u00e9mile.zola@x.io", "\u00c9mile Zola", "\u00c9Z");
        // Only separators: no name to show, so the fallback.
        row("separators only", "._-", nullptr, "Signed-in user", "SU");
    }

    void nameAndInitials() {
        QFETCH(QVariant, name);
        QFETCH(QVariant, email);
        QFETCH(QString, display);
        QFETCH(QString, initials);
        // Turns an invalid QVariant back into nullopt, while an empty string stays a present
        // value.
        const auto text = [](const QVariant& v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        QCOMPARE(SidebarFooter::displayName(text(name), text(email)), display);
        // Uses the expected display text, not the computed one, so the initials are checked
        // against a fixed input.
        QCOMPARE(SidebarFooter::initials(display), initials);
    }

    // Initials on their own: at most two words count, letters are raised, extra blanks are
    // skipped, and an empty text gives empty initials.
    void initialsOfTheFirstTwoWords_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("initials");
        QTest::newRow("three words") << "ann beth carl"
                                     << "AB";
        QTest::newRow("one word") << "x"
                                  << "X";
        QTest::newRow("surrounding blanks") << "  ann   beth "
                                            << "AB";
        QTest::newRow("empty") << ""
                               << "";
    }

    void initialsOfTheFirstTwoWords() {
        QFETCH(QString, display);
        QFETCH(QString, initials);
        QCOMPARE(SidebarFooter::initials(display), initials);
    }

    void followsSignInState() {
        // The container and the logout counter are declared before the host, so they are destroyed
        // after the host and the footer that uses them.
        state::ProviderContainer container;
        useFakeAuth(container);
        fakeAuth(container).set(AuthState{.isAuthenticated = true,
                                          .email = opt("stock_team-lead@x.io"),
                                          .name = opt("stock_team-lead")});
        int logouts = 0;
        QWidget host;
        // The host is the parent and deletes the footer, so the raw pointer needs no delete.
        auto* footer = new SidebarFooter(
            std::make_shared<AuthShellSession>(container), false, [&logouts] { ++logouts; }, &host);
        host.resize(240, 80);
        // The host has no layout, so the footer has to be sized by hand.
        footer->resize(240, 72);
        host.show();
        QCOMPARE(footer->shownName(), QStringLiteral("Stock Team Lead"));
        QCOMPARE(footer->shownEmail(), QStringLiteral("stock_team-lead@x.io"));
        auto* avatar = footer->findChild<QWidget*>("footerAvatar");
        QVERIFY(avatar);
        QVERIFY(avatar->toolTip().isEmpty());
        auto* logout = footer->findChild<QToolButton*>("footerLogoutButton");
        QVERIFY(logout);
        QVERIFY(logout->toolTip().isEmpty()); // no tool tip while the sidebar is expanded
        QTest::mouseClick(logout, Qt::LeftButton);
        QCOMPARE(logouts, 1);

        // Replaces the whole state. The name and e-mail left out here become empty optionals, and
        // the existing footer must drop its old texts without being rebuilt.
        fakeAuth(container).set(AuthState{.isAuthenticated = true});
        QCOMPARE(footer->shownName(), SidebarFooter::fallbackName);
        QCOMPARE(footer->shownEmail(), QString()); // empty without an e-mail

        // Collapsing gives the avatar and the button tool tips. These and the new positions are
        // read at once, without running the event loop.
        footer->setCollapsed(true);
        QCOMPARE(avatar->toolTip(), SidebarFooter::fallbackName);
        QCOMPARE(logout->toolTip(), QStringLiteral("Logout"));
        QVERIFY(logout->isVisible());
        // bottom() is the last row inside the rectangle, so a greater top means that the two do
        // not overlap.
        QVERIFY(logout->geometry().top() > avatar->geometry().bottom()); // below the avatar
    }
};

QTEST_MAIN(TestSidebarFooter)
#include "TestSidebarFooter.moc"
