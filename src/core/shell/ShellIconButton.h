#pragma once

#include <QColor>
#include <QToolButton>

#include <optional>

namespace kiv {

// A compact icon button of the shell whose bundled icon follows the theme: muted text colour
// unless a colour of its own is given.
class ShellIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit ShellIconButton(const QString& iconName, int iconSize = 20, QWidget* parent = nullptr);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString& name);
    void setIconColor(std::optional<QColor> color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retint();

    QString m_iconName;
    std::optional<QColor> m_color;
};

} // namespace kiv
