// The widget gallery's focus check: every kind of shared control, rendered with and without
// the keyboard focus in both themes, must look clearly different when focused.
#include "DropDownTestSupport.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/FilterDrawerButton.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/ToolbarActionButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace kiv;
using namespace kiv::testing;

namespace {

// One string is enough: the tests look at the table's focus, not at its data.
struct RingRow {
    QString name;
};

using RingColumn = StickyTableColumn<RingRow>;

// Builds the control inside the window and returns the widget that takes the focus and the
// widget to photograph (its area on screen).
using Build = std::function<std::pair<QWidget*, QWidget*>(QWidget* window)>;

// For a control that both takes the focus and is itself the picture. Builders return a differing
// pair when the ring must be judged against its surroundings.
std::pair<QWidget*, QWidget*> same(QWidget* widget) {
    return {widget, widget};
}

// The table is created with the window as its parent, so the caller does not delete it. The fixed
// size keeps two pictures of it equal in size, which the pixel comparison needs.
StickyResizableTable<RingRow>* twoRowTable(QWidget* window, bool selectable) {
    auto* table = new StickyResizableTable<RingRow>(
        {RingColumn{QStringLiteral("Name"), 200, 100, 300, 1, Qt::AlignLeft, Qt::AlignLeft,
                    [](const RingRow& r) { return TableCell(r.name); }}},
        window);
    table->setSelectable(selectable);
    table->setRows({{QStringLiteral("One")}, {QStringLiteral("Two")}});
    table->setFixedSize(400, 200);
    return table;
}

// How many pixels differ clearly (by more than a faint tint) between two renderings.
int clearlyDifferentPixels(const QImage& a, const QImage& b) {
    // Pictures of unequal size count as different in full: a large number, which passes a test for
    // at least 30 pixels but fails a test for 0.
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest difference among red, green and blue, not their sum; alpha is left out.
            // A change of 47 in all three channels at once therefore still counts as faint.
            const int delta = qMax(qAbs(qRed(p) - qRed(q)),
                                   qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
            if (delta >= 48)
                ++count;
        }
    }
    return count;
}

} // namespace

// Lets a std::function be stored in a test data column. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Build)

