/*
 * Shows real pages inside the responsive shell, changes the shell's width and checks that the same
 * page widget turns up in the new layout with its contents. ShellPage builds the shell and finds
 * fields by object name; the test types, resizes through the widths of its data row and compares
 * after each step. The form and the tabbed page each get a ShellPage of their own, so neither sees
 * the other's state.
 */
#include "ShellTestSupport.h"
#include "WarehousePagesTestSupport.h"

#include "core/shell/ResponsiveLayout.h"
#include "core/widgets/IconTabBar.h"
#include "features/warehouse/presentation/bins/AddBinScreen.h"
#include "features/warehouse/presentation/bins/BinEditorTexts.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionScreen.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

using namespace kiv;
using namespace kiv::testing;

namespace {

// A signed-in shell showing one page, as wide as the test says.
struct ShellPage : WarehousePagesFixture {
    ShellPage(const QString& route, std::function<QWidget*(state::ProviderContainer&)> build) {
        useTimings(container, ShellTimings::instant());
        // The lambda copies build, since the layout may ask for its page after this constructor
        // has returned. The window is the layout's parent and owns it, so the raw pointer is not
        // deleted here.
        layout = new ResponsiveLayout(
            container, [this, build] { return build(container); }, QList<SidebarGroup>{}, route,
            [](const QString&) {}, scriptedSession(container, []() -> QCoro::Task<> { co_return; }),
            &window);
        // Inside a window, so the window's minimum size does not hold the width up.
        layout->resize(1440, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        // QApplication::focusWidget() is null while no window is active, so the test checks this
        // flag before it relies on the focus.
        active = QTest::qWaitForWindowActive(&window);
    }
    // Searches below the current page, not the whole shell, so finding a field after a resize also
    // shows that it is part of the page on display. Null when there is no page or no such field.
    template <class T> T* inPage(const QString& name) {
        return layout->page() ? layout->page()->findChild<T*>(name) : nullptr;
    }

    ResponsiveLayout* layout = nullptr;
    bool active = false;
};

} // namespace

class TestPagesAcrossLayouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Desktop, tablet, mobile and back: the page is moved into each layout, never built
    // again, so what was typed and chosen stays, the focus with it.
    void pagesKeepTheirStateAcrossLayouts_data() {
        QTest::addColumn<QList<int>>("widths");
        // The shell starts 1440 wide, so the first width in a row is already a change.
        QTest::newRow("desktop to tablet to mobile") << QList<int>{800, 500};
        QTest::newRow("desktop to mobile and back") << QList<int>{600, 1280};
    }
    void pagesKeepTheirStateAcrossLayouts() {
        QFETCH(QList<int>, widths);
        // A form: the bin editor with typed text.
        {
            ShellPage s(bineditor::listLocation + QStringLiteral("/add"),
                        [](state::ProviderContainer& c) { return new AddBinScreen(c, {}); });
            QVERIFY(s.storeLoaded());
            QVERIFY(s.active);
            QTRY_VERIFY(s.inPage<QLineEdit>(bineditor::zoneField));
            // QPointer turns null when the page is deleted, so a rebuilt page fails the comparison
            // even if it lands at the same address.
            QPointer<QWidget> page = s.layout->page();
            auto* zone = s.inPage<QLineEdit>(bineditor::zoneField);
            zone->setFocus();
            QTest::keyClicks(zone, "Cold room");
            QTest::keyClicks(s.inPage<QLineEdit>(bineditor::codeField), "CR-01");
            // The loop expects the focus here, whatever typing into the code field did to it.
            zone->setFocus();
            for (int width : widths) {
                s.layout->resize(width, 900);
                QCOMPARE(s.layout->kind(), ResponsiveLayout::kindForWidth(width));
                QCOMPARE(s.layout->page(), page.data());
                QCOMPARE(s.inPage<QLineEdit>(bineditor::zoneField)->text(),
                         QStringLiteral("Cold room"));
                QCOMPARE(s.inPage<QLineEdit>(bineditor::codeField)->text(),
                         QStringLiteral("CR-01"));
                // Waited for, and ahead of the focus check, because a hidden widget cannot hold
                // the focus.
                QTRY_VERIFY(page->isVisible());
                QCOMPARE(QApplication::focusWidget(), zone);
            }
        }
        // A tabbed page: Returns & Replenishment on its third tab with a typed field.
        {
            ShellPage s(QStringLiteral("/warehouse/exceptions"), [](state::ProviderContainer& c) {
                return new InventoryExceptionScreen(c);
            });
            QVERIFY(s.storeLoaded());
            QTRY_VERIFY(s.layout->page());
            auto* screen = qobject_cast<InventoryExceptionScreen*>(s.layout->page());
            QVERIFY(screen);
            screen->tabs()->setCurrentIndex(2);
            auto* variant = s.inPage<QLineEdit>(exceptionpage::names::purchaseVariant);
            QVERIFY(variant);
            // The focus is not set, as this half compares only the page, its tab and its text.
            QTest::keyClicks(variant, "variant-7");
            for (int width : widths) {
                s.layout->resize(width, 900);
                QCOMPARE(s.layout->kind(), ResponsiveLayout::kindForWidth(width));
                QCOMPARE(s.layout->page(), screen);
                QCOMPARE(screen->tabs()->currentIndex(), 2);
                QCOMPARE(variant->text(), QStringLiteral("variant-7"));
            }
        }
    }
};

QTEST_MAIN(TestPagesAcrossLayouts)
#include "TestPagesAcrossLayouts.moc"
