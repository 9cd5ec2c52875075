/*
 * Ties a number form field to the shared number rules at two moments: while typing, a validator
 * refuses text that cannot become a number, and on validate() the whole text is read and its error
 * shown.
 */
#include "core/widgets/NumberField.h"

#include <QLineEdit>
#include <QValidator>

namespace kiv {

namespace {

class NumberTypingValidator : public QValidator {
public:
    explicit NumberTypingValidator(NumberField* field)
        : QValidator(field)
        , m_field(field) {}

    State validate(QString& input, int&) const override {
        // Kind and sign are asked of the field each time, so a later setAllowNegative takes
        // effect. Unfinished text that may be typed counts as Acceptable, never Intermediate.
        return NumberFieldRules::canType(m_field->kind(), input, m_field->allowsNegative())
                   ? Acceptable
                   : Invalid;
    }

private:
    NumberField* m_field;
};

} // namespace

NumberField::NumberField(NumberKind kind, const QString& label, const QString& objectName,
                         const QString& text, QWidget* parent)
    : FormTextField(label, objectName, text, 1, parent)
    , m_kind(kind) {
    // A line edit does not own its validator; the field, as its parent, deletes it.
    lineEdit()->setValidator(new NumberTypingValidator(this));
    lineEdit()->setInputMethodHints(kind == NumberKind::WholeNumber ? Qt::ImhDigitsOnly
                                                                    : Qt::ImhFormattedNumbersOnly);
}

NumberReading NumberField::reading() const {
    return NumberFieldRules::read(m_kind, text(), m_required, m_allowNegative);
}

// An empty error text means success, and passing it on also clears an earlier message.
bool NumberField::validate() {
    const NumberReading read = reading();
    setError(read.error);
    return read.error.isEmpty();
}

} // namespace kiv
