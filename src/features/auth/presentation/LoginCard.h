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
    // Counts the faces composed so far (blur, tint and edge together).
    quint64 facesMade() const { return m_facesMade; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void backdropAdvanced();
    const QImage& face();

    QPointer<AnimatedWaveBackground> m_backdrop;
    bool m_dark = false;
    // The card's picture: the blurred waves behind it, tinted, rounded and edged. Kept while
    // the waves behind, the card's place and the theme stand; a caret blinking in a field
    // repaints the card too. When the waves move, only the rows over them are made again.
    QImage m_face;
    // The card's rounded shape as coverage, for cutting the face's corners.
    QImage m_shape;
    bool m_faceStale = true;
    QRect m_staleRows; // of a stale face; the whole card when empty
    quint64 m_facesMade = 0;
    quint64 m_blurredFrame = 0;
    QRect m_faceArea;
    QSize m_faceBackdropSize;
    bool m_faceBackdropDark = false;
    qreal m_faceRatio = 0;
};

} // namespace kiv
