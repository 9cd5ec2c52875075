#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace kiv {

class AppComboBox;
class ToggleSwitch;

// A card of the product editor: a tinted icon square, the title over the subtitle, and the
// content below at full width.
class EditorSectionCard : public QFrame {
    Q_OBJECT
public:
    EditorSectionCard(const QString& objectName, const QString& title, const QString& subtitle,
                      const QString& iconName, QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return m_content; }

private:
    QVBoxLayout* m_content = nullptr;
};

// One metric of the review: the label filling the width, the value in bold at the right.
class EditorMetricRow : public QWidget {
    Q_OBJECT
public:
    EditorMetricRow(const QString& objectName, const QString& label, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;

private:
    QLabel* m_value = nullptr;
};

// A dense row: the label (and an optional subtitle) with a switch at the right.
class EditorSwitchRow : public QWidget {
    Q_OBJECT
public:
    EditorSwitchRow(const QString& objectName, const QString& label,
                    const QString& subtitle = QString(), QWidget* parent = nullptr);
    ToggleSwitch* toggle() const { return m_switch; }

private:
    ToggleSwitch* m_switch = nullptr;
};

// A drop-down with its caption above it.
class LabelledComboBox : public QWidget {
    Q_OBJECT
public:
    LabelledComboBox(const QString& objectName, const QString& label, QWidget* parent = nullptr);
    AppComboBox* combo() const { return m_combo; }
    // Replaces the items (text, value) and selects value, or nothing when no item has it;
    // emits no change.
    void setItems(const QList<QPair<QString, QString>>& items, const QString& value);

private:
    AppComboBox* m_combo = nullptr;
};

// Shows prefix (such as "$ ") at the start of the field, inside its frame.
void addFieldPrefix(QLineEdit* field, const QString& prefix);

} // namespace kiv
