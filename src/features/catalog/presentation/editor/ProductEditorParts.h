#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kiv {

class ToggleSwitch;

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

} // namespace kiv
