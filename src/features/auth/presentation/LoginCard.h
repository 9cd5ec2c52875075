#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>

#include <optional>

class QBrush;
class QPainter;
class QPen;

namespace kiv {

class AnimatedWaveBackground;

// The sign-in card: rounded, on a blurred and tinted copy of the waves behind it (dark slate
// in the dark theme, white in the light one).
class LoginCard : public QFrame {
    Q_OBJECT
public:
    explicit LoginCard(AnimatedWaveBackground* backdrop, QWidget* parent = nullptr);

    void setDark(bool dark);
    // Counts the blurs made so far (the card's picture renewed).
    quint64 facesMade() const { return m_facesMade; }

    // Rows of the card (top included, bottom not) over which its face is one colour.
    struct SolidRows {
        int top = 0;
        int bottom = 0;
        QRgb colour = 0;
    };
    // The longest run of rows of a card of the given size over which blur (padded by a copy of
    // its edge pixels) stretched smoothly is one colour: the rows of blur each card row is
    // blended from, and one more either way for rounding, are all that one opaque colour. Below
    // the waves the blur is the plain fill under the tint, and blending equal pixels gives that
    // pixel.
    static std::optional<SolidRows> solidRowsOf(const QImage& blur, const QSize& size);

    // The card's rounded shape of the given size filled with face and its edge stroked with
    // edge, where it lies within exposed, as drawing the shape once would: a band of rows at a
    // time, each few enough for the raster engine to blend it on the painting thread. Within
    // solid rows the face away from the card's edge is filled with their colour, which is what
    // the face gives there, without blending it pixel by pixel.
    static void paintFace(QPainter& painter, const QSize& size, const QBrush& face,
                          const QPen& edge, const QRect& exposed,
                          const std::optional<SolidRows>& solid = std::nullopt);
    static constexpr int radius = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void backdropAdvanced();
    // Makes the blur again when it is stale or the card has moved.
    void renewBlur();

    QPointer<AnimatedWaveBackground> m_backdrop;
    bool m_dark = false;
    // The blurred waves behind the card, tinted, at a tenth of its size and with one more
    // pixel copied around each edge: stretched over the card and cut by its rounded shape when
    // painted, so no card-sized picture is kept. Kept while the waves behind, the card's place
    // and the theme stand; when the waves move, it is made again every few frames and only the
    // rows over them are repainted.
    QImage m_blur;
    std::optional<SolidRows> m_solidRows;
    bool m_faceStale = true;
    quint64 m_facesMade = 0;
    quint64 m_blurredFrame = 0;
    QRect m_faceArea;
    QSize m_faceBackdropSize;
    bool m_faceBackdropDark = false;
};

} // namespace kiv
