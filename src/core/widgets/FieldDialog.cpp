/*
 * Builds a form out of rows and runs one asynchronous request from it. An edit goes through
 * fieldChanged into refresh, which works out the messages, the error styling and whether the
 * confirm button has a handler; confirm checks the fields once more and hands over to runRequest.
 * m_busy is set for as long as the request is awaited and holds back confirming, cancelling,
 * Escape and clicks outside. A dialog needs setRequest before it can be confirmed, and a field
 * needs its object name before it is added.
 */
#include "core/widgets/FieldDialog.h"

#include "core/theme/AppTheme.h"
#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/WidgetTheme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace kiv {

namespace {

const QString unexpectedFailure = QStringLiteral("The request could not be completed.");

} // namespace

FieldDialog::FieldDialog(QWidget* anyWidgetInWindow, const QString& title,
                         const QString& confirmLabel, int cardWidth)
    : CardDialog(anyWidgetInWindow, cardWidth)
    , m_fields(new QVBoxLayout)
    , m_failure(new QLabel(card())) {
    setObjectName(QStringLiteral("fieldDialog"));
    setTitle(title);
    m_fields->setSpacing(14);
    contentLayout()->addLayout(m_fields);
    m_failure->setObjectName(QStringLiteral("fieldDialogFailure"));
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->hide();
    contentLayout()->addSpacing(10);
    contentLayout()->addWidget(m_failure);

    m_cancel = new AppButton(
        QStringLiteral("Cancel"), [this] { finish(false); }, AppButtonVariant::Text,
        AppButtonSize::Small);
    m_cancel->setObjectName(QStringLiteral("fieldDialogCancelButton"));
    // Made without a handler; refresh gives it one when the dialog is ready.
    m_confirm =
        new AppButton(confirmLabel, nullptr, AppButtonVariant::Primary, AppButtonSize::Small);
    m_confirm->setObjectName(QStringLiteral("fieldDialogConfirmButton"));
    addAction(m_cancel);
    addAction(m_confirm, true);
    applyErrorColour();
    // Has to follow the creation of m_confirm, whose handler it sets.
    refresh();
}

