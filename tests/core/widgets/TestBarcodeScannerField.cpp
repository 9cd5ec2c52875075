/*
 * Drives a scanner field inside a dialog with a default button, using simulated keys and clicks.
 * The helper struct builds and shows the dialog, and the tests then wait for its window to become
 * active, since focus and key handling depend on that. They cover Enter staying within the field,
 * the clear button, setting text from code and the hint's tie to focus.
 */
#include "core/widgets/BarcodeScannerField.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kiv;

namespace {

// A dialog whose default button accepts it, as confirmation dialogs have.
struct ScanDialog {
    QDialog dialog;
    BarcodeScannerField* field;
    QPushButton* ok;

    ScanDialog() {
        auto* column = new QVBoxLayout(&dialog);
        field = new BarcodeScannerField(QStringLiteral("Scan barcode"),
                                        QStringLiteral("Scan or type a code"), &dialog);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setObjectName(QStringLiteral("ok"));
        // In a QDialog, Enter that a child leaves unhandled clicks the default button, which is
        // what the field has to prevent.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        column->addWidget(field);
        column->addWidget(ok);
        dialog.show();
        field->setFocus();
    }

    // Finds the inner widgets by object name, so renaming them in the field yields null here and
    // breaks these tests.
    QLineEdit* input() const {
        return field->findChild<QLineEdit*>(QStringLiteral("scannerInput"));
    }
    QToolButton* clear() const {
        return field->findChild<QToolButton*>(QStringLiteral("scannerClearButton"));
    }
};

} // namespace

class TestBarcodeScannerField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterDoesNotPressTheDefaultButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }
    void enterDoesNotPressTheDefaultButton() {
        QFETCH(int, key);
        ScanDialog scan;
        QVERIFY(QTest::qWaitForWindowActive(&scan.dialog));
        QVERIFY(scan.input()->hasFocus());
        QSignalSpy okClicked(scan.ok, &QPushButton::clicked);
        QSignalSpy changed(scan.field, &BarcodeScannerField::changed);

        // A scanner types the code and ends it with Enter.
        QTest::keyClicks(scan.input(), QStringLiteral("4006381333931"));
        QTest::keyClick(scan.input(), Qt::Key(key));

        QCOMPARE(okClicked.count(), 0);
        QVERIFY(scan.dialog.isVisible());
        // Rejected is also the result of a dialog that has not been closed, so this shows that
        // accept() did not run.
        QCOMPARE(scan.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(scan.field->text(), QStringLiteral("4006381333931"));
        // One signal for each of the 13 digits; a further one from Enter would make it 14.
        QCOMPARE(changed.count(), 13);
        QCOMPARE(changed.last().first().toString(), QStringLiteral("4006381333931"));

        // Outside the field Enter still reaches the default button.
        scan.ok->setFocus();
        QTest::keyClick(scan.ok, Qt::Key(key));
        QCOMPARE(okClicked.count(), 1);
    }

    void clearButtonEmptiesAndReportsOnce() {
        ScanDialog scan;
        QVERIFY(QTest::qWaitForWindowActive(&scan.dialog));
        QVERIFY(!scan.clear()->isVisible());
        QTest::keyClicks(scan.input(), QStringLiteral("ABC"));
        QVERIFY(scan.clear()->isVisible());

        // Created after typing, so the three signals for A, B and C are not counted and the clear
        // must account for the single one.
        QSignalSpy changed(scan.field, &BarcodeScannerField::changed);
        QTest::mouseClick(scan.clear(), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QString());
        QCOMPARE(scan.field->text(), QString());
        QVERIFY(!scan.clear()->isVisible());
    }

    // Text set from code stays silent, yet it still brings up the clear button, which is checked
    // after show() because isVisible() is false while the parent is hidden.
    void settingTextIsNoUserChange() {
        BarcodeScannerField field(QStringLiteral("Search"), QStringLiteral("Hint"));
        QSignalSpy changed(&field, &BarcodeScannerField::changed);
        field.setText(QStringLiteral("restored"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(field.text(), QStringLiteral("restored"));
        field.show();
        QVERIFY(field.findChild<QToolButton*>(QStringLiteral("scannerClearButton"))->isVisible());
    }

    void hintShowsOnlyWhileFocused() {
        ScanDialog scan;
        QVERIFY(QTest::qWaitForWindowActive(&scan.dialog));
        QCOMPARE(scan.input()->placeholderText(), QStringLiteral("Scan or type a code"));
        scan.ok->setFocus();
        // Unfocused and empty, the label sits where the hint would be.
        QCOMPARE(scan.input()->placeholderText(), QString());
    }
};

QTEST_MAIN(TestBarcodeScannerField)
#include "TestBarcodeScannerField.moc"
