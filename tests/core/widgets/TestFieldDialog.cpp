/*
 * Exercises a dialog that collects fields, enables its confirm button once their checks pass, and
 * then runs an asynchronous request. Tests type into real widgets and can hold the request open
 * through a gate, so the busy state can be inspected before an answer is released. An empty answer
 * finishes the dialog, and a text keeps it open with that message. Because answers arrive through
 * the event loop, the tests wait with QTRY macros after a release, and the page object has to stay
 * alive until then.
 */
#include "core/widgets/AppButton.h"
#include "core/widgets/DateField.h"
#include "core/widgets/FieldDialog.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace kiv;

namespace {

// Holds the request open until the test answers it.
class RequestGate : public QObject {
    Q_OBJECT
public:
    // Goes up when a request starts, before it suspends, so a test can read it right after a
    // click.
    int sent = 0;
    // No value means the request succeeded; a text is the failure message shown to the user.
    std::optional<QString> answer;

    // Each call of the returned function starts a coroutine that uses this gate again after it
    // resumes, so the gate must outlive every request it handed out.
    FieldDialog::Request request() {
        return [this]() -> QCoro::Task<std::optional<QString>> {
            ++sent;
            co_await qCoro(this, &RequestGate::released);
            co_return answer;
        };
    }
    // Stores the answer before the signal, because the resumed coroutine reads it then.
    void release(std::optional<QString> result) {
        answer = std::move(result);
        Q_EMIT released();
    }

Q_SIGNALS:
    void released();
};

struct ReasonDialogPage {
    QWidget window;
    // Turns null when the dialog is deleted, which a test uses to see that it has closed;
    // confirm() may not be called after that.
    QPointer<FieldDialog> dialog;
    QLineEdit* reason = nullptr;
    RequestGate gate;

    ReasonDialogPage() {
        window.resize(900, 600);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        dialog =
            new FieldDialog(&window, QStringLiteral("Reject request"), QStringLiteral("Reject"));
        // The error label gets the field's name plus "Error", here reasonFieldError, which is how
        // tests find it.
        reason = dialog->addTextField(QStringLiteral("Reason"), QStringLiteral("reasonField"),
                                      FieldDialog::required(QStringLiteral("Reason is required.")));
        dialog->setRequest(gate.request());
        // Opened last, after the field and request are in place; the field then takes the focus.
        dialog->open();
    }

    AppButton* confirm() const { return dialog->confirmButton(); }
};

} // namespace

class TestFieldDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Blanks alone count as empty, while blanks around a reason are accepted.
    void confirmWaitsForValidFields_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing typed") << "" << false << "Reason is required.";
        QTest::newRow("blanks only") << "   " << false << "Reason is required.";
        QTest::newRow("a reason") << "Damaged in transit" << true << "";
        QTest::newRow("reason with blanks") << "  late  " << true << "";
    }
    void confirmWaitsForValidFields() {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QFETCH(QString, message);
        ReasonDialogPage p;
        QVERIFY(!p.confirm()->isEnabled());
        // No message before the user has typed.
        QVERIFY(!p.dialog->findChild<QLabel*>(QStringLiteral("reasonFieldError"))->isVisible());
        QCOMPARE(QApplication::focusWidget(), p.reason);
        // An untouched field shows no message, so the empty row types an x and deletes it again to
        // make the field count as edited.
        QTest::keyClicks(p.reason, typed.isEmpty() ? QStringLiteral("x") : typed);
        if (typed.isEmpty())
            QTest::keyClick(p.reason, Qt::Key_Backspace);
        QCOMPARE(p.confirm()->isEnabled(), enabled);
        auto* error = p.dialog->findChild<QLabel*>(QStringLiteral("reasonFieldError"));
        QCOMPARE(error->isVisible(), !message.isEmpty());
        QCOMPARE(error->text(), message);
    }

    void busyWhileTheRequestRunsAndSendsOnce() {
        ReasonDialogPage p;
        QSignalSpy finished(p.dialog.data(), &CardDialog::finished);
        QTest::keyClicks(p.reason, QStringLiteral("Count was wrong"));
        QTest::mouseClick(p.confirm(), Qt::LeftButton);
        // Read without waiting: the click starts the request synchronously.
        QCOMPARE(p.gate.sent, 1);
        QVERIFY(p.dialog->isBusy());
        QVERIFY(p.confirm()->isLoading());
        QVERIFY(!p.confirm()->isEnabled());
        QVERIFY(!p.dialog->cancelButton()->isEnabled());
        // A second press, Enter, and a direct call all send nothing more.
        QTest::mouseClick(p.confirm(), Qt::LeftButton);
        QTest::keyClick(p.reason, Qt::Key_Return);
        p.dialog->confirm();
        QCOMPARE(p.gate.sent, 1);
        // Escape does not drop a dialog whose answer is still to come.
        QTest::keyClick(p.reason, Qt::Key_Escape);
        QVERIFY(p.dialog && p.dialog->isVisible());
        p.gate.release(std::nullopt);
        QTRY_COMPARE(finished.count(), 1);
        // The signal's argument is true for a confirmed dialog and false for a dismissed one, as
        // the Escape test checks.
        QCOMPARE(finished.first().first().toBool(), true);
    }

    void enterConfirmsFromTheField() {
        ReasonDialogPage p;
        QTest::keyClicks(p.reason, QStringLiteral("Expired"));
        QTest::keyClick(p.reason, Qt::Key_Return);
        QCOMPARE(p.gate.sent, 1);
        p.gate.release(std::nullopt);
        // The answer arrives queued: the page must outlive it, or the request never ends.
        QTRY_VERIFY(!p.dialog);
    }

    void failureKeepsWhatWasTyped() {
        ReasonDialogPage p;
        QSignalSpy finished(p.dialog.data(), &CardDialog::finished);
        QTest::keyClicks(p.reason, QStringLiteral("Wrong bin"));
        QTest::mouseClick(p.confirm(), Qt::LeftButton);
        p.gate.release(QStringLiteral("Unable to reject the request."));
        // The failure also arrives through the event loop, so its effects cannot be checked before
        // the dialog leaves the busy state.
        QTRY_VERIFY(!p.dialog->isBusy());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(p.reason->text(), QStringLiteral("Wrong bin"));
        QVERIFY(p.dialog->failureLabel()->isVisible());
        QCOMPARE(p.dialog->failureLabel()->text(), QStringLiteral("Unable to reject the request."));
        QVERIFY(!p.dialog->isBusy());
        // The user may try again, which hides the old message while it runs.
        QTest::mouseClick(p.confirm(), Qt::LeftButton);
        QCOMPARE(p.gate.sent, 2);
        QVERIFY(!p.dialog->failureLabel()->isVisible());
        p.gate.release(std::nullopt);
        QTRY_COMPARE(finished.count(), 1);
    }

    void throwingRequestIsAFailure() {
        ReasonDialogPage p;
        p.dialog->setRequest([]() -> QCoro::Task<std::optional<QString>> {
            throw std::runtime_error("unreadable answer");
            // Unreachable, but its co_return makes the lambda a coroutine, so the exception is
            // stored in the task and surfaces when awaited, not at the call.
            co_return std::nullopt;
        });
        QTest::keyClicks(p.reason, QStringLiteral("x"));
        QTest::mouseClick(p.confirm(), Qt::LeftButton);
        QTRY_VERIFY(p.dialog->failureLabel()->isVisible());
        QVERIFY(p.confirm()->isEnabled());
    }

    // The option governs clicks alone: Escape closes with it on or off.
    void escapeAndClickBesideClose_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("clickBesideAllowed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("escape") << true << true << true;
        QTest::newRow("escape when clicks beside are off") << true << false << true;
        QTest::newRow("click beside") << false << true << true;
        QTest::newRow("click beside when off") << false << false << false;
    }
    // The click lands at (5, 5) of the dialog widget itself, which in a 900 by 600 window is
    // beside the card rather than on it.
    void escapeAndClickBesideClose() {
        QFETCH(bool, byEscape);
        QFETCH(bool, clickBesideAllowed);
        QFETCH(bool, closes);
        ReasonDialogPage p;
        p.dialog->setCloseOnClickOutside(clickBesideAllowed);
        QSignalSpy finished(p.dialog.data(), &CardDialog::finished);
        if (byEscape)
            QTest::keyClick(p.reason, Qt::Key_Escape);
        else
            QTest::mouseClick(p.dialog.data(), Qt::LeftButton, {}, QPoint(5, 5));
        // Compared at once, so closing has to report within the key or mouse event.
        QCOMPARE(finished.count(), closes ? 1 : 0);
        if (closes)
            QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(p.gate.sent, 0);
    }

    // Any field widget with a changed signal and a check plugs in, as a date field here.
    void otherFieldWidgetsPlugIn() {
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* dialog =
            new FieldDialog(&window, QStringLiteral("New requisition"), QStringLiteral("Save"));
        auto* required = new DateField;
        required->setObjectName(QStringLiteral("requiredByField"));
        required->setRequired(true);
        // The check returns an empty text when the value is acceptable and otherwise the message
        // to show; the signal passed with it tells the dialog of edits.
        dialog->addField(QStringLiteral("Required by"), required, &DateField::changed, [required] {
            return required->isValid() ? QString() : QStringLiteral("Choose a date.");
        });
        int sent = 0;
        dialog->setRequest([&sent]() -> QCoro::Task<std::optional<QString>> {
            ++sent;
            co_return std::nullopt;
        });
        dialog->open();
        QVERIFY(!dialog->confirmButton()->isEnabled());
        // There is no month 13, so text is present but does not form a date.
        QTest::keyClicks(required->editor(), QStringLiteral("2026-13-01"));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("requiredByFieldError"))->text(),
                 QStringLiteral("Choose a date."));
        required->editor()->clear();
        QTest::keyClicks(required->editor(), QStringLiteral("2026-03-08"));
        QVERIFY(dialog->confirmButton()->isEnabled());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(sent, 1);
    }

    void decimalFieldRefusesWhatItCannotRead_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("whole") << "5" << true;
        QTest::newRow("decimal") << "12.75" << true;
        QTest::newRow("zero refused by the page's check") << "0" << false;
        QTest::newRow("decimal comma") << "1,5" << false;
        QTest::newRow("words") << "five" << false;
    }
    // Being readable is not enough: 0 parses but fails *v > 0, so confirm stays disabled, while
    // 12.75 passes both. A comma is not read as a decimal point, so 1,5 is refused.
    void decimalFieldRefusesWhatItCannotRead() {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* dialog =
            new FieldDialog(&window, QStringLiteral("Record payment"), QStringLiteral("Save"));
        auto* amount = dialog->addDecimalField(
            QStringLiteral("Amount"), QStringLiteral("amountField"), [](std::optional<double> v) {
                // The check must handle a missing value before it dereferences v.
                if (!v)
                    return QStringLiteral("Enter a number.");
                return *v > 0 ? QString() : QStringLiteral("Enter an amount above zero.");
            });
        dialog->setRequest([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        dialog->open();
        QTest::keyClicks(amount, typed);
        QCOMPARE(dialog->confirmButton()->isEnabled(), enabled);
    }
};

QTEST_MAIN(TestFieldDialog)
#include "TestFieldDialog.moc"
