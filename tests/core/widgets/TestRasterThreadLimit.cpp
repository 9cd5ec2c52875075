#include "core/widgets/FirstFrame.h"

#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <memory>

using namespace kiv;

class TestRasterThreadLimit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_before = QThreadPool::globalInstance()->maxThreadCount(); }
    void cleanup() { QThreadPool::globalInstance()->setMaxThreadCount(m_before); }

    // One thread while the window is built and shown; the pool's own limit, not a default,
    // once the first frame is out or the window went without one. Never left at one.
    void poolGetsItsLimitBack_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("ownLimit");
        QTest::newRow("after the first frame") << true << 3;
        QTest::newRow("window gone unshown") << false << 5;
    }

    void poolGetsItsLimitBack() {
        QFETCH(bool, shown);
        QFETCH(int, ownLimit);
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setMaxThreadCount(ownLimit);
        auto window = std::make_unique<QWidget>();
        oneRasterThreadUntilFirstFrame(window.get());
        QCOMPARE(pool->maxThreadCount(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(pool->maxThreadCount(), 1);
        if (shown) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QTRY_COMPARE(pool->maxThreadCount(), ownLimit);
        } else {
            window.reset();
            QCOMPARE(pool->maxThreadCount(), ownLimit);
        }
        QTest::qWait(50);
        QCOMPARE(pool->maxThreadCount(), ownLimit);
    }

private:
    int m_before = 0;
};

QTEST_MAIN(TestRasterThreadLimit)
#include "TestRasterThreadLimit.moc"
