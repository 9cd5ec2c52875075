/*
 * Drives the units screen inside a shown window: it deletes units, fills in the unit dialog and
 * saves, then compares the list held by unitProvider with the labels, toasts and field errors on
 * screen. Each test builds its own UnitsFixture, so it starts from the eight built-in units and
 * leaves nothing behind for the next. Widgets are looked up by object name, which ties these tests
 * to the names the screen and its dialog assign.
 */
#include "core/state/ProviderContainer.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/FormTextField.h"
#include "features/catalog/data/UnitNotifier.h"
#include "features/catalog/presentation/units/UnitsScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace kiv;

namespace {

// Members are destroyed in reverse order, so the window and the page inside it go before the
// container the page was built with. Keep container declared first.
struct UnitsFixture {
    state::ProviderContainer container;
    QWidget window;
    UnitsScreen* page = nullptr;

    UnitsFixture() {
        window.resize(1440, 900);
        page = new UnitsScreen(container, &window);
        // The window has no layout, so the page has to be sized by hand.
        page->resize(window.size());
        // isVisible() is true only when the ancestors are shown too, so the later visibility
        // checks depend on this call.
        window.show();
    }
    // Reads the provider again on every call, so a check made after a click or save sees the
    // current list.
    const QList<UnitOfMeasure>& units() { return container.read(unitProvider).units; }
    // Returns a copy, so the unit passed to deleteUnit does not refer into the list being changed.
    // An unknown name gives a default-constructed unit.
    UnitOfMeasure unit(const QString& name) {
        for (const UnitOfMeasure& u : units())
            if (u.name == name)
                return u;
        return {};
    }
    QStringList names() {
        QStringList out;
        for (const UnitOfMeasure& u : units())
            out << u.name;
        return out;
    }
    // With no host or no current message this yields an empty string, so a missing toast shows up
    // as a failed comparison rather than a null access.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Searches the whole widget tree and returns null if no widget has both this type and this
    // name.
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // The object name sits on the inner line edit, while the error text belongs to the
    // FormTextField that is its direct parent.
    FormTextField* field(const QString& name) {
        return qobject_cast<FormTextField*>(find<QLineEdit>(name)->parent());
    }
    // A closed dialog may still be in the widget tree, so finding it is not enough: it must also
    // be unfinished.
    bool dialogOpen() {
        auto* dialog = find<CardDialog>("unitDialog");
        return dialog && !dialog->isFinished();
    }
    void save() { QTest::mouseClick(find<QWidget>("unitSaveButton"), Qt::LeftButton); }
};

} // namespace

class TestUnitsScreen : public QObject {
    Q_OBJECT

private slots:
    void listsTheUnitsWithTheirConversions() {
        UnitsFixture p;
        QStringList texts;
        for (QLabel* label : p.window.findChildren<QLabel*>("unitConversion"))
            texts << label->text();
        QCOMPARE(texts, (QStringList{"Base unit", "1 bx = 12 pc", "Base unit", "1 g = 0.001 kg",
                                     "Base unit", "Base unit", "1 ctn = 24 pc", "1 dz = 12 pc"}));
    }

