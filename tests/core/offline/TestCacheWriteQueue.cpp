#include "core/offline/CacheWriteQueue.h"

#include <QSemaphore>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace kiv;

class TestCacheWriteQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jobsRunInOrder() {
        CacheWriteQueue queue;
        QList<int> ran;
        QList<QFuture<CacheWriteResult>> jobs;
        for (int i = 0; i < 5; ++i)
            jobs.append(queue.run([&ran, i] {
                ran.append(i);
                return CacheWriteResult{true, {}};
            }));
        queue.waitForDone();
        QCOMPARE(ran, (QList<int>{0, 1, 2, 3, 4}));
        QVERIFY(jobs.last().result().written);
    }

    void thrownJobIsNotWritten() {
        CacheWriteQueue queue;
        const CacheWriteResult result =
            queue.run([]() -> CacheWriteResult { throw std::runtime_error("disk gone"); }).result();
        QVERIFY(!result.written);
        QCOMPARE(result.error, QStringLiteral("disk gone"));
    }

    // A computation that throws hands its exception to the one waiting for its result, as
    // any work off the window's thread does, rather than ending the program on the queue's
    // thread.
    void thrownComputationReachesItsWaiter() {
        CacheWriteQueue queue;
        QFuture<int> job =
            queue.compute<int>([]() -> int { throw std::runtime_error("cache unreadable"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, job.result());
    }

    // A save holds the notifier's list of commands; once its result is out, the notifier's next
    // capture must find the list its own, or it copies every command on the window's thread.
    void jobIsReleasedBeforeItsResult() {
        CacheWriteQueue queue;
        auto held = std::make_shared<int>(1);
        const std::weak_ptr<int> watched = held;
        QSemaphore attached;
        QFuture<CacheWriteResult> job = queue.run([held = std::move(held), &attached] {
            attached.acquire();
            return CacheWriteResult{true, {}};
        });
        held.reset();
        bool releasedFirst = false;
        // Runs on the queue's thread as the result is published.
        QFuture<void> checked =
            job.then([&](const CacheWriteResult&) { releasedFirst = watched.expired(); });
        attached.release();
        checked.waitForFinished();
        QVERIFY(releasedFirst);
    }
};

QTEST_GUILESS_MAIN(TestCacheWriteQueue)
#include "TestCacheWriteQueue.moc"
