#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QLabel;

namespace kiv {

class AppComboBox;

// A drop-down with its caption above it.
class LabelledComboBox : public QWidget {
    Q_OBJECT
public:
    LabelledComboBox(const QString& objectName, const QString& label, QWidget* parent = nullptr);
    AppComboBox* combo() const { return m_combo; }
    // Replaces the items (text, value) and selects value, or nothing when no item has it;
    // emits no change.
    void setItems(const QList<QPair<QString, QString>>& items, const QString& value);
    // Shows the message under the drop-down; an empty one hides it.
    void setError(const QString& message);
    QString error() const;

private:
    AppComboBox* m_combo = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace kiv
