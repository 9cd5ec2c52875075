#pragma once

#include "core/widgets/CardDialog.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace kiv {

class AppButton;

// An in-window dialog of labelled fields with a cancel and a confirm button. Confirm stays
// disabled until every field's check passes, then starts the request and is busy until its
// answer: a second press sends nothing. Success closes the dialog accepted; a failure keeps
// it open with everything typed and shows the message. While the request runs, Escape and a
// click beside the card do not close it.
class FieldDialog : public CardDialog {
    Q_OBJECT
public:
    // The confirm action: the failure text to show, or none when it succeeded.
    using Request = std::function<QCoro::Task<std::optional<QString>>()>;
    // A field's check: the message to show under it, empty while its value holds.
    using Check = std::function<QString()>;
    using TextCheck = std::function<QString(const QString& text)>;

    FieldDialog(QWidget* anyWidgetInWindow, const QString& title, const QString& confirmLabel,
                int cardWidth = 440);

    // Adds any field widget: the dialog checks it again after every emission of changed, and
    // shows check's message under it once the user has changed it.
    template <class Field, class Signal>
    Field* addField(const QString& label, Field* field, Signal changed, Check check) {
        const int index = addFieldRow(label, field, std::move(check));
        connect(field, changed, this, [this, index] { fieldChanged(index); });
        return field;
    }
    // A one-line text field.
    QLineEdit* addTextField(const QString& label, const QString& objectName, TextCheck check = {});
    // A one-line field for a decimal number in the request bodies' form.
    QLineEdit* addDecimalField(const QString& label, const QString& objectName,
                               std::function<QString(std::optional<double> value)> check);
    // Any other content (a note, a summary) between the fields.
    void addContent(QWidget* widget);

    // A check that refuses text that is empty once trimmed.
    static TextCheck required(const QString& message);

    void setRequest(Request request);
    // Confirm stays enabled and a press on it shows every failing field's message (focus in
    // the first) instead of starting the request, so a user sees why nothing happened.
    void setChecksOnPress(bool onPress);
    // Whether a click beside the card closes the dialog (as Escape does); on by default.
    void setCloseOnClickOutside(bool close) { m_closeOnClickOutside = close; }

    AppButton* confirmButton() const { return m_confirm; }
    AppButton* cancelButton() const { return m_cancel; }
    QLabel* failureLabel() const { return m_failure; }
    bool isBusy() const { return m_busy; }
    bool fieldsHold() const;

    // Shows the failure message above the buttons; empty hides it.
    void showFailure(const QString& message);
    // Opens the dialog with the keyboard focus in its first field.
    void open();

public Q_SLOTS:
    // What the confirm button does: starts the request once, when the fields hold.
    void confirm();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QWidget* field;
        QLabel* message;
        Check check;
        bool touched = false;
    };

    int addFieldRow(const QString& label, QWidget* field, Check check);
    void fieldChanged(int index);
    void refresh();
    void setBusy(bool busy);
    void showEveryFailingCheck();
    void applyErrorColour();
    QCoro::Task<> runRequest();

    QList<Row> m_rows;
    QVBoxLayout* m_fields;
    QLabel* m_failure;
    AppButton* m_cancel;
    AppButton* m_confirm;
    Request m_request;
    bool m_busy = false;
    bool m_closeOnClickOutside = true;
    bool m_checksOnPress = false;
};

} // namespace kiv
