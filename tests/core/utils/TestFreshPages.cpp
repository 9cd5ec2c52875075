#include "core/utils/FreshPages.h"

#include <QList>
#include <QTest>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

using namespace kiv;

class TestFreshPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The helping side makes ready what is offered, a piece at a time, never more than its
    // lead past what is filled, and nothing once it is withdrawn; what the memory holds stays.
    void helpStaysWithinTheOfferAndTheLead() {
        constexpr std::size_t bytes = 4 * FreshPagesAhead::leadBytes;
        constexpr std::size_t piece = 256 * 1024;
        std::vector<char> memory(bytes);
        std::iota(memory.begin(), memory.end(), char(0));
        const std::vector<char> before = memory;

        FreshPagesAhead ahead;
        QVERIFY(!ahead.help(piece)); // nothing offered
        QCOMPARE(ahead.ready(), std::size_t(0));

        ahead.offer(memory.data(), bytes, 1000);
        QCOMPARE(ahead.ready(), std::size_t(1000));
        int helped = 0;
        while (ahead.help(piece))
            ++helped;
        QCOMPARE(ahead.ready(), 1000 + FreshPagesAhead::leadBytes);
        QCOMPARE(helped, int((FreshPagesAhead::leadBytes + piece - 1) / piece));

        ahead.filled(bytes - 10);
        while (ahead.help(piece)) {
        }
        QCOMPARE(ahead.ready(), bytes); // never past the memory offered
        QVERIFY(memory == before);

        ahead.withdraw();
        QCOMPARE(ahead.ready(), std::size_t(0));
        ahead.filled(0);
        QVERIFY(!ahead.help(piece));
    }

    // A list filled on one thread while another makes its pages ready, the list moving
    // whenever it grows (its memory withdrawn first and the new memory offered): every value
    // stays as written, whichever side runs ahead.
    void aListGrowsWhileAnotherThreadHelps_data() {
        QTest::addColumn<qsizetype>("reserved");
        QTest::newRow("reserved for all") << qsizetype(3'000'000);
        QTest::newRow("grown several times") << qsizetype(1000);
        QTest::newRow("nothing reserved") << qsizetype(0);
    }
    void aListGrowsWhileAnotherThreadHelps() {
        QFETCH(qsizetype, reserved);
        constexpr qsizetype count = 2'000'000;
        FreshPagesAhead ahead;
        std::atomic<bool> done = false;
        std::thread helping([&] {
            while (!done.load())
                ahead.help(64 * 1024);
        });
        QList<qint64> list;
        list.reserve(reserved);
        const auto offer = [&] {
            if (list.capacity() > 0)
                ahead.offer(reinterpret_cast<char*>(list.data()),
                            std::size_t(list.capacity()) * sizeof(qint64),
                            std::size_t(list.size()) * sizeof(qint64));
        };
        offer();
        for (qsizetype i = 0; i < count; ++i) {
            const bool moves = list.size() == list.capacity();
            if (moves)
                ahead.withdraw();
            list.append(i * 7);
            if (moves)
                offer();
            else
                ahead.filled(std::size_t(list.size()) * sizeof(qint64));
        }
        ahead.withdraw();
        done = true;
        helping.join();
        QCOMPARE(list.size(), count);
        for (qsizetype i = 0; i < count; ++i) {
            if (list.at(i) != i * 7)
                QFAIL(qPrintable(QStringLiteral("value %1 changed").arg(i)));
        }
    }
};

QTEST_GUILESS_MAIN(TestFreshPages)
#include "TestFreshPages.moc"
