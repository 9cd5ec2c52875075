/*
 * Checks which edges of a window a pointer position counts as touching, for a frameless window of
 * 800 by 600 and for a maximised one.
 */
#include "core/shell/WindowEdgeResizer.h"

#include <QTest>
#include <QWidget>

using namespace kiv;

class TestWindowEdgeResizer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The last column is 799 and the last row 599, so x = 797 lies as close to the right edge as x
    // = 2 to the left. Near a corner both edges are reported together. At 6 pixels from the left
    // and the top, neither is reported any more.
    void edges_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("edges");
        QTest::newRow("inside") << QPoint(400, 300) << 0;
        QTest::newRow("left") << QPoint(2, 300) << int(Qt::LeftEdge);
        QTest::newRow("right") << QPoint(797, 300) << int(Qt::RightEdge);
        QTest::newRow("top") << QPoint(400, 0) << int(Qt::TopEdge);
        QTest::newRow("bottom") << QPoint(400, 599) << int(Qt::BottomEdge);
        QTest::newRow("top left") << QPoint(1, 1) << int(Qt::LeftEdge | Qt::TopEdge);
        QTest::newRow("bottom right") << QPoint(799, 599) << int(Qt::RightEdge | Qt::BottomEdge);
        QTest::newRow("just inside") << QPoint(6, 6) << 0;
    }

    void edges() {
        QFETCH(QPoint, pos);
        QFETCH(int, edges);
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        auto* resizer = new WindowEdgeResizer(&window);
        // Resized after the resizer was attached, so the answer has to come from the window's
        // current size.
        window.resize(800, 600);
        QCOMPARE(int(resizer->edgesAt(pos)), edges);
    }

    void noEdgesWhenMaximised() {
        QWidget window;
        auto* resizer = new WindowEdgeResizer(&window);
        window.resize(800, 600);
        window.showMaximized();
        // The window system may maximise the window some time after the call, so the test waits
        // for the state before it asks. On a window of normal size, (0, 0) would be the top left
        // corner.
        QTRY_VERIFY(window.isMaximized());
        QCOMPARE(int(resizer->edgesAt(QPoint(0, 0))), 0);
    }
};

QTEST_MAIN(TestWindowEdgeResizer)
#include "TestWindowEdgeResizer.moc"
