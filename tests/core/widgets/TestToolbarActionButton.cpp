/*
 * Checks the toolbar's action button and its menu trigger through real clicks. The button's
 * enabled state follows its callback: without one it is disabled, and setting or clearing it later
 * switches the state. The trigger opens a menu that the caller supplies and keeps.
 */
#include "core/widgets/AppIcon.h"
#include "core/widgets/ToolbarActionButton.h"
#include "core/widgets/ToolbarSelectionTrigger.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace kiv;

class TestToolbarActionButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressCallsTheCallback() {
        int presses = 0;
        ToolbarActionButton button(
            AppIcon::named(QStringLiteral("delete")), QStringLiteral("Delete selected"),
            [&] { ++presses; }, QColor(0xEF4444));
        button.show();
        QCOMPARE(button.size(), QSize(44, 44));
        QCOMPARE(button.toolTip(), QStringLiteral("Delete selected"));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void noCallbackDisables() {
        ToolbarActionButton button(AppIcon::named(QStringLiteral("add")), QStringLiteral("Add"),
                                   nullptr, QColor(0x1A73E8));
        button.show();
        QVERIFY(!button.isEnabled());
        // Declared after the button but captured only by the callback set next, which is cleared
        // again before the test ends.
        int presses = 0;
        button.setOnPressed([&] { ++presses; });
        QVERIFY(button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
        // A click on the button must now do nothing, so the count stays at 1 instead of calling an
        // empty function.
        button.setOnPressed(nullptr);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void selectionTriggerOpensTheScreensMenu() {
        ToolbarSelectionTrigger trigger(AppIcon::named(QStringLiteral("checklist")),
                                        QStringLiteral("Select"), QColor(0x1A73E8));
        QMenu menu;
        menu.addAction(QStringLiteral("Select page"));
        trigger.setMenu(&menu);
        trigger.show();
        QCOMPARE(trigger.sizeHint().height(), 42);
        bool shown = false;
        // aboutToShow comes before the menu is on screen, so closing it right here would be too
        // early. The timer closes it on the next turn of the event loop, which also lets the click
        // return if the menu runs a loop of its own.
        QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
            shown = true;
            QTimer::singleShot(0, &menu, &QMenu::close);
        });
        QTest::mouseClick(&trigger, Qt::LeftButton);
        QVERIFY(shown);
    }
};

QTEST_MAIN(TestToolbarActionButton)
#include "TestToolbarActionButton.moc"
