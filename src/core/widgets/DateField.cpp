/*
 * Keeps a date as the editor's text and reads it afresh whenever it is asked for, so there is no
 * second copy to hold in step. Typing, setDate() and the calendar all write that text, then
 * refresh the error mark, which follows from the text and the range. The calendar lives in a
 * CardDialog made for each opening and writes back only when a day is chosen. When typing is off,
 * an event filter on the editor turns clicks and keys into openCalendar().
 */
#include "core/widgets/DateField.h"

#include "core/utils/DateText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/ThemedIcon.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>

namespace kiv {

DateField::DateField(QWidget* parent)
    : QWidget(parent)
    , m_editor(new QLineEdit(this))
    , m_button(new QToolButton(this)) {
    setObjectName(QStringLiteral("dateField"));
    m_editor->setObjectName(QStringLiteral("dateFieldText"));
    m_editor->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_editor->setMaxLength(10);
    m_editor->installEventFilter(this);
    m_button->setObjectName(QStringLiteral("dateFieldCalendarButton"));
    m_button->setToolTip(QStringLiteral("Choose a date"));
    m_button->setAccessibleName(QStringLiteral("Choose a date"));
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_button->setCursor(Qt::PointingHandCursor);
    refreshIcon();
    m_button->setIconSize(QSize(20, 20));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_editor, 1);
    row->addWidget(m_button);
    setFocusProxy(m_editor);
    connect(m_button, &QToolButton::clicked, this, &DateField::openCalendar);
    // textEdited fires for the user's edits but not for setText(). That keeps setDate() silent,
    // and is why the calendar's choice emits changed itself.
    connect(m_editor, &QLineEdit::textEdited, this, [this] {
        refreshErrorLook();
        Q_EMIT changed();
    });
}

void DateField::refreshIcon() {
    m_button->setIcon(themedIcon(QStringLiteral("event-available"), QSize(20, 20), m_button));
}

void DateField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcon();
}

std::optional<QDate> DateField::date() const {
    const std::optional<QDate> read = parseDateText(m_editor->text());
    // Both ends of the range are allowed. With the default range, a text read as 1899-12-31 gives
    // no date, just as unreadable text does.
    if (!read || *read < m_first || *read > m_last)
        return std::nullopt;
    return read;
}

void DateField::setDate(std::optional<QDate> date) {
    // An invalid QDate empties the field, the same as no date.
    m_editor->setText(date && date->isValid() ? dateText(*date) : QString());
    refreshErrorLook();
}

QString DateField::text() const {
    return m_editor->text();
}

// The text stays even if the new range excludes it; the field then turns invalid and is marked.
void DateField::setRange(QDate first, QDate last) {
    m_first = first;
    m_last = last;
    refreshErrorLook();
}

void DateField::setRequired(bool required) {
    m_required = required;
}

void DateField::setTypingAllowed(bool allowed) {
    // The read-only flag is also what eventFilter() tests before it opens the calendar.
    m_editor->setReadOnly(!allowed);
    m_editor->setCursor(allowed ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void DateField::setPlaceholderText(const QString& text) {
    m_editor->setPlaceholderText(text);
}

bool DateField::isValid() const {
    if (m_editor->text().trimmed().isEmpty())
        return !m_required;
    return date().has_value();
}

QCalendarWidget* DateField::calendar() const {
    return m_calendar;
}

void DateField::refreshErrorLook() {
    // Empty text is not marked: a required field says so through its form or dialog.
    const bool unreadable = !m_editor->text().trimmed().isEmpty() && !date();
    // Runs on every keystroke, so the style is worked out again only when the mark really changes.
    if (m_editor->property("error").toBool() == unreadable)
        return;
    m_editor->setProperty("error", unreadable);
    // A style sheet does not look at a changed property by itself; unpolish and polish make it
    // match its rules again.
    m_editor->style()->unpolish(m_editor);
    m_editor->style()->polish(m_editor);
}

void DateField::openCalendar() {
    // The pointer clears itself once the dialog is deleted, so a field has at most one picker and
    // can open a new one afterwards.
    if (m_picker)
        return;
    auto* dialog = new CardDialog(this, 360);
    dialog->setObjectName(QStringLiteral("datePickerDialog"));
    dialog->setTitle(QStringLiteral("Select date"));
    auto* calendar = new QCalendarWidget(dialog->card());
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Weekends in the ordinary text colour, as every other day; the default red reads as an error.
    const QTextCharFormat weekday = calendar->weekdayTextFormat(Qt::Monday);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekday);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekday);
    calendar->setMinimumHeight(calendar->sizeHint().height() + 24);
    calendar->setDateRange(m_first, m_last);
    const QDate start = date().value_or(QDate::currentDate());
    // Matters when the field has no date and today lies outside the range: with a last date of
    // 2026-03-31 and today 2026-04-10, the calendar starts on 2026-03-31. std::clamp needs m_first
    // to be no later than m_last.
    calendar->setSelectedDate(std::clamp(start, m_first, m_last));
    dialog->contentLayout()->addWidget(calendar);

    const auto choose = [this, dialog, calendar] {
        // OK and a day's activation both lead here, and a finished dialog lives on until its
        // deferred deletion, so a second call must not write or emit again.
        if (dialog->isFinished())
            return;
        m_editor->setText(dateText(calendar->selectedDate()));
        refreshErrorLook();
        dialog->finish(true);
        Q_EMIT changed();
    };
    auto* cancel = new AppButton(
        QStringLiteral("Cancel"), [dialog] { dialog->finish(false); }, AppButtonVariant::Text,
        AppButtonSize::Small);
    cancel->setObjectName(QStringLiteral("datePickerCancelButton"));
    auto* ok = new AppButton(QStringLiteral("OK"), choose, AppButtonVariant::Primary,
                             AppButtonSize::Small);
    ok->setObjectName(QStringLiteral("datePickerOkButton"));
    dialog->addAction(cancel);
    dialog->addAction(ok, true);
    // Enter or a double click on a day chooses it.
    connect(calendar, &QCalendarWidget::activated, dialog, choose);
    m_picker = dialog;
    m_calendar = calendar;
    dialog->open();
    // Comes after open(), which gives the focus to the default OK button; the calendar takes it
    // over so that the arrow keys move between days at once.
    calendar->setFocus(Qt::OtherFocusReason);
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release of the left button only; other buttons keep the editor's own behaviour.
    if (watched == m_editor && m_editor->isReadOnly() &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openCalendar();
        return true;
    }
    if (watched == m_editor && m_editor->isReadOnly() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space and Enter give the keyboard the same way in as a click. Returning true stops the
        // key here, while others, such as Tab, go on as usual.
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            openCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kiv
