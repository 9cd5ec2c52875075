/*
 * Exercises the small widgets shared by pages, mostly by showing them in a real window, sending
 * key and mouse events and reading back state, geometry and signal counts. A method ending in
 * _data fills the table for the test of the same name, which QtTest then runs once for each row.
 * The browser tests replace the launcher in a ProviderContainer instead, so no browser starts.
 * Menus and the tooltip depend on the event loop, which is why timers are queued before the action
 * and some results are waited for.
 */
#include "core/state/ProviderContainer.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/BrowserLauncher.h"
#include "core/widgets/DateField.h"
#include "core/widgets/ExpandableCard.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/RowMenuKey.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/TileGrid.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace kiv;

// addColumn() and QFETCH carry values through the meta-type system, which has to know the list
// type. The macro specialises a global template, so it stands outside any namespace.
Q_DECLARE_METATYPE(QList<kiv::TileBreakpoint>)

namespace {

// Replaces the container's launcher with one that notes each address in opened and returns answer.
// The tests call it before openInBrowser(). The list is shared because the lambdas outlive this
// call, while the test keeps its own pointer to read what arrived.
void recordBrowserCalls(state::ProviderContainer& container, bool answer,
                        std::shared_ptr<QList<QUrl>> opened) {
    container.overrideWith(browserLauncherProvider, [opened, answer](state::Ref&) {
        return BrowserLauncher([opened, answer](const QUrl& url) {
            opened->append(url);
            return answer;
        });
    });
}

} // namespace

class TestPageWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Enter and Return open a focused row's menu as Space does, for a button that holds its
    // menu and for one that makes it when clicked.
    void enterOpensARowMenu_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }
    void enterOpensARowMenu() {
        QFETCH(int, key);
        enum class RowAction { Edit, Delete };
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QToolButton* held = rowMenuButton<RowAction>(
            QStringLiteral("rowMenu"), QStringLiteral("Row actions"),
            {{RowAction::Edit, QStringLiteral("edit"), QStringLiteral("Edit"),
              QStringLiteral("edit")},
             {RowAction::Delete, QStringLiteral("delete"), QStringLiteral("Delete"),
              QStringLiteral("delete")}},
            [](RowAction) {}, &window);
        column->addWidget(held);
        auto* made = new QToolButton(&window);
        markAsRowMenuButton(made);
        int clicks = 0;
        connect(made, &QToolButton::clicked, this, [&clicks] { ++clicks; });
        column->addWidget(made);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        held->setFocus(Qt::TabFocusReason);
        QWidget* popup = nullptr;
        // The menu runs its own loop: look at it from inside, then close it.
        QTimer::singleShot(0, this, [&popup] {
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        QTest::keyClick(held, Qt::Key(key));
        // If keyClick() returned before the timer fired, this wait handles events until it has.
        QTRY_VERIFY(popup);
        // The popup was closed inside the timer, so this also expects the button to keep its menu
        // after it closes.
        QCOMPARE(popup, held->menu());

        // This button has no menu to look for, so the clicked signal is counted instead. Exactly
        // one is expected: the press and the release of the key must not each click it.
        made->setFocus(Qt::TabFocusReason);
        QTest::keyClick(made, Qt::Key(key));
        QCOMPARE(clicks, 1);
    }

    // Assistive tools hear of a row's menu button as a menu button with its name, before its
    // menu is first made and after, and can open its menu.
    void rowMenuButtonIsAMenuButtonToAssistiveTools_data() {
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("menu not made yet") << false;
        QTest::newRow("menu made") << true;
    }
    void rowMenuButtonIsAMenuButtonToAssistiveTools() {
        QFETCH(bool, openedBefore);
        enum class RowAction { Edit };
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QToolButton* button = rowMenuButton<RowAction>(
            QStringLiteral("rowMenu"), QStringLiteral("Row actions"),
            {{RowAction::Edit, QStringLiteral("edit"), QStringLiteral("Edit"),
              QStringLiteral("edit")}},
            [](RowAction) {}, &window);
        column->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (openedBefore)
            QVERIFY(rowMenu(button));

        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(button);
        QVERIFY(told);
        QCOMPARE(told->role(), QAccessible::ButtonMenu);
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Row actions"));
        QVERIFY(told->state().hasPopup);
        QAccessibleActionInterface* actions = told->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

        QWidget* popup = nullptr;
        // Queued before the action, since showing the menu may not return until it is closed;
        // without the timer the test could hang there.
        QTimer::singleShot(0, this, [&popup] {
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(popup);
        QCOMPARE(popup, button->menu());
        // One action was passed in, so one entry is expected. In the row that asked for the menu
        // beforehand, this shows that opening it does not fill it a second time.
        QCOMPARE(button->menu()->actions().size(), 1);
    }

    // A smaller caption font keeps the unit its font was set in and never goes below zero.
    void scaledFont_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qreal>("points");
        QFont pixelSized;
        pixelSized.setPixelSize(14);
        QFont pointSized;
        pointSized.setPointSizeF(10);
        QFont tiny;
        tiny.setPixelSize(1);
        // 14 × 0.85 is 11.9, rounded to 12. QFont reports -1 for the size in the unit that is not
        // in use, so the -1 in these rows proves the unit did not change.
        QTest::newRow("pixel size") << pixelSized << 12 << qreal(-1);
        // Point sizes may be fractions, so 10 × 0.85 stays 8.5 and is not rounded.
        QTest::newRow("point size") << pointSized << -1 << qreal(8.5);
        // 1 × 0.85 is 0.85. Cutting off the fraction would give 0, a pixel size QFont does not
        // accept.
        QTest::newRow("one pixel stays one") << tiny << 1 << qreal(-1);
        // The -1 for points means that the theme font itself must be set in pixels.
        QTest::newRow("theme font") << WidgetTheme::font(TextRole::BodyMedium) << 11 << qreal(-1);
    }
    void scaledFont() {
        QFETCH(QFont, font);
        QFETCH(int, pixels);
        QFETCH(qreal, points);
        const QFont scaled = WidgetTheme::scaled(font, 0.85);
        QCOMPARE(scaled.pixelSize(), pixels);
        QCOMPARE(scaled.pointSizeF(), points);
    }

    void tileColumns_data() {
        QTest::addColumn<QList<TileBreakpoint>>("breakpoints");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The first number of a pair is the width from which the second, the column count,
        // applies: 799 still falls under {0, 2}, while 800 reaches {800, 4}.
        const QList<TileBreakpoint> stock{{0, 2}, {800, 4}};
        QTest::newRow("799 gives two rows of two") << stock << 799 << 2;
        QTest::newRow("800 gives one row of four") << stock << 800 << 4;
        QTest::newRow("zero width") << stock << 0 << 2;
        QTest::newRow("very wide") << stock << 5000 << 4;
        // Listed widest first. At 800 both entries match, and the one with the larger width has to
        // win with 3; taking the last match in list order would give 2.
        const QList<TileBreakpoint> lowStock{{800, 3}, {0, 2}};
        QTest::newRow("order does not matter, below") << lowStock << 799 << 2;
        QTest::newRow("order does not matter, at") << lowStock << 800 << 3;
        const QList<TileBreakpoint> fromSix{{600, 2}, {1000, 3}};
        // 599 lies under the smallest width, 600, so no entry applies and the answer falls back to
        // one column, as it does for an empty list.
        QTest::newRow("below every break point") << fromSix << 599 << 1;
        QTest::newRow("between") << fromSix << 999 << 2;
        QTest::newRow("no break points") << QList<TileBreakpoint>{} << 1200 << 1;
        // The entry matches but asks for zero columns, and the answer is raised to 1, so code that
        // divides a width by the count does not divide by zero.
        QTest::newRow("nonsense columns") << QList<TileBreakpoint>{{0, 0}} << 500 << 1;
    }
    void tileColumns() {
        QFETCH(QList<TileBreakpoint>, breakpoints);
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(TileGrid::columnsFor(width, breakpoints), columns);
    }

    void tileGridPlacesRows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QPoint>("thirdTile");
        // A tile is 120 high and the gap is 16. Two rows need 120 + 16 + 120 = 256, and the second
        // row starts at 120 + 16 = 136.
        QTest::newRow("two columns: third tile starts row two")
            << 799 << 120 * 2 + 16 << QPoint(0, 136);
        // Two gaps of 16 leave 768 of the 800 pixels, or 256 for each of three tiles. The third
        // starts after two tiles and two gaps: 512 + 32 = 544.
        QTest::newRow("three columns: one row") << 800 << 120 << QPoint(2 * (800 - 32) / 3 + 32, 0);
    }
    void tileGridPlacesRows() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QPoint, thirdTile);
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        // Without margins the grid gets the page's whole width, so the width in the data row is
        // exactly the one that decides the columns.
        column->setContentsMargins(0, 0, 0, 0);
        auto* grid = new TileGrid({{0, 2}, {800, 3}});
        for (const char* label : {"Critical", "Low", "Out of Stock"})
            grid->addTile(new MetricTile({QString::fromLatin1(label), QStringLiteral("3"),
                                          QStringLiteral("items"), QStringLiteral("warning"),
                                          QColor(0xEF4444)}));
        column->addWidget(grid);
        // The stretch takes up what is left of the 600 pixels, so the height checked below is the
        // one the grid asks for and not one it was pulled to.
        column->addStretch();
        page.resize(width, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(grid->width(), width);
        QCOMPARE(grid->height(), height);
        QCOMPARE(grid->tiles().at(2)->pos(), thirdTile);
    }

    void statusLookIgnoresCase_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("label");
        QTest::newRow("as stored") << "active" << StatusPalette::green() << "active";
        // The match ignores case, but the label keeps the spelling that was looked up, because the
        // table entry has no label of its own.
        QTest::newRow("other case") << "Maintenance" << StatusPalette::amber() << "Maintenance";
        // The table spells this entry in capitals and the word comes in small letters, so case
        // must be ignored on both sides. The entry has a label, which replaces the word.
        QTest::newRow("with a label") << "posted" << StatusPalette::green() << "POSTED";
        // The word contains "active" but must not match that entry: whole words are compared, and
        // an unknown one gets the fallback colour and its own text as label.
        QTest::newRow("unknown") << "inactive" << StatusPalette::slate() << "inactive";
    }
    void statusLookIgnoresCase() {
        QFETCH(QString, word);
        QFETCH(QColor, color);
        QFETCH(QString, label);
        const QList<StatusLook> table{
            {QStringLiteral("active"), StatusPalette::green(), {}},
            {QStringLiteral("maintenance"), StatusPalette::amber(), {}},
            {QStringLiteral("POSTED"), StatusPalette::green(), QStringLiteral("POSTED")}};
        const StatusLook look = lookUpStatus(word, table, StatusPalette::slate());
        QCOMPARE(look.color, color);
        QCOMPARE(look.label, label);
        StatusChip chip(look);
        QCOMPARE(chip.label(), label);
        QVERIFY(chip.sizeHint().width() > 16);
    }

    void tabsSwitchTheStackAndScrollWhenNarrow() {
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* tabs = new IconTabBar;
        auto* stack = new QStackedWidget;
        const QStringList names{"Stock aging",   "Expiry",    "Count variance",
                                "Replenishment", "Lot trace", "Serial trace"};
        for (int i = 0; i < names.size(); ++i) {
            tabs->addTab(QStringLiteral("info"), names[i], QStringLiteral("tab%1").arg(i));
            stack->addWidget(new QLabel(names[i]));
        }
        tabs->bindStack(stack);
        column->addWidget(tabs);
        column->addWidget(stack);
        page.resize(320, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy changed(tabs, &IconTabBar::currentChanged);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(stack->currentIndex(), 0);
        // Narrower than its tabs: the bar scrolls rather than squeezing or widening the page.
        QVERIFY(tabs->widget()->width() > tabs->viewport()->width());
        QCOMPARE(page.width(), 320);

        // The third argument of addTab() becomes the object name of the tab's button, which is how
        // it is found here.
        auto* last = page.findChild<QAbstractButton*>(QStringLiteral("tab5"));
        tabs->setCurrentIndex(5);
        QCOMPARE(stack->currentIndex(), 5);
        QVERIFY(last->isChecked());
        // The last tab sits at the far end of a bar wider than its viewport. Its rectangle, taken
        // in viewport coordinates, must lie wholly inside, so selecting a tab from code also has
        // to scroll it into view.
        const QRect shown(last->mapTo(tabs->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(tabs->viewport()->rect().contains(shown));

        // Arrow keys move between the tabs with the focus.
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Left);
        QCOMPARE(tabs->currentIndex(), 4);
        QCOMPARE(QApplication::focusWidget(), tabs->tab(4));
        QTest::mouseClick(tabs->tab(1), Qt::LeftButton);
        QCOMPARE(stack->currentIndex(), 1);
        // The spy was attached after the tabs were added, so it counts just the three changes
        // since: to 5 from code, to 4 by the arrow key and to 1 by the mouse. A second signal for
        // one change, say through the bound stack, would break the count.
        QCOMPARE(changed.count(), 3);
    }

    void expandableCardTogglesItsBody() {
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* card = new ExpandableCard(QStringLiteral("PO-1001"));
        card->setSubtitle(QStringLiteral("Main warehouse"));
        card->addBesideTitle(new StatusChip(QStringLiteral("Sent"), StatusPalette::blue()));
        card->setBody(new QLabel(QStringLiteral("2 items")));
        column->addWidget(card);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy toggled(card, &ExpandableCard::expandedChanged);
        // A card starts folded: its body is already set, yet stays hidden although the page is on
        // screen.
        QVERIFY(!card->body()->isVisible());
        QTest::mouseClick(card->header(), Qt::LeftButton);
        QVERIFY(card->isExpanded());
        QVERIFY(card->body()->isVisible());
        card->header()->setFocus();
        QTest::keyClick(card->header(), Qt::Key_Return);
        QVERIFY(!card->isExpanded());
        QVERIFY(!card->body()->isVisible());
        // One signal for the click and one for Return; a toggle that reported itself twice would
        // show here.
        QCOMPARE(toggled.count(), 2);
    }

    // A card's height for a width follows its subtitle coming or going at once, shown or kept
    // hidden (as a card list keeps its spare cards): the list measures it before the event
    // loop delivers the header's layout request.
    void cardHeightFollowsItsSubtitleAtOnce_data() {
        QTest::addColumn<bool>("onScreen");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString line = QStringLiteral("Supplier: Northwind • Expected: 2026-3-5");
        QTest::newRow("comes, hidden") << false << QString() << line;
        QTest::newRow("goes, hidden") << false << line << QString();
        QTest::newRow("comes, on screen") << true << QString() << line;
        QTest::newRow("goes, on screen") << true << line << QString();
    }
    void cardHeightFollowsItsSubtitleAtOnce() {
        QFETCH(bool, onScreen);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QWidget page;
        page.resize(600, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The card is a child of the page but in no layout, so only this test sets its geometry. A
        // child created after its parent was shown stays hidden until show() is called, which
        // gives the hidden rows their state.
        auto* card = new ExpandableCard(QStringLiteral("PO-1001"), &page);
        // As a card list measures its cards.
        const auto height = [card] {
            return card->hasHeightForWidth() ? card->heightForWidth(600)
                                             : card->sizeHint().height();
        };
        card->setSubtitle(before);
        card->setGeometry(0, 0, 600, height());
        if (onScreen)
            card->show();
        // Lets the layout requests of the first subtitle run out, so that first is a settled
        // height and nothing pending can help the next measurement.
        QCoreApplication::processEvents();
        const int first = height();
        card->setSubtitle(after);
        // No events are handled between the change and this measurement. The height is then taken
        // again after they are, and the two must agree.
        const int atOnce = height();
        QCoreApplication::processEvents();
        QCOMPARE(atOnce, height());
        // Without this check a card that ignored its subtitle altogether would pass, since its
        // height would be the same before and after.
        QVERIFY(atOnce != first);
    }

    // A title longer than the card ends in an ellipsis inside it, its chip and trailing widget
    // stay in view, and the header tells the whole title on hover; a short one is left whole.
    void longCardTitleEndsInAnEllipsis() {
        QWidget page;
        page.resize(600, 200);
        auto* column = new QVBoxLayout(&page);
        const QString title =
            QStringLiteral("CC-BULK 00001 Northwind Harbour Distribution Company Limited ")
                .repeated(4);
        auto* card = new ExpandableCard(title);
        auto* chip = new StatusChip(QStringLiteral("Counting"), StatusPalette::blue());
        card->addBesideTitle(chip);
        auto* trailing = new QToolButton;
        trailing->setText(QStringLiteral("Submit"));
        card->addTrailing(trailing);
        column->addWidget(card);
        // A short title in the same page serves as the counterpart: it must come through without
        // an ellipsis.
        auto* other = new ExpandableCard(QStringLiteral("CC-2026-001"));
        column->addWidget(other);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* label = card->findChild<QLabel*>(QStringLiteral("expandableCardTitle"));
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // The label has less room than the full title needs, which confirms that the ellipsis
        // comes from a lack of space.
        QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(title));
        for (QWidget* shown : {static_cast<QWidget*>(label), static_cast<QWidget*>(chip),
                               static_cast<QWidget*>(trailing)}) {
            const QRect at(shown->mapTo(card, QPoint()), shown->size());
            // The class name in the message tells which of the three widgets stuck out of the
            // card.
            QVERIFY2(card->rect().contains(at), shown->metaObject()->className());
        }
        // The tooltip event is made by hand, so the test need not rest a real pointer on the
        // header. It carries the same point twice, in the header's coordinates and in those of the
        // screen, where the tip is placed.
        QHelpEvent hover(QEvent::ToolTip, QPoint(20, 10),
                         card->header()->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(card->header(), &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), title);
        QCOMPARE(other->findChild<QLabel*>(QStringLiteral("expandableCardTitle"))->text(),
                 QStringLiteral("CC-2026-001"));
    }

    void buttonInTheHeaderKeepsItsClick() {
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* card = new ExpandableCard(QStringLiteral("ST-7"));
        auto* submit = new QToolButton;
        submit->setText(QStringLiteral("Submit"));
        int submitted = 0;
        connect(submit, &QToolButton::clicked, this, [&submitted] { ++submitted; });
        card->addTrailing(submit);
        // Hiding the chevron must not switch off folding: the last click of this test still has to
        // open the card.
        card->setChevronVisible(false);
        card->setBody(new QLabel(QStringLiteral("lines")));
        column->addWidget(card);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The button lies inside a header that toggles on a click. The click must act on the
        // button alone, so submitted goes up and the card stays folded.
        QTest::mouseClick(submit, Qt::LeftButton);
        QCOMPARE(submitted, 1);
        QVERIFY(!card->isExpanded());
        // A point near the corner is given because mouseClick() otherwise uses the centre of the
        // widget.
        QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(card->isExpanded());
    }

    void dateFieldReadsTheDateText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a date") << "2026-03-08" << true << QDate(2026, 3, 8);
        // The limits belong to the range: 2020-01-01 is accepted, and the day before it, in the
        // next row, is not.
        QTest::newRow("first day of the range") << "2020-01-01" << true << QDate(2020, 1, 1);
        QTest::newRow("before the range") << "2019-12-31" << false << QDate();
        QTest::newRow("after the range") << "2040-01-02" << false << QDate();
        // The form is right and the year is in range, but February 2026 has 28 days, so the text
        // must also name a real day.
        QTest::newRow("no such day") << "2026-02-30" << false << QDate();
        QTest::newRow("other form") << "08/03/2026" << false << QDate();
        QTest::newRow("half typed") << "2026-03" << false << QDate();
        // Valid and yet without a date: the two answers are separate, and code that needs a date
        // cannot rely on isValid() alone.
        QTest::newRow("empty and optional") << "" << true << QDate();
    }
    void dateFieldReadsTheDateText() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QDate, date);
        DateField field;
        field.setRange(QDate(2020, 1, 1), QDate(2040, 1, 1));
        field.show();
        QSignalSpy changed(&field, &DateField::changed);
        // Typing an empty text would send no key and cause no change. The empty row therefore
        // types a 2 and deletes it, so the field is judged after becoming empty by editing.
        QTest::keyClicks(field.editor(), typed.isEmpty() ? QStringLiteral("2") : typed);
        if (typed.isEmpty())
            QTest::keyClick(field.editor(), Qt::Key_Backspace);
        QVERIFY(changed.count() > 0);
        QCOMPARE(field.isValid(), valid);
        // A missing date is turned into a null QDate, which is what the data rows use for "no
        // date".
        QCOMPARE(field.date().value_or(QDate()), date);
        QCOMPARE(field.editor()->property("error").toBool(), !valid);
        QCOMPARE(field.text(), typed); // what was typed stays for mending
    }

    void dateFieldRoundTrips() {
        DateField field;
        field.setDate(QDate(2026, 3, 8));
        QCOMPARE(field.text(), QStringLiteral("2026-03-08"));
        QCOMPARE(field.date(), std::optional<QDate>(QDate(2026, 3, 8)));
        // Passing no date clears the text, which is valid as long as the field is optional.
        field.setDate(std::nullopt);
        QCOMPARE(field.text(), QString());
        QVERIFY(field.isValid());
        // The text has not changed since the check above; only the requirement has, and that alone
        // must turn the empty field invalid.
        field.setRequired(true);
        QVERIFY(!field.isValid());
    }

    void calendarChoosesOrCancels_data() {
        QTest::addColumn<QString>("closeWith");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << "ok"
                            << "2026-03-12";
        QTest::newRow("cancel") << "cancel"
                                << "2026-03-08";
        QTest::newRow("escape") << "escape"
                                << "2026-03-08";
        // Return pressed in the calendar accepts the selected day just as the OK button does.
        QTest::newRow("enter on the calendar") << "enter"
                                               << "2026-03-12";
    }
    void calendarChoosesOrCancels() {
        QFETCH(QString, closeWith);
        QFETCH(QString, text);
        QWidget window;
        window.resize(800, 600);
        auto* column = new QVBoxLayout(&window);
        auto* field = new DateField;
        field->setRange(QDate(2020, 1, 1), QDate(2040, 1, 1));
        field->setDate(QDate(2026, 3, 8));
        // With typing switched off, a click on the editor is enough to open the calendar, as the
        // next steps rely on.
        field->setTypingAllowed(false);
        column->addWidget(field);
        column->addStretch();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(field->editor(), Qt::LeftButton);
        QCalendarWidget* calendar = field->calendar();
        QVERIFY(calendar);
        QVERIFY(calendar->isVisible());
        // Drawn inside the window, over it.
        QCOMPARE(calendar->window(), &window);
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 8));
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2040, 1, 1));
        // This moves the selection in the calendar only. The field takes the 12th over on OK or
        // Return, and keeps the 8th on Cancel or Escape.
        calendar->setSelectedDate(QDate(2026, 3, 12));
        // Found while the picker is open, because the pointer is needed after closing to check
        // that it was hidden.
        auto* dialog = window.findChild<QWidget*>(QStringLiteral("datePickerDialog"));
        // The two key rows send their key to whatever holds the focus, so they also depend on the
        // open picker having taken it from the field.
        if (closeWith == QLatin1String("ok"))
            QTest::mouseClick(
                window.findChild<QAbstractButton*>(QStringLiteral("datePickerOkButton")),
                Qt::LeftButton);
        else if (closeWith == QLatin1String("cancel"))
            QTest::mouseClick(
                window.findChild<QAbstractButton*>(QStringLiteral("datePickerCancelButton")),
                Qt::LeftButton);
        else if (closeWith == QLatin1String("escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(field->text(), text);
        // Closing hides the dialog at once, but the field may let go of its calendar only when the
        // event loop runs, so this is waited for.
        QTRY_VERIFY(!field->calendar());
    }

    void browserOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handedOn");
        QTest::newRow("https") << "https://portal.example.com/organization" << true;
        QTest::newRow("http") << "http://localhost:8080/maps" << true;
        // QUrl turns the scheme into small letters when it reads an address, so capitals make no
        // difference to the outcome.
        QTest::newRow("upper-case scheme") << "HTTPS://www.google.com/maps/search/?api=1" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "ms-settings:privacy" << false;
        // Without a scheme QUrl reads the whole text as a relative path, so it has neither a
        // scheme nor a host.
        QTest::newRow("no scheme") << "www.google.com/maps" << false;
        // The scheme is accepted here, so the refusal has to come from looking at the host as
        // well.
        QTest::newRow("no host") << "https:///maps" << false;
        QTest::newRow("empty") << "" << false;
    }
    void browserOpensOnlyWebAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, handedOn);
        state::ProviderContainer container;
        auto opened = std::make_shared<QList<QUrl>>();
        // This launcher answers true to whatever it is given, so a false result means the address
        // was turned down without its say.
        recordBrowserCalls(container, true, opened);
        QCOMPARE(openInBrowser(container, QUrl(address)), handedOn);
        // A refused address must not reach the launcher at all; the result alone would not show
        // that.
        QCOMPARE(opened->size(), handedOn ? 1 : 0);
    }

    void browserFailureIsReported() {
        state::ProviderContainer container;
        auto opened = std::make_shared<QList<QUrl>>();
        // The address is a good one and is handed on once, but the launcher answers false, and
        // that answer must come back to the caller.
        recordBrowserCalls(container, false, opened);
        QVERIFY(!openInBrowser(container, QUrl(QStringLiteral("https://example.com"))));
        QCOMPARE(opened->size(), 1);
        // A second container keeps this launcher apart from the recording one. Its exception must
        // end inside openInBrowser() and come out as false, since callers look only at the result.
        state::ProviderContainer throwing;
        throwing.overrideWith(browserLauncherProvider, [](state::Ref&) {
            return BrowserLauncher(
                [](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
        });
        QVERIFY(!openInBrowser(throwing, QUrl(QStringLiteral("https://example.com"))));
    }

    void wrappedLabelAnswersAsAPlainLabel_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing") << "";
        QTest::newRow("text") << "text";
        QTest::newRow("font") << "font";
        QTest::newRow("margin") << "margin";
        QTest::newRow("indent") << "indent";
    }
    // Its remembered heights are those a word-wrapped label lays out, also after a change.
    void wrappedLabelAnswersAsAPlainLabel() {
        QFETCH(QString, change);
        const QString text = QStringLiteral("Every purchase order of the store, from its draft to "
                                            "the last received line, with its supplier");
        WrappedLabel wrapping(text);
        QLabel plain(text);
        plain.setWordWrap(true);
        // 160 and 80 come up twice, with other widths in between, so a height remembered for one
        // width must neither be lost nor be handed out for another.
        const QList<int> widths{80, 160, 320, 640, 160, 80, 1200, 40};
        for (int width : widths)
            QCOMPARE(wrapping.heightForWidth(width), plain.heightForWidth(width));
        // The changes go through QLabel pointers, and these setters are not virtual. WrappedLabel
        // therefore has to notice a change by other means than its own versions of them, and drop
        // the heights it remembers.
        for (QLabel* label : {static_cast<QLabel*>(&wrapping), &plain}) {
            if (change == u"text")
                label->setText(text + text);
            else if (change == u"font")
                label->setFont(WidgetTheme::font(TextRole::HeadlineSmall, 700));
            else if (change == u"margin")
                label->setMargin(9);
            else if (change == u"indent")
                label->setIndent(30);
        }
        // The same widths are asked again. A height kept from before the change would now differ
        // from that of the plain label, which got the same change.
        for (int width : widths)
            QCOMPARE(wrapping.heightForWidth(width), plain.heightForWidth(width));
    }
};

QTEST_MAIN(TestPageWidgets)
#include "TestPageWidgets.moc"
