/*
 * Checks how runInBackground hands the outcome of a coroutine write to the callbacks of a page. A
 * write is started against a gate and stays suspended until the test emits the gate's signal, so
 * the page can be kept or destroyed in between. The answer chosen up front then makes the write
 * return or throw, and the test compares what the callbacks recorded.
 */
#include "core/widgets/BackgroundWrite.h"

#include <QCoroSignal>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace kiv;

namespace {

// Holds a write open until the test answers it.
class WriteGate : public QObject {
    Q_OBJECT
signals:
    void answered();
};

enum class WriteAnswer { Stored, Refused, Unreadable };

// QCoro tasks start running when called, so the write is already waiting on the gate when this
// returns; an emit before that call would be missed and the task would stay suspended.
QCoro::Task<int> gatedWrite(WriteGate* gate, WriteAnswer answer) {
    co_await qCoro(gate, &WriteGate::answered);
    if (answer == WriteAnswer::Refused)
        throw TransportFailure(TransportFailure::Kind::ConnectionFailure);
    if (answer == WriteAnswer::Unreadable)
        throw std::runtime_error("malformed answer");
    co_return 7;
}

QCoro::Task<> gatedVoidWrite(WriteGate* gate, WriteAnswer answer) {
    // Drops the 7 but lets an exception from the inner write pass through, so both variants fail
    // alike.
    co_await gatedWrite(gate, answer);
}

} // namespace

Q_DECLARE_METATYPE(WriteAnswer)

class TestBackgroundWrite : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outcomeReachesALivingPageOnly_data() {
        QTest::addColumn<WriteAnswer>("answer");
        QTest::addColumn<bool>("pageLives");
        QTest::addColumn<QString>("reported"); // "done", a failure text, or nothing
        const QString unreadable = QStringLiteral("The service's answer could not be read.");
        const QString refused =
            ApiException::fromHttpError(TransportFailure(TransportFailure::Kind::ConnectionFailure))
                .message;
        QTest::newRow("stored") << WriteAnswer::Stored << true << QStringLiteral("done");
        QTest::newRow("refused") << WriteAnswer::Refused << true << refused;
        QTest::newRow("unreadable") << WriteAnswer::Unreadable << true << unreadable;
        QTest::newRow("stored, page gone") << WriteAnswer::Stored << false << QString();
        QTest::newRow("refused, page gone") << WriteAnswer::Refused << false << QString();
    }
    void outcomeReachesALivingPageOnly() {
        QFETCH(WriteAnswer, answer);
        QFETCH(bool, pageLives);
        QFETCH(QString, reported);
        // An empty expectation is allowed just for a destroyed page; on a living one it would let
        // the final comparison pass with nothing reported.
        QVERIFY(!reported.isEmpty() || !pageLives);
        for (bool voidWrite : {false, true}) {
            WriteGate gate;
            auto page = std::make_unique<QObject>();
            QStringList heard;
            const auto onFailure = [&heard](const QString& text) { heard << text; };
            if (voidWrite)
                runInBackground(
                    page.get(), gatedVoidWrite(&gate, answer),
                    [&heard] { heard << QStringLiteral("done"); }, onFailure);
            else
                runInBackground(
                    page.get(), gatedWrite(&gate, answer),
                    [&heard](const int& stored) {
                        // QCOMPARE returns from this lambda on a mismatch, so a wrong value also
                        // leaves "done" unrecorded.
                        QCOMPARE(stored, 7);
                        heard << QStringLiteral("done");
                    },
                    onFailure);
            // A second write on a living page, answered alike, shows when the first is done.
            QObject witness;
            bool witnessed = false;
            runInBackground(
                &witness, gatedVoidWrite(&gate, answer), [&witnessed] { witnessed = true; },
                [&witnessed](const QString&) { witnessed = true; });
            QVERIFY(heard.isEmpty());
            // The page must go before the emit, while its write is still suspended.
            if (!pageLives)
                page.reset();
            emit gate.answered();
            QTRY_VERIFY(witnessed);
            // Comparing the whole list also catches an outcome reported twice.
            QCOMPARE(heard, reported.isEmpty() ? QStringList() : QStringList{reported});
        }
    }

    void aThrowingCallbackDoesNotEscape() {
        WriteGate gate;
        QObject page;
        bool thrown = false;
        runInBackground(
            &page, gatedWrite(&gate, WriteAnswer::Stored),
            [&thrown](const int&) {
                thrown = true;
                throw std::runtime_error("page fault");
            },
            [](const QString&) {});
        // Must be registered before the emit; the test fails if this exact message does not
        // appear.
        QTest::ignoreMessage(QtCriticalMsg, "Unhandled error in a control's callback: page fault");
        emit gate.answered();
        QTRY_VERIFY(thrown);
    }
};

QTEST_MAIN(TestBackgroundWrite)
#include "TestBackgroundWrite.moc"
