#pragma once

#include "core/widgets/FormTextField.h"
#include "core/widgets/NumberFieldRules.h"

#include <optional>

namespace kiv {

// A form field for a number: keystrokes that cannot make one are refused, and validate()
// shows why the text does not read (or "Field required") under the field.
//
//   auto* price = new MoneyField("Price", "priceField", QString(), card);
//   if (!price->validate()) return;
//   const double amount = *price->value();
class NumberField : public FormTextField {
    Q_OBJECT
public:
    NumberField(NumberKind kind, const QString& label, const QString& objectName,
                const QString& text, QWidget* parent = nullptr);

    NumberKind kind() const { return m_kind; }
    void setRequired(bool required) { m_required = required; }
    bool isRequired() const { return m_required; }
    // Off by default: a leading "-" is refused.
    void setAllowNegative(bool allow) { m_allowNegative = allow; }
    bool allowsNegative() const { return m_allowNegative; }

    NumberReading reading() const;
    // The number, or nothing while the text does not read as one.
    std::optional<double> value() const { return reading().value; }
    // Shows or clears the message; true when the text reads.
    bool validate();

private:
    NumberKind m_kind;
    bool m_required = true;
    bool m_allowNegative = false;
};

class DecimalField : public NumberField {
    Q_OBJECT
public:
    DecimalField(const QString& label, const QString& objectName, const QString& text,
                 QWidget* parent = nullptr)
        : NumberField(NumberKind::Decimal, label, objectName, text, parent) {}
};

// At most two decimals.
class MoneyField : public NumberField {
    Q_OBJECT
public:
    MoneyField(const QString& label, const QString& objectName, const QString& text,
               QWidget* parent = nullptr)
        : NumberField(NumberKind::Money, label, objectName, text, parent) {}
};

class WholeNumberField : public NumberField {
    Q_OBJECT
public:
    WholeNumberField(const QString& label, const QString& objectName, const QString& text,
                     QWidget* parent = nullptr)
        : NumberField(NumberKind::WholeNumber, label, objectName, text, parent) {}
    std::optional<qint64> wholeValue() const {
        const auto number = value();
        return number ? std::optional<qint64>(qint64(*number)) : std::nullopt;
    }
};

} // namespace kiv
