#pragma once

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QVBoxLayout;

namespace kiv {

// A card of a form page: a tinted icon square, the title over the subtitle, and the
// content below at full width.
class EditorSectionCard : public QFrame {
    Q_OBJECT
public:
    EditorSectionCard(const QString& objectName, const QString& title, const QString& subtitle,
                      const QString& iconName, QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return m_content; }
    // Puts widget (a button) at the right end of the title row.
    void addHeaderAction(QWidget* widget);

private:
    QVBoxLayout* m_content = nullptr;
    QHBoxLayout* m_header = nullptr;
};

} // namespace kiv