class TestFocusRings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Crosses the 15 kinds of control with two themes, 30 rows in all. A row carries a builder
    // rather than a widget, since the control must be made later, inside the test's own window and
    // after its theme is set.
    void focusedControlLooksDifferent_data() {
        QTest::addColumn<Build>("build");
        QTest::addColumn<bool>("dark");
        struct Kind {
            const char* name;
            Build build;
        };
        // Makes a builder for one variant. The inner lambda copies the variant because it runs in
        // the test function, long after this function has returned.
        const auto appButton = [](AppButtonVariant variant) -> Build {
            return [variant](QWidget* w) {
                return same(new AppButton(
                    QStringLiteral("Save"), [] {}, variant, AppButtonSize::Normal, w));
            };
        };
        const QList<Kind> kinds{
            {"primary button", appButton(AppButtonVariant::Primary)},
            {"secondary button", appButton(AppButtonVariant::Secondary)},
            {"outline button", appButton(AppButtonVariant::Outline)},
            {"text button", appButton(AppButtonVariant::Text)},
            {"danger button", appButton(AppButtonVariant::Danger)},
            {"icon button",
             [](QWidget* w) {
                 auto* button = new QToolButton(w);
                 button->setIcon(AppIcon::named(QStringLiteral("close")));
                 button->setFixedSize(36, 36);
                 return same(button);
             }},
            {"remove on a filled chip",
             [](QWidget* w) {
                 // As a chosen category's chip: a fill of the primary colour, the ring white.
                 auto* chip = new QFrame(w);
                 chip->setObjectName(QStringLiteral("categoryChip"));
                 // The selector names the chip, so the blue fill does not spread to the button
                 // inside it.
                 chip->setStyleSheet(QStringLiteral(
                     "QFrame#categoryChip { border-radius: 16px; background: #1A73E8; }"));
                 auto* row = new QHBoxLayout(chip);
                 // The button takes the focus, but the chip is photographed, so the ring is
                 // measured together with the fill around it.
                 QToolButton* remove =
                     iconToolButton(QStringLiteral("close"), QStringLiteral("Remove"), chip);
                 remove->setStyleSheet(QStringLiteral("QToolButton { color: white; }"));
                 // White against the fill #1A73E8 differs by 255 - 26 = 229 in red, far over the
                 // limit of 48. A ring close to the fill's own blue would hardly be counted.
                 remove->setProperty(focusRingColorProperty, QColor(Qt::white));
                 row->addWidget(remove);
                 return std::pair<QWidget*, QWidget*>{remove, chip};
             }},
            {"toolbar action",
             [](QWidget* w) {
                 return same(new ToolbarActionButton(
                     AppIcon::named(QStringLiteral("add")), QStringLiteral("Add"), [] {},
                     QColor(0x1A73E8), w));
             }},
            {"filter button", [](QWidget* w) { return same(new FilterDrawerButton(0, w)); }},
            {"scan field",
             [](QWidget* w) {
                 auto* field =
                     new BarcodeScannerField(QStringLiteral("Scan"), QStringLiteral("Barcode"), w);
                 return std::pair<QWidget*, QWidget*>{field, field};
             }},
            {"pager size",
             [](QWidget* w) {
                 auto* pager = new TablePagination(w);
                 // The box is built as part of a whole pager, and then it alone takes the focus
                 // and is photographed.
                 QWidget* box = pager->findChild<QComboBox*>(QStringLiteral("pageSizeBox"));
                 return std::pair<QWidget*, QWidget*>{box, box};
             }},
            {"pager arrow",
             [](QWidget* w) {
                 auto* pager = new TablePagination(w);
                 // A disabled widget does not accept the focus, so the pager needs a state in
                 // which its next arrow can be used.
                 pager->setState(0, 3, 10, 0);
                 QWidget* next = pager->findChild<QToolButton*>(QStringLiteral("nextPageButton"));
                 return std::pair<QWidget*, QWidget*>{next, next};
             }},
            {"table select-all",
             [](QWidget* w) {
                 // The check box takes the focus while the whole table is photographed, so changes
                 // around the box count too.
                 auto* table = twoRowTable(w, true);
                 return std::pair<QWidget*, QWidget*>{table->selectAllCheckBox(), table};
             }},
            {"table rows", [](QWidget* w) { return same(twoRowTable(w, true)); }},
            {"report table rows", [](QWidget* w) { return same(twoRowTable(w, false)); }},
        };
        for (const bool dark : {false, true}) {
            for (const Kind& kind : kinds) {
                // The builder is copied into the row, as the list of kinds is gone by the time the
                // test runs.
                QTest::addRow("%s, %s", kind.name, dark ? "dark" : "light") << kind.build << dark;
            }
        }
    }

    void focusedControlLooksDifferent() {
        QFETCH(Build, build);
        QFETCH(bool, dark);
        // Made before the window so that the controls are built under the chosen theme. Locals are
        // destroyed in reverse order, so the window goes before this object does.
        InstalledTheme theme(dark ? ThemeMode::Dark : ThemeMode::Light);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* elsewhere = new QLineEdit(&window);
        column->addWidget(elsewhere);
        const auto [focusTaker, shown] = build(&window);
        // A control placed directly in the window is laid out as it is. For a part of a larger
        // widget the part itself goes into the layout, which makes it a child of the window.
        column->addWidget(shown->parentWidget() == &window ? shown : focusTaker);
        if (auto* pager = qobject_cast<TablePagination*>(focusTaker->parentWidget()))
            column->addWidget(pager);
        column->addStretch(1);
        window.resize(600, 400);
        window.show();
        // A widget has the keyboard focus only in the active window, so being exposed would not be
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Parks the focus on another widget, so that the first picture surely shows the control
        // without it.
        elsewhere->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage unfocused = shown->grab().toImage();
        // The reason matters: a table shows its ring for the Tab reason but not for a focus set by
        // the program, as the tests further down check.
        focusTaker->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // A compound control may pass the focus to a child of its own, and that counts as well.
        QVERIFY(focusTaker->hasFocus() || focusTaker->isAncestorOf(QApplication::focusWidget()));
        const QImage focused = shown->grab().toImage();
        // A ring around a control is dozens of pixels; a faint tint changes none clearly.
        QVERIFY2(clearlyDifferentPixels(focused, unfocused) >= 30,
                 qPrintable(QString::number(clearlyDifferentPixels(focused, unfocused))));
    }

    // A table that takes the focus because the pressed row button went away shows no ring
    // until the user moves in it; Tab or a key then shows it.
    void tableRingOnlyForTheUsersFocus_data() {
        QTest::addColumn<bool>("selectable");
        QTest::newRow("rows with boxes") << true;
        QTest::newRow("report rows") << false;
    }
    void tableRingOnlyForTheUsersFocus() {
        QFETCH(bool, selectable);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* elsewhere = new QLineEdit(&window);
        column->addWidget(elsewhere);
        auto* table = twoRowTable(&window, selectable);
        column->addWidget(table);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage unfocused = table->grab().toImage();

        // This reason stands for a focus that the program moved, not the user.
        table->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(table->hasFocus());
        QVERIFY(!table->showsFocusRing());
        // Stricter than a missing ring: no pixel may change clearly, though a tint below the limit
        // of 48 would still pass.
        QCOMPARE(clearlyDifferentPixels(table->grab().toImage(), unfocused), 0);

        // The table already has the focus here, so the key press alone must bring up the ring.
        QTest::keyClick(table, Qt::Key_Down);
        QVERIFY(table->showsFocusRing());
        // The focus has to leave first, because setFocus on a widget that already has it would
        // bring no new focus event with the Tab reason.
        elsewhere->setFocus(Qt::TabFocusReason);
        table->setFocus(Qt::TabFocusReason);
        QVERIFY(table->showsFocusRing());
    }
    // Focus the table was handed rather than given from the keyboard shows no ring: a click on
    // its sideways scroll bar or on a row, or the focused button that its own action took
    // away. Tab into the table then shows it.
    void tableRingNotForHandedFocus_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on the scroll bar") << QStringLiteral("scroll bar");
        QTest::newRow("click on a row") << QStringLiteral("row");
        QTest::newRow("button gone after its action") << QStringLiteral("button gone");
    }
    void tableRingNotForHandedFocus() {
        QFETCH(QString, how);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* elsewhere = new QLineEdit(&window);
        column->addWidget(elsewhere);
        auto* action = new QPushButton(QStringLiteral("Approve"), &window);
        column->addWidget(action);
        // Two columns of 300 make 600 pixels in a table 400 wide, so the sideways scroll bar
        // appears. The check after the window is active makes sure of it.
        auto* table = new StickyResizableTable<RingRow>(
            {RingColumn{QStringLiteral("Name"), 300, 300, 300, 0, Qt::AlignLeft, Qt::AlignLeft,
                        [](const RingRow& r) { return TableCell(r.name); }},
             RingColumn{QStringLiteral("Note"), 300, 300, 300, 0, Qt::AlignLeft, Qt::AlignLeft,
                        [](const RingRow& r) { return TableCell(r.name); }}},
            &window);
        table->setSelectable(false);
        table->setRows({{QStringLiteral("One")}, {QStringLiteral("Two")}});
        table->setFixedSize(400, 200);
        column->addWidget(table);
        // The table comes right after the button in the tab order. When the button hides, the
        // focus moves on to the table, and Tab from the line edit skips a hidden button and
        // reaches the table too.
        QWidget::setTabOrder(elsewhere, action);
        QWidget::setTabOrder(action, table);
        QObject::connect(action, &QPushButton::clicked, action, &QWidget::hide);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(table->horizontalScrollBar()->isVisible());

        if (how == QStringLiteral("scroll bar")) {
            // Hidden before the line edit gets the focus, so that its going moves no focus and the
            // click alone brings the focus to the table.
            action->hide();
            elsewhere->setFocus(Qt::TabFocusReason);
            QScrollBar* bar = table->horizontalScrollBar();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              QPoint(bar->width() - 30, bar->height() / 2));
        } else if (how == QStringLiteral("row")) {
            action->hide();
            elsewhere->setFocus(Qt::TabFocusReason);
            // The second row. visualRect answers in the viewport's coordinates, so the click must
            // be sent to the viewport and not to the table.
            const QRect row = table->visualRect(table->model()->index(1, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
        } else {
            // The button holds the focus by the Tab reason before it is clicked, yet the table
            // that inherits the focus must not treat this as a keyboard move into itself.
            action->setFocus(Qt::TabFocusReason);
            QTest::mouseClick(action, Qt::LeftButton);
            QVERIFY(action->isHidden());
        }
        QCoreApplication::processEvents();
        QVERIFY(table->hasFocus());
        QVERIFY(!table->showsFocusRing());

        elsewhere->setFocus(Qt::TabFocusReason);
        // Already hidden in all three cases, so this changes nothing and merely states what the
        // Tab press needs.
        action->hide();
        // A real Tab key press walks the tab order, which setFocus would bypass.
        QTest::keyClick(elsewhere, Qt::Key_Tab);
        QVERIFY(table->hasFocus());
        QVERIFY(table->showsFocusRing());
    }
};

QTEST_MAIN(TestFocusRings)
#include "TestFocusRings.moc"
