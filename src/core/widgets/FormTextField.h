#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace kiv {

// A labelled text field of a form with room for its validation message below it.
//
//   auto* name = new FormTextField("Name", "brandNameField", brand.name, 1, card);
//   if (!requireTrimmed(name)) return;
class FormTextField : public QWidget {
    Q_OBJECT
public:
    // lines > 1 gives a multi-line field.
    FormTextField(const QString& label, const QString& objectName, const QString& text,
                  int lines = 1, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Shows the message under the field; an empty one hides it.
    void setError(const QString& message);
    QString error() const;
    QWidget* editor() const;
    QLineEdit* lineEdit() const { return m_line; }

private:
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    QLabel* m_error = nullptr;
};

// "Field required" when the trimmed text is empty; the message is shown on the field.
bool requireTrimmed(FormTextField* field);

// A form field's caption at the top of a new column on owner, the field to go below it.
QLabel* addFieldCaption(QVBoxLayout** column, const QString& label, QWidget* owner);

// control (a check box) with its note under it, kept together as one row of a form.
QWidget* withFieldNote(QWidget* control, const QString& note);

// Shows prefix (such as "$ ") at the start of the field, inside its frame.
void addFieldPrefix(QLineEdit* field, const QString& prefix);

} // namespace kiv
