#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace kiv {

// A row of segments of which exactly one is selected; each segment stands for a value.
// Every segment takes the keyboard focus; Space or Enter picks the focused one.
class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    // segments: value and label, in order. objectName of each segment: the value's.
    explicit SegmentedChoice(const QList<QPair<QString, QString>>& segments,
                             QWidget* parent = nullptr);
    QString value() const { return m_value; }
    // Selects the segment of value without emitting chosen.
    void setValue(const QString& value);
    QPushButton* segment(const QString& value) const;

Q_SIGNALS:
    // The user picked value (also when it was already selected).
    void chosen(const QString& value);

private:
    QButtonGroup* m_group = nullptr;
    QList<QPair<QString, QPushButton*>> m_segments;
    QString m_value;
};

} // namespace kiv
