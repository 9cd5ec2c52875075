/*
 * Drives the continuity page in a real window and checks what it shows while commands are
 * captured, replayed and cleared. Each test builds its own ActivityPage, so nothing carries over
 * from one test to the next. Commands go in through the fixture and the results are read back from
 * the page's model, chips and replay button. No refresh is asked for in between, so the checks
 * also prove that the page follows the state by itself.
 */
#include "core/offline/ContinuityTestSupport.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/StatusChip.h"
#include "features/settings/presentation/continuity/ContinuityScreen.h"
#include "features/settings/presentation/continuity/ContinuityTexts.h"
#include "features/settings/presentation/continuity/OfflineCommandModel.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
namespace activity = kiv::offline_activity;

namespace {

// Signed in to Central Store with continuity started, and the page in a window.
struct ActivityPage {
    // Sign-in and continuity start come before the page is built, so the page finds both in place
    // when it is constructed.
    ActivityPage() {
        fixture.signIn();
        fixture.startContinuity();
        window.resize(1440, 900);
        page = new ContinuityScreen(fixture.container, &window);
        page->resize(window.size());
        window.show();
    }
    AppButton* replay() const { return window.findChild<AppButton*>(activity::replayButton); }
    QString chip(const QString& name) const { return window.findChild<StatusChip*>(name)->label(); }
    QStringList rows(int role) const {
        QStringList out;
        for (int row = 0; row < page->model()->rowCount(); ++row)
            out << page->model()->index(row).data(role).toString();
        return out;
    }
    // A command without a resource id gives an empty string, so the list keeps one entry for each
    // row and positions can be compared.
    QStringList resources() const {
        QStringList out;
        for (int row = 0; row < page->model()->rowCount(); ++row)
            out << page->model()->commandAt(row).resourceId.value_or(QString());
        return out;
    }

    // Members are destroyed in reverse order: the window goes first and deletes the page as its
    // child, while the container the page was given still exists. Keep the fixture declared before
    // the window.
    ContinuityFixture fixture;
    QWidget window;
    ContinuityScreen* page = nullptr;
};

} // namespace

class TestContinuityScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initWidgetResources(); }

    void emptyActivity() {
        ActivityPage p;
        QCOMPARE(p.replay()->text(), QStringLiteral("Replay 0 pending"));
        QVERIFY(!p.replay()->isActive());
        QCOMPARE(p.chip(activity::totalChip), QStringLiteral("0 total"));
        QCOMPARE(p.chip(activity::pendingChip), QStringLiteral("0 pending"));
        QCOMPARE(p.chip(activity::attentionChip), QStringLiteral("0 require attention"));
        auto* empty = p.window.findChild<QLabel*>(activity::emptyLabel);
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("No offline commands recorded."));
        QVERIFY(!p.page->list()->isVisible());
    }

    void capturesReplayAndClearShowAtOnce() {
        ActivityPage p;
        QAbstractItemModelTester tester(p.page->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        p.fixture.capture(QStringLiteral("A"));
        p.fixture.capture(QStringLiteral("B"));
        p.fixture.capture(QStringLiteral("C"));
        QCOMPARE(p.resources(), (QStringList{"C", "B", "A"}));
        QVERIFY(p.page->list()->isVisible());
        QCOMPARE(p.rows(Qt::DisplayRole).first(), QStringLiteral("adjustment draft"));
        QCOMPARE(p.replay()->text(), QStringLiteral("Replay 3 pending"));
        QVERIFY(p.replay()->isActive());
        QCOMPARE(p.chip(activity::totalChip), QStringLiteral("3 total"));

        // The outcome is set for resource B before the click, so the replay already meets it; A
        // and C keep the default and end as applied.
        standin::setOfflineOutcome(p.fixture.server, QStringLiteral("B"),
                                   QStringLiteral("rejected"));
        // The second click falls while the first replay is under way or just done, and must not
        // send another request.
        QTest::mouseClick(p.replay(), Qt::LeftButton);
        QTest::mouseClick(p.replay(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(p.fixture.state().pending() == 0, 20000);
        QCOMPARE(p.fixture.replayRequests(), 1);
        QCOMPARE(p.rows(OfflineCommandModel::StateRole),
                 (QStringList{"applied", "rejected", "applied"}));
        // Row 1 is B, because the rows run C, B, A.
        QCOMPARE(
            p.page->model()->index(1).data(OfflineCommandModel::StateColorRole).value<QColor>(),
            QColor(0xF4, 0x43, 0x36));
        QCOMPARE(p.replay()->text(), QStringLiteral("Replay 0 pending"));
        QVERIFY(!p.replay()->isActive());
        QCOMPARE(p.chip(activity::attentionChip), QStringLiteral("1 require attention"));

        // Clearing also removes the applied and rejected commands, so the page returns to its
        // empty label.
        runToEnd(p.fixture.continuity().clear());
        QCOMPARE(p.page->model()->rowCount(), 0);
        QVERIFY(p.window.findChild<QLabel*>(activity::emptyLabel)->isVisible());
    }
};

QTEST_MAIN(TestContinuityScreen)
#include "TestContinuityScreen.moc"
