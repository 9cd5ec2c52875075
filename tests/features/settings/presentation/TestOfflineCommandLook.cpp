/*
 * Checks how offline commands are counted, coloured and worded, and how the list model takes over
 * a changed list, without a window or a server. Commands come from lookCommand with a fixed time,
 * and the test case fixes the time zone first, so the expected texts are the same on each machine.
 * The model test watches the signals as well as the rows, because a view depends on which signal
 * reports a change.
 */
#include "features/settings/presentation/continuity/OfflineCommandLook.h"
#include "features/settings/presentation/continuity/OfflineCommandModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

using namespace kiv;

namespace {

// The time is 08:05:03.120 UTC on 8 March 2026; rowTexts expects it in local time, so changing it
// here changes the texts there.
OfflineCommand lookCommand(const QString& id, const QString& state) {
    OfflineCommand command;
    command.commandId = id;
    command.idempotencyKey = QStringLiteral("offline:") + id;
    command.commandType = QStringLiteral("cycle_count_observation");
    command.resourceType = QStringLiteral("stocktake");
    command.occurredAt = QDateTime(QDate(2026, 3, 8), QTime(8, 5, 3, 120), Qt::UTC);
    command.state = state;
    return command;
}

QStringList modelIds(const OfflineCommandModel& model) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.index(row).data(OfflineCommandModel::CommandIdRole).toString();
    return ids;
}

} // namespace

class TestOfflineCommandLook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // One hour east of UTC, so that local times are known.
        qputenv("TZ", "KIV-1");
        // POSIX counts offsets west of UTC as positive, so -1 means an hour ahead and 08:05 UTC
        // reads as 09:05. tzset makes the C library take up the new value.
        tzset();
    }

    // Attention covers rejected and conflict, while captured is green and counts neither as
    // pending nor as attention. The colour belongs to the last state of a row, so the row without
    // states holds an invalid colour that is not compared.
    void countsAndColours_data() {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("attention");
        QTest::addColumn<QColor>("lastColor");
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor red(0xF4, 0x43, 0x36);
        const QColor orange(0xFF, 0x98, 0x00);
        QTest::newRow("none") << QStringList() << 0 << 0 << QColor();
        QTest::newRow("pending") << QStringList{"pending", "pending"} << 2 << 0 << orange;
        QTest::newRow("applied") << QStringList{"pending", "applied"} << 1 << 0 << green;
        QTest::newRow("captured") << QStringList{"captured"} << 0 << 0 << green;
        QTest::newRow("rejected") << QStringList{"pending", "rejected"} << 1 << 1 << red;
        QTest::newRow("conflict") << QStringList{"conflict", "rejected"} << 0 << 2 << red;
        // A word that is not known is still part of the total, but of neither other count, and
        // takes the same orange as pending.
        QTest::newRow("unknown word") << QStringList{"deferred"} << 0 << 0 << orange;
        QTest::newRow("letter case counts") << QStringList{"Applied"} << 0 << 0 << orange;
    }
    void countsAndColours() {
        QFETCH(QStringList, states);
        QFETCH(int, pending);
        QFETCH(int, attention);
        QFETCH(QColor, lastColor);
        ContinuityState state;
        for (int i = 0; i < states.size(); ++i)
            state.commands.append(lookCommand(QString::number(i), states[i]));
        QCOMPARE(offlineCommandCounts(state),
                 (OfflineCommandCounts{int(states.size()), pending, attention}));
        if (!states.isEmpty())
            QCOMPARE(offlineStateColor(states.last()), lastColor);
    }

    void rowTexts() {
        OfflineCommand command = lookCommand(QStringLiteral("c-1"), QStringLiteral("pending"));
        QCOMPARE(offlineCommandTitle(command.commandType),
                 QStringLiteral("cycle count observation"));
        QCOMPARE(offlineCommandDetail(command),
                 QStringLiteral("stocktake · 2026-03-08 09:05:03.120\nCommand c-1"));
        // The microseconds follow the milliseconds as three more digits, so .120 and 456 give
        // .120456; without them the text stops at .120.
        command.occurredAtMicroseconds = 456;
        QCOMPARE(offlineCommandDetail(command),
                 QStringLiteral("stocktake · 2026-03-08 09:05:03.120456\nCommand c-1"));
    }

    void modelListsNewestFirstAndUpdatesInPlace() {
        OfflineCommandModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The list given to the model runs from oldest to newest and the model turns it round, so
        // with three commands list position 0 is row 2.
        QList<OfflineCommand> commands{lookCommand("A", "pending"), lookCommand("B", "pending"),
                                       lookCommand("C", "pending")};
        model.setCommands(commands);
        QCOMPARE(modelIds(model), (QStringList{"C", "B", "A"}));

        // The spies start after the first setCommands, so the signals of the initial fill are not
        // in their counts.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // A command appended to the list has to arrive as one inserted row at the top, not as a
        // reset.
        commands.append(lookCommand("D", "pending"));
        model.setCommands(commands);
        QCOMPARE(modelIds(model), (QStringList{"D", "C", "B", "A"}));
        QCOMPARE(inserts.size(), 1);

        // With four commands, positions 0 and 1 are rows 3 and 2. The two neighbouring changes
        // must come as a single dataChanged from row 2 to row 3.
        commands[0] = commands[0].withState(QStringLiteral("applied"));
        commands[1] = commands[1].withState(QStringLiteral("conflict"));
        model.setCommands(commands);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), 3);
        QCOMPARE(model.index(3).data(OfflineCommandModel::StateRole).toString(),
                 QStringLiteral("applied"));
        QCOMPARE(resets.size(), 0);

        // Emptying the list is the one step here that resets the model; the count was still 0 just
        // before.
        model.setCommands({});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(resets.size(), 1);
    }
};

QTEST_MAIN(TestOfflineCommandLook)
#include "TestOfflineCommandLook.moc"
