/*
 * Builds captioned form fields and the small parts around them. addFieldCaption starts a column on
 * the owner, the FormTextField constructor puts one of two editors and a hidden error label below
 * the caption, and text, setText and editor go to whichever editor was made. Validation runs
 * through requireTrimmed, which reads the field and writes the result back with setError.
 * withFieldNote and addFieldPrefix work on plain widgets and need no FormTextField.
 */
#include "core/widgets/FormTextField.h"

#include "core/widgets/WidgetTheme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kiv {

// The new column becomes owner's layout, so owner must not have one yet. It is handed back through
// the pointer so that the caller can add its control under the caption and set the caption's
// buddy.
QLabel* addFieldCaption(QVBoxLayout** column, const QString& label, QWidget* owner) {
    *column = new QVBoxLayout(owner);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(4);
    auto* caption = new QLabel(label, owner);
    caption->setFont(WidgetTheme::font(TextRole::BodyMedium, 600));
    (*column)->addWidget(caption);
    return caption;
}

QWidget* withFieldNote(QWidget* control, const QString& note) {
    // The row starts without a parent and takes over control when the layout adds it, so the
    // caller has to place the returned row in a form.
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(control);
    auto* text = new QLabel(note, row);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    setTextRole(text, TextRole::BodyMedium);
    column->addWidget(text);
    return row;
}

FormTextField::FormTextField(const QString& label, const QString& objectName, const QString& text,
                             int lines, QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* column = nullptr;
    QLabel* caption = addFieldCaption(&column, label, this);
    if (lines > 1) {
        // Exactly one of m_lines and m_line is set, here, and never changed later; the accessors
        // rely on that when they test m_line alone.
        m_lines = new QPlainTextEdit(this);
        m_lines->setObjectName(objectName);
        m_lines->setPlainText(text);
        // Tab would otherwise be typed into the text and keyboard users could not leave the field
        // with it.
        m_lines->setTabChangesFocus(true);
        m_lines->setAccessibleName(label);
        const int lineHeight = m_lines->fontMetrics().lineSpacing();
        // The height follows the font: with a line spacing of 16, three lines give 16 * 3 + 18 =
        // 66 pixels.
        m_lines->setFixedHeight(lineHeight * lines + 18);
        caption->setBuddy(m_lines);
        column->addWidget(m_lines);
    } else {
        m_line = new QLineEdit(text, this);
        m_line->setObjectName(objectName);
        m_line->setAccessibleName(label);
        m_line->setMinimumHeight(40);
        caption->setBuddy(m_line);
        column->addWidget(m_line);
    }
    m_error = new QLabel(this);
    m_error->setObjectName(objectName + QStringLiteral("Error"));
    // A hidden label takes no room in the column, so the field grows only once setError shows a
    // message.
    m_error->hide();
    column->addWidget(m_error);
}

QString FormTextField::text() const {
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void FormTextField::setText(const QString& text) {
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
}

void FormTextField::setError(const QString& message) {
    // Styled when first needed: a form of many fields shows few messages.
    if (!message.isEmpty() && m_error->styleSheet().isEmpty())
        m_error->setStyleSheet(QStringLiteral("color: #EF4444;"));
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

QString FormTextField::error() const {
    return m_error->text();
}

QWidget* FormTextField::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_lines);
}

// Text of spaces alone fails. The field's text is left as typed, so a caller that stores it has to
// trim it again; success also clears a message set earlier by another check.
bool requireTrimmed(FormTextField* field) {
    const bool ok = !field->text().trimmed().isEmpty();
    field->setError(ok ? QString() : QStringLiteral("Field required"));
    return ok;
}

void addFieldPrefix(QLineEdit* field, const QString& prefix) {
    auto* label = new QLabel(prefix, field);
    label->setObjectName(QStringLiteral("fieldPrefix"));
    // A click on the prefix goes through to the line edit and places the cursor there.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int width = label->fontMetrics().horizontalAdvance(prefix);
    label->setFixedWidth(width);
    label->move(10, 0);
    label->setFixedHeight(40);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    const QMargins margins = field->textMargins();
    // Typed text starts after the prefix: with no left margin before and a prefix 14 wide, the new
    // margin is 0 + 14 + 2 = 16. The width is added to the present margin, so a second call would
    // reserve room again.
    field->setTextMargins(margins.left() + width + 2, margins.top(), margins.right(),
                          margins.bottom());
}

} // namespace kiv
