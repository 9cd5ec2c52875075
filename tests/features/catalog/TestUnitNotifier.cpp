/*
 * Checks the rules for the list of units of measure: what it starts with, which deletions are
 * refused, and what adding and updating change. The tests write through the notifier taken from a
 * container and read the result back through unitProvider in the same container. Each test makes
 * its own container, so no state passes from one to the next.
 */
#include "features/catalog/data/UnitNotifier.h"

#include <QTest>

using namespace kiv;

namespace {

// Keeps the order of the state, so comparing the result also checks the order of the units.
QStringList idsOf(const UnitState& state) {
    QStringList ids;
    for (const UnitOfMeasure& unit : state.units)
        ids.append(unit.id);
    return ids;
}

const QStringList allIds{"u-1", "u-2", "u-3", "u-4", "u-5", "u-6", "u-7", "u-8"};

} // namespace

class TestUnitNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsWithTheBuiltInUnits() {
        state::ProviderContainer container;
        const UnitState& units = container.read(unitProvider);
        QCOMPARE(idsOf(units), allIds);
        QCOMPARE(units.units.at(1), (UnitOfMeasure{"u-2", "Box", "bx", "Quantity", "u-1", 12}));
        QCOMPARE(units.units.at(3), (UnitOfMeasure{"u-4", "Gram", "g", "Weight", "u-3", 0.001}));
        QVERIFY(units.units.at(0).isBaseUnit());
        QVERIFY(!units.units.at(7).isBaseUnit());
    }

    // Each row deletes in order from the built-in units; "-" before an id means refused.
    void deleteUnit_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("piece is the base of box, carton and dozen")
            << QStringList{"-u-1"} << allIds;
        QTest::newRow("box is nobody's base")
            << QStringList{"u-2"} << QStringList{"u-1", "u-3", "u-4", "u-5", "u-6", "u-7", "u-8"};
        // Deleting u-2 still leaves u-7 and u-8 expressed in u-1, so u-1 is refused twice and goes
        // only after both are gone.
        QTest::newRow("piece goes once nothing is expressed in it")
            << QStringList{"u-2", "-u-1", "u-7", "-u-1", "u-8", "u-1"}
            << QStringList{"u-3", "u-4", "u-5", "u-6"};
        QTest::newRow("kilogram is the base of gram")
            << QStringList{"-u-3", "u-4", "u-3"}
            << QStringList{"u-1", "u-2", "u-5", "u-6", "u-7", "u-8"};
        QTest::newRow("a base unit nobody refers to")
            << QStringList{"u-6"} << QStringList{"u-1", "u-2", "u-3", "u-4", "u-5", "u-7", "u-8"};
        QTest::newRow("unknown id") << QStringList{"u-99"} << allIds;
    }
    void deleteUnit() {
        QFETCH(QStringList, steps);
        state::ProviderContainer container;
        UnitNotifier& units = unitProvider.notifier(container);
        for (const QString& step : steps) {
            const bool refused = step.startsWith(QLatin1Char('-'));
            // A copy, not a reference: it has to keep the old state while deleteUnit runs.
            const UnitState before = container.read(unitProvider);
            // For "-u-1" refused is true, mid(1) gives "u-1" and deleteUnit must return false; for
            // "u-2" it must return true.
            QCOMPARE(units.deleteUnit(refused ? step.mid(1) : step), !refused);
            if (refused)
                QCOMPARE(container.read(unitProvider), before);
        }
        QTEST(idsOf(container.read(unitProvider)), "remaining");
    }

    void addAndUpdate() {
        state::ProviderContainer container;
        UnitNotifier& units = unitProvider.notifier(container);
        const UnitOfMeasure pallet{"unit-1", "Pallet", "plt", "Quantity", "u-1", 480};
        units.addUnit(pallet);
        QCOMPARE(container.read(unitProvider).units.last(), pallet);

        const UnitOfMeasure renamed{"unit-1", "Euro pallet", "epl", "Quantity", "u-1", 400};
        units.updateUnit(renamed);
        // Eight built-in units plus the pallet: the update replaces the entry in place and adds
        // none.
        QCOMPARE(container.read(unitProvider).units.size(), 9);
        QCOMPARE(container.read(unitProvider).units.last(), renamed);
        // The new unit is expressed in pieces, so pieces stay.
        QVERIFY(!units.deleteUnit("u-1"));

        const UnitState before = container.read(unitProvider);
        // Updating an id that is not in the list must not add it.
        units.updateUnit(UnitOfMeasure{"u-404", "Nothing", "n", "Quantity", "u-404", 1});
        QCOMPARE(container.read(unitProvider), before);
    }

    void eachContainerStartsAfresh() {
        {
            // This container is gone before the next one is made, so a deletion that survived
            // would have to live outside the container.
            state::ProviderContainer container;
            unitProvider.notifier(container).deleteUnit("u-2");
        }
        state::ProviderContainer container;
        QCOMPARE(idsOf(container.read(unitProvider)), allIds);
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestUnitNotifier)
#include "TestUnitNotifier.moc"
