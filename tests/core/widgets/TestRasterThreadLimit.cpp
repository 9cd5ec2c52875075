/*
 * Checks that the global thread pool is held at one thread from the call for a window until that
 * window has shown its first frame or is destroyed, and then gets back the limit it had. With two
 * windows the holds overlap, so the limit may return only when the second one ends.
 */
#include "core/widgets/FirstFrame.h"

#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <memory>
#include <vector>

using namespace kiv;

class TestRasterThreadLimit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The pool belongs to the whole process, so its limit is saved and restored around each data
    // row.
    void init() { m_before = QThreadPool::globalInstance()->maxThreadCount(); }
    void cleanup() { QThreadPool::globalInstance()->setMaxThreadCount(m_before); }

    // One thread while the window is built and shown; the pool's own limit, not a default,
    // once the first frame is out or the window went without one. Never left at one.
    void poolGetsItsLimitBack_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("secondWindow");
        QTest::addColumn<int>("ownLimit");
        QTest::newRow("after the first frame") << true << false << 3;
        QTest::newRow("window gone unshown") << false << false << 5;
        // The second window holds the pool from inside the first's hold.
        QTest::newRow("two windows, each after its frame") << true << true << 3;
        QTest::newRow("two windows gone unshown") << false << true << 5;
    }

    void poolGetsItsLimitBack() {
        QFETCH(bool, shown);
        QFETCH(bool, secondWindow);
        QFETCH(int, ownLimit);
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setMaxThreadCount(ownLimit);
        std::vector<std::unique_ptr<QWidget>> windows;
        windows.push_back(std::make_unique<QWidget>());
        oneRasterThreadUntilFirstFrame(windows.back().get());
        if (secondWindow) {
            windows.push_back(std::make_unique<QWidget>());
            oneRasterThreadUntilFirstFrame(windows.back().get());
        }
        QCOMPARE(pool->maxThreadCount(), 1);
        QCoreApplication::processEvents();
        // Handling events alone must not end the hold while no window has been shown.
        QCOMPARE(pool->maxThreadCount(), 1);
        for (auto& window : windows) {
            // Compares the addresses of the vector's elements, which stay valid after reset()
            // empties one.
            const bool last = &window == &windows.back();
            if (shown) {
                window->show();
                QVERIFY(QTest::qWaitForWindowExposed(window.get()));
                if (!last) {
                    // Gives a release that comes too early time to show itself.
                    QTest::qWait(50);
                    QCOMPARE(pool->maxThreadCount(), 1);
                }
            } else {
                window.reset();
                QCOMPARE(pool->maxThreadCount(), last ? ownLimit : 1);
            }
        }
        // The release may follow the exposure a little later, hence the retry; the second look
        // makes sure the limit then stays.
        QTRY_COMPARE(pool->maxThreadCount(), ownLimit);
        QTest::qWait(50);
        QCOMPARE(pool->maxThreadCount(), ownLimit);
    }

private:
    int m_before = 0;
};

QTEST_MAIN(TestRasterThreadLimit)
#include "TestRasterThreadLimit.moc"
