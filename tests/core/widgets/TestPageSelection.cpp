/*
 * Checks the set arithmetic for selecting rows of one page while the selection may also hold ids
 * from other pages. Each call takes the current selection and returns a value, so no window or
 * application object is needed.
 */
#include "core/widgets/PageSelection.h"

#include <QTest>

using namespace kiv;

using IdSet = QSet<QString>;

class TestPageSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allSelected_data() {
        QTest::addColumn<QStringList>("page");
        QTest::addColumn<IdSet>("selected");
        QTest::addColumn<bool>("all");
        // No id of an empty page is missing from the selection, so a bare containment loop would
        // answer true; the empty page has to be handled on its own.
        QTest::newRow("empty page is never all selected") << QStringList{} << IdSet{"a"} << false;
        // The extra id z, which is not on the page, must not spoil the answer.
        QTest::newRow("every row of the page")
            << QStringList{"a", "b"} << IdSet{"a", "b", "z"} << true;
        QTest::newRow("one row missing") << QStringList{"a", "b"} << IdSet{"a", "z"} << false;
        QTest::newRow("nothing selected") << QStringList{"a"} << IdSet{} << false;
    }
    void allSelected() {
        QFETCH(QStringList, page);
        QFETCH(IdSet, selected);
        QFETCH(bool, all);
        QCOMPARE(PageSelection::allSelected(page, selected), all);
    }

    void withPage_data() {
        QTest::addColumn<IdSet>("selected");
        QTest::addColumn<QStringList>("page");
        QTest::addColumn<bool>("select");
        QTest::addColumn<IdSet>("result");
        QTest::newRow("on adds the page, keeps other pages")
            << IdSet{"x"} << QStringList{"a", "b"} << true << IdSet{"x", "a", "b"};
        QTest::newRow("off removes only the page")
            << IdSet{"x", "a", "b"} << QStringList{"a", "b"} << false << IdSet{"x"};
        // b was never selected, and removing it is harmless: {a, y} without {a, b} leaves {y}.
        QTest::newRow("off with part of the page selected")
            << IdSet{"a", "y"} << QStringList{"a", "b"} << false << IdSet{"y"};
    }
    void withPage() {
        QFETCH(IdSet, selected);
        QFETCH(QStringList, page);
        QFETCH(bool, select);
        QFETCH(IdSet, result);
        QCOMPARE(PageSelection::withPage(selected, page, select), result);
    }

    void withRow() {
        IdSet selected{"a"};
        // Each result is fed into the next call: {a} with b added is {a, b}, and with a taken out
        // is {b}.
        selected = PageSelection::withRow(selected, QStringLiteral("b"), true);
        QCOMPARE(selected, (IdSet{"a", "b"}));
        selected = PageSelection::withRow(selected, QStringLiteral("a"), false);
        QCOMPARE(selected, (IdSet{"b"}));
    }
};

QTEST_APPLESS_MAIN(TestPageSelection)
#include "TestPageSelection.moc"
