#pragma once

#include <QFrame>
#include <QPointer>

namespace kiv {

class AnimatedWaveBackground;

// The sign-in card: rounded, on a blurred and tinted copy of the waves behind it (dark slate
// in the dark theme, white in the light one).
class LoginCard : public QFrame {
    Q_OBJECT
public:
    explicit LoginCard(AnimatedWaveBackground* backdrop, QWidget* parent = nullptr);

    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<AnimatedWaveBackground> m_backdrop;
    bool m_dark = false;
};

} // namespace kiv
