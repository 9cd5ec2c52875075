#pragma once

#include <QFrame>
#include <QImage>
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
    QImage backdropBehind();

    QPointer<AnimatedWaveBackground> m_backdrop;
    bool m_dark = false;
    // The blurred waves behind the card, kept for as long as the waves and the card stand.
    QImage m_blurred;
    quint64 m_blurredFrame = 0;
    QRect m_blurredArea;
    QSize m_blurredBackdropSize;
    bool m_blurredDark = false;
};

} // namespace kiv