    void deletingOnlyUnitsNothingRefersTo_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("toast");
        // Piece is refused because Box, Carton and Dozen convert to it. Liter is a base unit as
        // well, but no other unit refers to it, so it can go.
        QTest::newRow("base in use")
            << "Piece" << false << "Piece is a base unit used by other conversions.";
        QTest::newRow("derived") << "Box" << true << "Box deleted.";
        QTest::newRow("base unused") << "Liter" << true << "Liter deleted.";
    }
    void deletingOnlyUnitsNothingRefersTo() {
        QFETCH(QString, name);
        QFETCH(bool, deleted);
        UnitsFixture p;
        p.page->deleteUnit(p.unit(name));
        QCOMPARE(!p.names().contains(name), deleted);
        QTEST(p.toast(), "toast");
    }

    // The list is rebuilt while the pressed button still handles its click.
    void deleteButtonOutlivesItsOwnRebuild() {
        UnitsFixture p;
        const QList<QToolButton*> buttons = p.window.findChildren<QToolButton*>("deleteUnitButton");
        QVERIFY(buttons.size() > 1);
        QTest::mouseClick(buttons.at(1), Qt::LeftButton); // the second row: "Box"
        // Widgets released with deleteLater() stay in the tree until this event is delivered.
        // Delivering it here destroys them before the buttons are counted again, and pointers in
        // the earlier list may dangle from this point on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.names().contains("Box"));
        QCOMPARE(p.toast(), QString("Box deleted."));
        QCOMPARE(p.window.findChildren<QToolButton*>("deleteUnitButton").size(), p.units().size());
    }

    void newUnitDefaultsFollowTheGroup() {
        UnitsFixture p;
        p.page->showUnitDialog();
        QVERIFY(p.dialogOpen());
        auto* group = p.find<QComboBox>("unitGroup");
        auto* base = p.find<QComboBox>("unitBase");
        QCOMPARE(group->currentText(), QString("Quantity"));
        QVERIFY(!p.find<QCheckBox>("unitIsBase")->isChecked());
        QCOMPARE(base->currentText(), QString("Piece (pc)"));
        QCOMPARE(p.find<QLineEdit>("unitFactor")->text(), QString("1"));
        // Changing the group alone must refill the base list and select that group's base unit:
        // Piece (pc) gives way to Kilogram (kg).
        group->setCurrentText("Weight");
        QCOMPARE(base->currentText(), QString("Kilogram (kg)"));
    }

    void factorIsValidated_data() {
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("negative") << "-2"
                                  << "";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("not a number") << "nan"
                                      << "";
        QTest::newRow("fraction") << "2.5"
                                  << "1 pk = 2.500 pc";
    }
    void factorIsValidated() {
        QFETCH(QString, factor);
        QFETCH(QString, shown);
        UnitsFixture p;
        p.page->showUnitDialog();
        // The blanks around the name must be trimmed on saving, as the toast and the list are
        // expected to show "Pack".
        p.find<QLineEdit>("unitName")->setText(" Pack ");
        p.find<QLineEdit>("unitAbbreviation")->setText("pk");
        p.find<QLineEdit>("unitFactor")->setText(factor);
        // Enter in a field submits the form.
        QTest::keyClick(p.find<QLineEdit>("unitFactor"), Qt::Key_Return);
        if (shown.isEmpty()) {
            QVERIFY(p.dialogOpen());
            QCOMPARE(p.field("unitFactor")->error(), QString("Enter a value greater than zero"));
            // Still the eight built-in units: a refused save adds nothing.
            QCOMPARE(p.units().size(), 8);
            return;
        }
        QVERIFY(!p.dialogOpen());
        QCOMPARE(p.toast(), QString("Pack saved."));
        // A new unit goes to the end of the list, so the last conversion label is the one to
        // compare. The base was left at its default, Piece, hence "pc" in the expected text.
        QCOMPARE(p.names().last(), QString("Pack"));
        QCOMPARE(p.window.findChildren<QLabel*>("unitConversion").last()->text(), shown);
    }

    void groupWithoutBaseUnitRefusesTheSave() {
        UnitsFixture p;
        // Liter is the one base unit in Volume. Without it the group can still be chosen, but its
        // base list is empty.
        p.page->deleteUnit(p.unit("Liter"));
        p.page->showUnitDialog();
        p.find<QLineEdit>("unitName")->setText("Cup");
        p.find<QLineEdit>("unitAbbreviation")->setText("cup");
        p.find<QComboBox>("unitGroup")->setCurrentText("Volume");
        QCOMPARE(p.find<QComboBox>("unitBase")->count(), 0);
        // Name, abbreviation and the default factor are all valid, which leaves the missing base
        // as the reason for the refusal.
        p.save();
        QVERIFY(p.dialogOpen());
        QCOMPARE(p.find<QLabel>("unitBaseError")->text(), QString("Select a base unit"));
        QCOMPARE(p.units().size(), 7);
        // Escape closes without saving.
        QTest::keyClick(p.find<CardDialog>("unitDialog"), Qt::Key_Escape);
        QVERIFY(!p.dialogOpen());
    }

    void emptyListStartsWithABaseUnit() {
        UnitsFixture p;
        // Derived units go first, because Piece and Kilogram cannot be deleted while Box, Carton,
        // Dozen or Gram still convert to them.
        for (const char* name :
             {"Box", "Gram", "Carton", "Dozen", "Piece", "Kilogram", "Liter", "Meter"})
            p.page->deleteUnit(p.unit(name));
        QVERIFY(p.units().isEmpty());
        QVERIFY(p.find<QWidget>("unitsEmpty")->isVisible());
        p.page->showUnitDialog();
        QVERIFY(p.find<QCheckBox>("unitIsBase")->isChecked());
        // isVisibleTo() tells whether the combo box is hidden within the dialog, regardless of
        // whether the dialog itself is on screen.
        QVERIFY(!p.find<QComboBox>("unitBase")->isVisibleTo(p.find<CardDialog>("unitDialog")));
        p.find<QLineEdit>("unitName")->setText("Piece");
        p.find<QLineEdit>("unitAbbreviation")->setText("pc");
        p.save();
        QCOMPARE(p.units().size(), 1);
        QVERIFY(p.units().first().isBaseUnit());
        // No factor was entered: a base unit is stored with factor 1.
        QCOMPARE(p.units().first().conversionFactor, 1.0);
        QVERIFY(!p.find<QWidget>("unitsEmpty")->isVisible());
    }

    void editKeepsThePlaceAndRequiresTheNames() {
        UnitsFixture p;
        p.page->showUnitDialog(p.unit("Gram"));
        QCOMPARE(p.find<QLineEdit>("unitFactor")->text(), QString("0.001"));
        QCOMPARE(p.find<QComboBox>("unitBase")->currentText(), QString("Kilogram (kg)"));
        // A name made up of blanks counts as empty. The dialog stays open after the refusal, so
        // the same fields are corrected and saved below.
        p.find<QLineEdit>("unitName")->setText("  ");
        p.save();
        QCOMPARE(p.field("unitName")->error(), QString("Field required"));
        p.find<QLineEdit>("unitName")->setText("Gramme");
        // Another spelling of the same number, which must be accepted like 0.001.
        p.find<QLineEdit>("unitFactor")->setText("0.0010");
        p.save();
        QCOMPARE(p.toast(), QString("Gramme saved."));
        // Index 3 is where Gram stood, after Piece, Box and Kilogram. The id stays the same too,
        // so an edit replaces the unit in place instead of removing it and adding a new one.
        QCOMPARE(p.names().at(3), QString("Gramme"));
        QCOMPARE(p.unit("Gramme").id, QString("u-4"));
    }
};

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestUnitsScreen)
#include "TestUnitsScreen.moc"
