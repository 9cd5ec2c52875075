/*
 * Runs each step from pageKitWarmUpSteps() while a line edit holds the focus, then compares what
 * was recorded beforehand: the top-level widgets, the number of shared text runs, the typed text
 * and the window's activation. The focus is checked after every step, so a failure stops at the
 * step that moved it.
 */
#include "core/theme/AppTheme.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/TextRunCache.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;

class TestPageKitWarmUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ensureInterFont(); }

    // The warm-up runs while someone may be typing: the window, its focus and what it shows
    // stay as they were, and no window of its own is left behind.
    void changesNothingTheUserSees() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit(QStringLiteral("typed"), &window);
        column->addWidget(field);
        window.resize(300, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        const QWidgetList windowsBefore = QApplication::topLevelWidgets();
        const int runsBefore = sharedTextRuns().size();

        const QList<std::function<void()>> steps = pageKitWarmUpSteps();
        QVERIFY(steps.size() > 1);
        for (const auto& step : steps) {
            step();
            QCOMPARE(QApplication::focusWidget(), field);
        }
        // A widget released with deleteLater() goes only when its posted event is handled.
        // Handling those here keeps such widgets from counting as left behind in the comparison
        // below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(QApplication::topLevelWidgets(), windowsBefore);
        QCOMPARE(sharedTextRuns().size(), runsBefore);
        QCOMPARE(field->text(), QStringLiteral("typed"));
        QVERIFY(window.isActiveWindow());
    }
};

QTEST_MAIN(TestPageKitWarmUp)
#include "TestPageKitWarmUp.moc"
