#include "core/widgets/IdleWarmUp.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>

using namespace kiv;

class TestIdleWarmUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Not while the page is being built: once its window has shown a frame, and once only.
    void runsOnceAfterTheFirstFrame() {
        QWidget window;
        auto* page = new QWidget(&window);
        int runs = 0;
        warmUpWhenIdle(page, [&runs] { ++runs; });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        window.show();
        QTRY_COMPARE(runs, 1);
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    // A page is made before it is put in its window, and a tab's content is shown only when
    // its tab is chosen: nothing runs until the widget is shown, then after the first frame.
    void waitsForTheWidgetToBeShown() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* page = new QWidget;
        int runs = 0;
        warmUpWhenIdle(page, [&runs] { ++runs; });
        QTest::qWait(100);
        QCOMPARE(runs, 0);
        column->addWidget(page);
        page->show();
        QTRY_COMPARE(runs, 1);
        page->hide();
        page->show();
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    void nothingRunsForAPageGoneFirst() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QWidget> page = new QWidget(&window);
        bool ran = false;
        warmUpWhenIdle(page, [&ran] { ran = true; });
        delete page;
        QTest::qWait(100);
        QVERIFY(!ran);
    }

    // Warming is never needed: a failure in it stays inside it.
    void aThrowStaysInside() {
        QWidget window;
        bool after = false;
        warmUpWhenIdle(&window, [] { throw std::runtime_error("no font"); });
        warmUpWhenIdle(&window, [&after] { after = true; });
        window.show();
        QTRY_VERIFY(after);
    }

    // Work of several steps: in order, a failing step passing to the next, nothing once the
    // page is gone.
    void stepsRunOneAtATime_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("throwingAt");
        QTest::addColumn<int>("pageGoneAfter");
        QTest::addColumn<QList<int>>("ran");
        QTest::newRow("every step") << 3 << -1 << -1 << QList<int>{0, 1, 2};
        QTest::newRow("a step throws") << 3 << 1 << -1 << QList<int>{0, 2};
        QTest::newRow("the page goes") << 4 << -1 << 1 << QList<int>{0, 1};
    }
    void stepsRunOneAtATime() {
        QFETCH(int, count);
        QFETCH(int, throwingAt);
        QFETCH(int, pageGoneAfter);
        QFETCH(QList<int>, ran);
        QWidget window;
        QPointer<QWidget> page = new QWidget(&window);
        QList<int> done;
        QList<std::function<void()>> steps;
        for (int i = 0; i < count; ++i) {
            steps.append([&, i] {
                if (i == throwingAt)
                    throw std::runtime_error("no font");
                done.append(i);
                if (i == pageGoneAfter)
                    delete page;
            });
        }
        warmUpWhenIdle(page, steps);
        QCoreApplication::processEvents();
        QVERIFY(done.isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(done.size(), ran.size());
        QTest::qWait(50);
        QCOMPARE(done, ran);
    }
};

QTEST_MAIN(TestIdleWarmUp)
#include "TestIdleWarmUp.moc"
