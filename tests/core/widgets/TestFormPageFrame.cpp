/*
 * Sends keys and clicks to a form frame and counts how often its submit and cancel callbacks run.
 * The first test uses a short form, where Enter in a single-line field submits, a busy form
 * refuses a second submit, and Escape cancels if so configured. The second switches Enter off,
 * limits the content's width and moves the action bar into the scrolling content. Parts are looked
 * up by object names that begin with the name given to the frame.
 */
#include "core/widgets/AppButton.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/FormPageFrame.h"
#include "core/widgets/FormTextField.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;

class TestFormPageFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterSubmitsOnceWhileBusyAndEscapeCancelsADialog_data() {
        QTest::addColumn<bool>("escapeCancels");
        QTest::newRow("page") << false;
        QTest::newRow("dialog") << true;
    }
    void enterSubmitsOnceWhileBusyAndEscapeCancelsADialog() {
        QFETCH(bool, escapeCancels);
        FormPageFrame form(QStringLiteral("kitForm"), QStringLiteral("Add Supplier"),
                           QStringLiteral("Who you buy from."), QStringLiteral("Save"));
        EditorSectionCard* card = form.addCard(QStringLiteral("kitCard"), QStringLiteral("Contact"),
                                               QString(), QStringLiteral("person"));
        // The field made with 1 is typed into through lineEdit(), the one made with 3 through
        // editor(). Enter means something different in the two.
        auto* name =
            new FormTextField(QStringLiteral("Name"), QStringLiteral("kitName"), {}, 1, card);
        auto* notes =
            new FormTextField(QStringLiteral("Notes"), QStringLiteral("kitNotes"), {}, 3, card);
        card->contentLayout()->addWidget(name);
        card->contentLayout()->addWidget(notes);
        int submits = 0;
        int cancels = 0;
        // The callback itself makes the form busy, as a save under way would, and the form stays
        // so until setBusy(false). Without this, the second Enter would count as another submit.
        form.setOnSubmit([&] {
            ++submits;
            form.setBusy(true);
        });
        form.setOnCancel([&] { ++cancels; });
        form.setEscapeCancels(escapeCancels);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("kitFormTitle"))->text(),
                 QStringLiteral("Add Supplier"));

        // Enter in a multi-line field is a new line, not a submit.
        QTest::keyClick(notes->editor(), Qt::Key_Return);
        QCOMPARE(submits, 0);
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QCOMPARE(submits, 1);
        QVERIFY(form.primaryButton()->isLoading());
        // Busy: neither Enter nor the button writes twice.
        QTest::keyClick(name->lineEdit(), Qt::Key_Enter);
        QTest::mouseClick(form.primaryButton(), Qt::LeftButton);
        QCOMPARE(submits, 1);
        form.setBusy(false);
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("kitFormSaveButton")),
                          Qt::LeftButton);
        // This submit made the form busy again, so the Escape and the Cancel click below also show
        // that cancelling works during a save.
        QCOMPARE(submits, 2);

        QTest::keyClick(name->lineEdit(), Qt::Key_Escape);
        QCOMPARE(cancels, escapeCancels ? 1 : 0);
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("kitFormCancelButton")),
                          Qt::LeftButton);
        // The button cancels in both cases. A dialog has counted Escape already and reaches 2; a
        // page ignored it and reaches 1.
        QCOMPARE(cancels, escapeCancels ? 2 : 1);
    }

    // A long form: centred at its width, the action bar closing the scrolling column, and
    // only the primary button submits.
    void longFormKeepsEnterInItsFieldsAndEndsWithTheActionBar() {
        FormPageFrame form(QStringLiteral("kitForm"), QStringLiteral("Add Product"), QString(),
                           QStringLiteral("Save"));
        auto* name = new FormTextField(QStringLiteral("Name"), QStringLiteral("kitName"), {}, 1);
        form.body()->addWidget(name);
        int submits = 0;
        form.setOnSubmit([&] { ++submits; });
        // Turns off what the first test relies on: with this, Return in a single-line field leaves
        // the count at 0.
        form.setEnterSubmits(false);
        form.setMaximumContentWidth(600);
        form.placeActionBarAtEnd();
        form.setActionIcon(QStringLiteral("info"));
        form.setActionText(QStringLiteral("Saved to the catalog."));
        form.resize(1000, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        auto* content = form.findChild<QWidget*>(QStringLiteral("kitFormContent"));
        auto* bar = form.findChild<QWidget*>(QStringLiteral("kitFormActionBar"));
        QCOMPARE(content->width(), 600);
        // Centring 600 in a window 1000 wide leaves about 200 on either side. The check asks just
        // for more than 24, so it does not fix the exact place.
        QVERIFY(content->x() > 24);
        // Being inside the content is what makes the bar scroll along with the fields.
        QVERIFY(content->isAncestorOf(bar));
        QVERIFY(bar->isVisible());
        QVERIFY(bar->y() > name->y());

        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QCOMPARE(submits, 0);
        QTest::mouseClick(form.primaryButton(), Qt::LeftButton);
        QCOMPARE(submits, 1);
    }
};

QTEST_MAIN(TestFormPageFrame)
#include "TestFormPageFrame.moc"
