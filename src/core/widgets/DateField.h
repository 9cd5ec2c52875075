#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace kiv {

class CardDialog;

// A date in the pages' date text (2026-03-08), typed or chosen in a calendar drawn inside the
// window. Empty text is no date; text it cannot read, or a date outside the range, makes the
// field invalid until mended. Cancelling the calendar changes nothing.
class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    std::optional<QDate> date() const;
    // Shows date's text; none empties the field. Emits nothing.
    void setDate(std::optional<QDate> date);
    QString text() const;

    // The first and last dates the calendar offers and typing accepts.
    void setRange(QDate first, QDate last);
    QDate firstDate() const { return m_first; }
    QDate lastDate() const { return m_last; }
    // A required field is invalid while empty.
    void setRequired(bool required);
    // Without typing the text cannot be edited; a click on it opens the calendar.
    void setTypingAllowed(bool allowed);
    void setPlaceholderText(const QString& text);

    // Empty (when not required) or a readable date within the range.
    bool isValid() const;

    QLineEdit* editor() const { return m_editor; }
    QToolButton* calendarButton() const { return m_button; }
    // The open calendar, or null.
    QCalendarWidget* calendar() const;

public Q_SLOTS:
    // Opens the calendar at the field's date, or today, kept within the range.
    void openCalendar();

Q_SIGNALS:
    // The text changed by typing or by the calendar; date() and isValid() tell the result.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();
    void refreshErrorLook();

    QLineEdit* m_editor;
    QToolButton* m_button;
    QPointer<CardDialog> m_picker;
    QPointer<QCalendarWidget> m_calendar;
    QDate m_first = QDate(1900, 1, 1);
    QDate m_last = QDate(9999, 12, 31);
    bool m_required = false;
};

} // namespace kiv