int FieldDialog::addFieldRow(const QString& label, QWidget* field, Check check) {
    auto* caption = new QLabel(label, card());
    caption->setTextFormat(Qt::PlainText);
    caption->setBuddy(field);
    setTextRole(caption, TextRole::LabelLarge);
    field->setParent(card());
    auto* message = new QLabel(card());
    // Derived from the field's name at this moment, so a field named "price" gets "priceError"; a
    // name set later would not carry over.
    message->setObjectName(field->objectName() + QStringLiteral("Error"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->hide();
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(caption);
    column->addWidget(field);
    column->addWidget(message);
    m_fields->addLayout(column);
    // The row starts untouched: a failing check holds confirm back at once, but its message waits
    // for the first change.
    m_rows.append({field, message, std::move(check)});
    applyErrorColour();
    refresh();
    // Rows are only ever appended, so the index that addField's connection captures keeps pointing
    // at the same row.
    return int(m_rows.size() - 1);
}

QLineEdit* FieldDialog::addTextField(const QString& label, const QString& objectName,
                                     TextCheck check) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    Check rowCheck;
    // Reads the text when the check runs, not when it is made. Without a TextCheck the row's check
    // stays empty, which counts as holding.
    if (check)
        rowCheck = [edit, check = std::move(check)] { return check(edit->text()); };
    return addField(label, edit, &QLineEdit::textChanged, std::move(rowCheck));
}

QLineEdit* FieldDialog::addDecimalField(const QString& label, const QString& objectName,
                                        std::function<QString(std::optional<double>)> check) {
    // The check must be callable: the lambda around it is never empty, so addTextField's test for
    // a missing check does not apply here.
    return addTextField(label, objectName, [check = std::move(check)](const QString& text) {
        return check(parseDecimal(text));
    });
}

// Content added here gets no row, so it is neither checked nor given the focus by open.
void FieldDialog::addContent(QWidget* widget) {
    widget->setParent(card());
    m_fields->addWidget(widget);
}

FieldDialog::TextCheck FieldDialog::required(const QString& message) {
    // Trimming serves the test only: "  " is refused, while " a " passes and stays in the field
    // with its spaces.
    return
        [message](const QString& text) { return text.trimmed().isEmpty() ? message : QString(); };
}

void FieldDialog::setRequest(Request request) {
    m_request = std::move(request);
    refresh();
}

// Runs the checks of untouched rows too, so an empty required field holds confirm back before any
// message is shown.
bool FieldDialog::fieldsHold() const {
    for (const Row& row : m_rows) {
        if (row.check && !row.check().isEmpty())
            return false;
    }
    return true;
}

void FieldDialog::showFailure(const QString& message) {
    m_failure->setText(message);
    m_failure->setVisible(!message.isEmpty());
}

void FieldDialog::open() {
    CardDialog::open();
    if (!m_rows.isEmpty())
        m_rows.first().field->setFocus(Qt::TabFocusReason);
}

void FieldDialog::setChecksOnPress(bool onPress) {
    m_checksOnPress = onPress;
    refresh();
}

void FieldDialog::confirm() {
    // As a public slot this can be called without the button, so it cannot rely on refresh having
    // withdrawn the handler.
    if (m_busy || isFinished() || !m_request)
        return;
    if (!fieldsHold()) {
        if (m_checksOnPress)
            showEveryFailingCheck();
        return;
    }
    runRequest();
}

void FieldDialog::showEveryFailingCheck() {
    // refresh shows messages for touched rows only, so all are marked before it runs.
    for (Row& row : m_rows)
        row.touched = true;
    refresh();
    for (const Row& row : m_rows) {
        if (row.check && !row.check().isEmpty()) {
            row.field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QCoro::Task<> FieldDialog::runRequest() {
    // Tells after the await whether the dialog still exists, since this coroutine may resume once
    // it is gone.
    QPointer<FieldDialog> self(this);
    // Copied into this frame: the request's captures must outlive a dialog that goes away.
    const Request request = m_request;
    setBusy(true);
    // Clears the message of an earlier attempt before the new one starts.
    showFailure({});
    std::optional<QString> failure;
    try {
        failure = co_await request();
    } catch (...) {
        // The request should answer with its own text; nothing may escape into the event loop.
        failure = unexpectedFailure;
    }
    // self is tested first, because isFinished and the lines below touch members. The answer to a
    // dialog that was finished meanwhile is dropped.
    if (!self || isFinished())
        co_return;
    // Comes before either outcome, so that after a failure both buttons have their handlers back
    // and the user can try again.
    setBusy(false);
    if (failure) {
        showFailure(*failure);
        co_return;
    }
    finish(true);
}

// Reached only through the changed signal that addField connects, which is what makes a row count
// as touched.
void FieldDialog::fieldChanged(int index) {
    if (index >= 0 && index < m_rows.size())
        m_rows[index].touched = true;
    refresh();
}

void FieldDialog::refresh() {
    for (const Row& row : m_rows) {
        const QString message = row.touched && row.check ? row.check() : QString();
        row.message->setText(message);
        row.message->setVisible(!message.isEmpty());
        // Style sheet rules that select on a property are matched when the widget is polished, so
        // a flip of "error" needs a new polish. Doing it only on a flip spares restyling each
        // field at every keystroke.
        if (row.field->property("error").toBool() != !message.isEmpty()) {
            row.field->setProperty("error", !message.isEmpty());
            row.field->style()->unpolish(row.field);
            row.field->style()->polish(row.field);
        }
    }
    // With checks on press, a failing field does not hold the button back: confirm itself then
    // shows the messages. Being busy or having no request always does.
    const bool ready = !m_busy && m_request && (m_checksOnPress || fieldsHold());
    m_confirm->setOnPressed(ready ? std::function<void()>([this] { confirm(); }) : nullptr);
}

void FieldDialog::setBusy(bool busy) {
    m_busy = busy;
    m_confirm->setLoading(busy);
    m_cancel->setOnPressed(busy ? std::function<void()>() : [this] { finish(false); });
    // Withdraws confirm's handler while busy and restores it afterwards, as ready depends on
    // m_busy.
    refresh();
}

void FieldDialog::keyPressEvent(QKeyEvent* event) {
    if (m_busy && event->key() == Qt::Key_Escape) {
        // Accepted rather than ignored, so the key does not travel on to a parent widget either.
        event->accept();
        return;
    }
    CardDialog::keyPressEvent(event);
}

void FieldDialog::mousePressEvent(QMouseEvent* event) {
    if (m_busy || !m_closeOnClickOutside) {
        event->accept();
        return;
    }
    CardDialog::mousePressEvent(event);
}

void FieldDialog::changeEvent(QEvent* event) {
    // The base class sees the event first; the labels are recoloured after it.
    CardDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyErrorColour();
}

// The colour is written into each label's sheet as a fixed value, so this must run again for every
// new row and every palette change.
void FieldDialog::applyErrorColour() {
    const QString css = QStringLiteral("color: %1;").arg(WidgetTheme::of(this).error.name());
    m_failure->setStyleSheet(css);
    for (const Row& row : m_rows)
        row.message->setStyleSheet(css);
}

} // namespace kiv
