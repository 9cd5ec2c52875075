#include "core/widgets/AppButton.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "core/widgets/FilterDrawerShell.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kiv;

namespace {

struct DrawerPage {
    QWidget page;
    FilterDrawerShell* drawer;
    FilterDrawerActionFooter* footer;

    DrawerPage() {
        page.resize(1000, 700);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addWidget(new QCheckBox(QStringLiteral("Electronics"), body));
        footer = new FilterDrawerActionFooter;
        drawer = new FilterDrawerShell(body, footer, QStringLiteral("Filters"), 320, &page);
        drawer->setAnimationDuration(0);
        page.show();
    }

    template <typename T> T* find(const char* name) const {
        return page.findChild<T*>(QLatin1String(name));
    }
};

} // namespace

class TestFilterDrawerShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensAtTheRightEdge() {
        DrawerPage p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        QVERIFY(!p.drawer->isVisible());
        p.drawer->open(&p.page);
        QVERIFY(p.drawer->isOpen());
        QVERIFY(p.drawer->isVisible());
        QCOMPARE(p.drawer->geometry(), QRect(1000 - 320, 0, 320, 700));
        QCOMPARE(p.find<QLabel>("filterDrawerTitle")->text(), QStringLiteral("Filters"));
        QCOMPARE(p.find<QPushButton>("filterDrawerClearButton")->text(), QStringLiteral("Clear"));
        QCOMPARE(p.footer->applyButton()->text(), QStringLiteral("Apply Filters"));
        QCOMPARE(p.footer->clearButton()->text(), QStringLiteral("Clear All"));
        // The drawer follows the page's size.
        p.page.resize(900, 600);
        QCOMPARE(p.drawer->geometry(), QRect(900 - 320, 0, 320, 600));
    }

    void clearAndClearAllAreSeparate() {
        DrawerPage p;
        p.drawer->open(&p.page);
        QSignalSpy shellClear(p.drawer, &FilterDrawerShell::clearClicked);
        QSignalSpy footerClear(p.footer, &FilterDrawerActionFooter::clearAllClicked);
        QSignalSpy apply(p.footer, &FilterDrawerActionFooter::applyClicked);

        QTest::mouseClick(p.find<QPushButton>("filterDrawerClearButton"), Qt::LeftButton);
        QCOMPARE(shellClear.count(), 1);
        QCOMPARE(footerClear.count(), 0);

        QTest::mouseClick(p.footer->clearButton(), Qt::LeftButton);
        QCOMPARE(footerClear.count(), 1);
        QCOMPARE(shellClear.count(), 1);

        QTest::mouseClick(p.footer->applyButton(), Qt::LeftButton);
        QCOMPARE(apply.count(), 1);
        // Applying leaves closing to the page.
        QVERIFY(p.drawer->isOpen());
    }

    void closing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("escape") << "escape";
        QTest::newRow("click on the page behind") << "scrim";
    }
    void closing() {
        QFETCH(QString, how);
        DrawerPage p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.drawer->open(&p.page);
        QSignalSpy closed(p.drawer, &FilterDrawerShell::closed);
        if (how == QLatin1String("button"))
            QTest::mouseClick(p.find<QToolButton>("filterDrawerCloseButton"), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(p.drawer, Qt::Key_Escape);
        else
            QTest::mouseClick(p.find<QWidget>("filterDrawerScrim"), Qt::LeftButton, {},
                              QPoint(100, 100));
        QCOMPARE(closed.count(), 1);
        QVERIFY(!p.drawer->isOpen());
        QVERIFY(!p.drawer->isVisible());
        QVERIFY(!p.find<QWidget>("filterDrawerScrim")->isVisible());
        // It opens again.
        p.drawer->open(&p.page);
        QVERIFY(p.drawer->isVisible());
    }

    void animatedCloseFinishes() {
        DrawerPage p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.drawer->setAnimationDuration(20);
        p.drawer->open(&p.page);
        QSignalSpy closed(p.drawer, &FilterDrawerShell::closed);
        p.drawer->closeDrawer();
        QVERIFY(closed.wait(2000));
        QVERIFY(!p.drawer->isVisible());
    }

    void deletingTheDrawerRemovesTheScrim() {
        DrawerPage p;
        p.drawer->open(&p.page);
        QVERIFY(p.find<QWidget>("filterDrawerScrim"));
        delete p.drawer;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.find<QWidget>("filterDrawerScrim"));
    }
};

QTEST_MAIN(TestFilterDrawerShell)
#include "TestFilterDrawerShell.moc"
