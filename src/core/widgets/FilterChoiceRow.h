#pragma once

#include <QColor>
#include <QRadioButton>

class QAbstractButton;

namespace kiv {

// The least height of a filter drawer's choice row: a target a pointer hits without care.
inline constexpr int filterChoiceRowHeight = 36;

// Makes a checkable button one choice row of a filter drawer: the whole row takes the click,
// at least filterChoiceRowHeight high, a 20 px mark, the label in the text colour and, once
// chosen, in accent (the theme's primary colour when invalid), heavier, on a tint of it.
void makeFilterChoiceRow(QAbstractButton* button, const QColor& accent = {});

// One choice of a group where one is chosen (a stock level, a status) as a choice row. Unlike
// a plain radio button, a click anywhere on the row chooses it, not only on mark and label.
class FilterRadioRow : public QRadioButton {
    Q_OBJECT
public:
    explicit FilterRadioRow(const QString& label, const QColor& accent = {},
                            QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override;
};

} // namespace kiv
