#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <limits>
#include <optional>

class QPainter;

namespace kiv {

enum class AppButtonVariant { Primary, Secondary, Outline, Text, Danger };
enum class AppButtonSize { Small, Normal, Large };

struct AppButtonColors {
    QColor fill;       // transparent for outline and text
    QColor foreground; // text, icon and progress circle
    QColor border;     // invalid when the variant has none
    qreal borderWidth = 0;
};

struct AppButtonMetrics {
    int height;
    int horizontalPadding;
    int fontPixelSize;
    int progressDiameter;
};

// The client's button. It is disabled while it has no onPressed callback or while it is
// loading; a loading button shows a progress circle before its label.
class AppButton : public QAbstractButton {
    Q_OBJECT
public:
    // A width of fullWidth stretches the button over the width its layout offers.
    static constexpr qreal fullWidth = std::numeric_limits<qreal>::infinity();
    static constexpr int iconSpacing = 8;
    static constexpr int cornerRadius = 8;

    AppButton(const QString& label, std::function<void()> onPressed,
              AppButtonVariant variant = AppButtonVariant::Primary,
              AppButtonSize size = AppButtonSize::Normal, QWidget* parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    bool hasOnPressed() const { return bool(m_onPressed); }

    AppButtonVariant variant() const { return m_variant; }
    void setVariant(AppButtonVariant variant);
    AppButtonSize buttonSize() const { return m_size; }
    void setButtonSize(AppButtonSize size);
    // The minimum width; empty for none, fullWidth for the whole width available.
    std::optional<qreal> buttonWidth() const { return m_width; }
    void setButtonWidth(std::optional<qreal> width);
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);
    // A hue in place of the theme's primary colour (a status colour); invalid for the theme's.
    void setAccentColor(const QColor& color);
    QColor accentColor() const { return m_accent; }

    // The busy rule of a button that starts a write: from the press until the write ends the
    // button is loading and takes no press, and a write that yields true (it reached the
    // service) leaves the button spent until rearm(), so a press arriving after the answer,
    // the second click of a double click among them, cannot send the same write again. A write
    // that yields false (refused, or nothing sent) leaves it ready to try again.
    void setWrite(std::function<QCoro::Task<bool>()> write);
    // The form changed: its button may write again.
    void rearm();
    bool isSpent() const { return m_spent; }
    // Runs the callback as a click would, only while the button is pressable (Enter in a field).
    void press();

    // Pressable: a callback is set, the button is not loading and not spent.
    bool isActive() const { return m_onPressed && !m_loading && !m_spent; }
    AppButtonColors colors() const;

    static AppButtonMetrics metrics(AppButtonSize size);
    static AppButtonColors colorsFor(AppButtonVariant variant, bool active, bool dark,
                                     const QColor& primary);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateState();
    QCoro::Task<> runWrite(std::function<QCoro::Task<bool>()> write);
    void updateSizePolicy();
    void updateSpinner();
    QFont labelFont() const;
    int contentWidth() const;

    std::function<void()> m_onPressed;
    AppButtonVariant m_variant;
    AppButtonSize m_size;
    std::optional<qreal> m_width;
    bool m_loading = false;
    bool m_spent = false;
    QColor m_accent;
    QTimer m_spinnerTimer;
    QElapsedTimer m_spinnerClock;
};

// Draws text in painter's font and pen as painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter
// | Qt::TextSingleLine, text) draws it, from a layout kept by text and font: a button's label
// is painted on every hover, press and focus change.
void drawLabelLine(QPainter& painter, const QRectF& box, const QString& text);

} // namespace kiv
