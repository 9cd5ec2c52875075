#pragma once

#include <QCheckBox>
#include <QColor>
#include <QRadioButton>

class QAbstractButton;
class QFrame;
class QLabel;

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

// One choice of a group where any number are chosen (bin types, statuses) as a choice row,
// the whole row taking the click.
class FilterCheckRow : public QCheckBox {
    Q_OBJECT
public:
    explicit FilterCheckRow(const QString& label, const QColor& accent = {},
                            QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override;
    // Follows a change of the theme while the drawer is open.
    void changeEvent(QEvent* event) override;

private:
    QColor m_accent;
    bool m_styling = false;
};

// A drawer section's caption: small, bold, spaced capitals ("STATUS").
QLabel* filterSectionCaption(const QString& text, QWidget* parent);
// The thin line between two sections of a drawer.
QFrame* filterDivider(QWidget* parent);

} // namespace kiv
