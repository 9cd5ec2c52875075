#pragma once

#include <QPushButton>
#include <QVariantAnimation>

namespace kiv {

// The sign-in screen's main button: violet to blue, and a small white progress circle in
// place of its text while a sign-in runs.
class SignInButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool loading READ isLoading WRITE setLoading)
public:
    explicit SignInButton(const QString& text, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSpinner();

    bool m_loading = false;
    QVariantAnimation m_spin;
};

} // namespace kiv
