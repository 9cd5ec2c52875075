/*
 * Lays out, paints and runs a push button with an optional icon or spinner. isActive() gates
 * presses and feeds the enabled flag, and updateState() brings flag, cursor, spinner and painting
 * in line after a change of callback, loading or spent mark. A click runs the stored callback;
 * setWrite() stores one that starts runWrite(), a coroutine that shows the spinner while the write
 * is pending and records its result as the spent mark, which rearm() clears. Size hints and
 * painting measure the label through the same cache, so they agree on its width.
 */
#include "core/widgets/AppButton.h"

#include "core/theme/Contrast.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/PlainTextLine.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"

#include <QCache>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>

#include <cmath>
#include <numbers>

namespace kiv {

namespace {

constexpr int iconPixels = 18;
constexpr int spinnerFrameMs = 16;
constexpr qreal outlineWidth = 1.5;

// A label's advance by text and font, measured once: a button measures its label for every
// size hint and three times on every paint, and each measure shapes the text again.
qreal labelAdvance(const QString& text, const QFont& font) {
    // Shared by all buttons and without a lock, so it must stay on the GUI thread, as widgets do.
    static QHash<TextInFont, qreal> advances;
    TextInFont key{text, font};
    if (const auto found = advances.constFind(key); found != advances.cend())
        return *found;
    // Emptying the whole table bounds its size; labels still in use are simply measured again at
    // their next call.
    if (advances.size() >= 1024)
        advances.clear();
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    advances.insert(std::move(key), advance);
    return advance;
}

// A label laid out once by text and font, as QPainter lays a line of plain text out: a button
// paints on every hover, press and focus change, and a list's buttons share a few labels.
const QTextLayout& labelLayout(const QString& text, const QFont& font) {
    static QCache<TextInFont, QTextLayout> layouts(512);
    TextInFont key{text, font};
    if (const QTextLayout* found = layouts.object(key))
        return *found;
    QTextLayout* made = layOutPlainLine(text, font).release();
    // The cache takes ownership here and drops the least recently used layout once it holds 512. A
    // returned reference is therefore good only until a later insert, and callers should use it at
    // once and not keep it.
    layouts.insert(key, made);
    return *layouts.object(key);
}

} // namespace

AppButton::AppButton(const QString& label, std::function<void()> onPressed,
                     AppButtonVariant variant, AppButtonSize size, QWidget* parent)
    : QAbstractButton(parent)
    , m_onPressed(std::move(onPressed))
    , m_variant(variant)
    , m_size(size) {
    setText(label);
    setIconSize(QSize(iconPixels, iconPixels));
    // Makes Qt repaint the button when the pointer enters or leaves, which the underMouse() layer
    // in paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    // Keyboard users reach it with Tab; a mouse press leaves no lasting focus mark.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    clickOnEnter(this);
    m_spinnerTimer.setInterval(spinnerFrameMs);
    // A tick only asks for a repaint. The arc's position comes from m_spinnerClock, so late or
    // merged ticks make it less smooth but not slower.
    connect(&m_spinnerTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isActive())
            invokeWidgetCallback(m_onPressed);
    });
    updateSizePolicy();
    updateState();
}

void AppButton::setOnPressed(std::function<void()> onPressed) {
    m_onPressed = std::move(onPressed);
    updateState();
}

void AppButton::setWrite(std::function<QCoro::Task<bool>()> write) {
    if (!write) {
        setOnPressed({});
        return;
    }
    // runWrite() takes write by value, so the coroutine holds its own copy and a callback replaced
    // during the write does not pull it away.
    setOnPressed([this, write = std::move(write)] { runWrite(write); });
}

QCoro::Task<> AppButton::runWrite(std::function<QCoro::Task<bool>()> write) {
    // The button may be destroyed while the write is awaited; after the await no member may be
    // touched until this pointer has been checked.
    QPointer<AppButton> self(this);
    if (!isActive())
        co_return;
    setLoading(true);
    const bool reached = co_await awaitControlWrite(std::move(write));
    if (!self)
        co_return;
    // Set before setLoading(false), whose updateState() then already runs with the new mark and
    // does not show the state from before it.
    m_spent = reached;
    setLoading(false);
    // Needed as well, because setLoading() returns early, without an update, if something else
    // ended the loading during the write.
    updateState();
}

void AppButton::rearm() {
    if (!m_spent)
        return;
    m_spent = false;
    updateState();
}

// Runs the callback under the same condition as a click, but without emitting clicked().
void AppButton::press() {
    if (isActive())
        invokeWidgetCallback(m_onPressed);
}

void AppButton::setVariant(AppButtonVariant variant) {
    m_variant = variant;
    update();
}

void AppButton::setButtonSize(AppButtonSize size) {
    m_size = size;
    updateGeometry();
    update();
}

// No width sizes the button to its content. A finite width is a lower bound: 120 gives 120 for a
// padded content of 90, but 150 for one of 150. An infinite width makes the button expand with its
// layout, and sizeHint() then falls back to the content.
void AppButton::setButtonWidth(std::optional<qreal> width) {
    m_width = width;
    updateSizePolicy();
    updateGeometry();
}

void AppButton::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    updateState();
    // The spinner takes the icon's place in contentWidth(), or adds width where there is no icon,
    // so the layout has to ask for the size again.
    updateGeometry();
}

AppButtonMetrics AppButton::metrics(AppButtonSize size) {
    switch (size) {
    case AppButtonSize::Small:
        return {36, 14, 13, 16};
    case AppButtonSize::Large:
        return {48, 22, 14, 20};
    case AppButtonSize::Normal:
        break;
    }
    return {44, 18, 14, 18};
}

// Works from its arguments alone. A variant without a border returns an invalid border colour and
// a width of 0, which also leaves the shape in paintEvent() without an inset.
AppButtonColors AppButton::colorsFor(AppButtonVariant variant, bool active, bool dark,
                                     const QColor& primary) {
    const QColor white(Qt::white);
    // The inactive colours ignore primary, and the filled variants share one look, so an inactive
    // Danger button is no longer red.
    if (!active) {
        const QColor fill = dark ? WidgetTheme::withAlpha(white, 0.10) : QColor(0xEEEEEE);
        const QColor text = dark ? WidgetTheme::withAlpha(white, 0.30) : QColor(0xBDBDBD);
        switch (variant) {
        case AppButtonVariant::Outline:
            return {Qt::transparent, text,
                    dark ? WidgetTheme::withAlpha(white, 0.12) : QColor(0xEEEEEE), outlineWidth};
        case AppButtonVariant::Text:
            return {Qt::transparent, text, {}, 0};
        default:
            return {fill, text, {}, 0};
        }
    }
    switch (variant) {
    case AppButtonVariant::Primary:
        return {primary, readableOn(white, primary), {}, 0};
    case AppButtonVariant::Secondary:
        // Full-strength text: a dimmed one reads as a disabled button in the dark theme.
        return {dark ? WidgetTheme::withAlpha(white, 0.16) : QColor(0xF5F5F5),
                dark ? QColor(0xF8FAFC) : QColor(0x424242),
                {},
                0};
    case AppButtonVariant::Outline:
        return {Qt::transparent, primary, primary, outlineWidth};
    case AppButtonVariant::Text:
        return {Qt::transparent, primary, {}, 0};
    case AppButtonVariant::Danger:
        break;
    }
    return {QColor(0xDC2626), white, {}, 0};
}

AppButtonColors AppButton::colors() const {
    const WidgetTheme theme = WidgetTheme::of(this);
    // isEnabled() is asked too because it is also false when a parent widget is disabled, which
    // isActive() alone need not reflect.
    return colorsFor(m_variant, isActive() && isEnabled(), theme.dark,
                     m_accent.isValid() ? m_accent : theme.primary);
}

// Stands in for the theme's primary colour, so it shows in the active Primary, Outline and Text
// variants and leaves Secondary and Danger as they are. An invalid colour brings the theme's back.
void AppButton::setAccentColor(const QColor& color) {
    m_accent = color;
    update();
}

QFont AppButton::labelFont() const {
    return WidgetTheme::font(TextRole::BodyLarge, 500, metrics(m_size).fontPixelSize);
}

int AppButton::contentWidth() const {
    // Rounded up, so the label is never cut by a fraction of a pixel.
    int width = int(std::ceil(labelAdvance(text(), labelFont()))) + 1;
    if (m_loading)
        width += metrics(m_size).progressDiameter + iconSpacing;
    else if (!icon().isNull())
        width += iconSize().width() + iconSpacing;
    return width;
}

QSize AppButton::sizeHint() const {
    const auto m = metrics(m_size);
    int width = contentWidth() + 2 * m.horizontalPadding;
    if (m_width && std::isfinite(*m_width))
        width = qMax(width, int(std::ceil(*m_width)));
    return {width, m.height};
}

// A stretching button may shrink down to its padding, and paintEvent() then shortens the label;
// other buttons do not go below their size hint.
QSize AppButton::minimumSizeHint() const {
    const auto m = metrics(m_size);
    if (m_width && std::isinf(*m_width))
        return {2 * m.horizontalPadding, m.height};
    return sizeHint();
}

void AppButton::updateSizePolicy() {
    const bool stretch = m_width && std::isinf(*m_width);
    setSizePolicy(stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AppButton::updateState() {
    // The enabled flag follows the callback and the loading state, so presses are ignored
    // and assistive tools read the button as unavailable.
    setEnabled(isActive());
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateSpinner();
    update();
}

void AppButton::updateSpinner() {
    if (m_loading && isVisible()) {
        // A spinner already running keeps its clock, since restarting it would make the arc jump
        // back to its start.
        if (!m_spinnerTimer.isActive()) {
            m_spinnerClock.start();
            m_spinnerTimer.start();
        }
    } else {
        m_spinnerTimer.stop();
    }
}

void AppButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    updateSpinner();
}

// isVisible() is already false when this event arrives, so updateSpinner() stops the timer and a
// hidden button causes no wake-ups. Shown again while loading, it starts the clock anew.
void AppButton::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    updateSpinner();
}

void AppButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void AppButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppButtonColors c = colors();
    const QRectF frame = QRectF(rect());

    QPainterPath shape;
    // A pen is centred on its path, so the shape moves in by half the border: 1.5 wide gives 0.75,
    // and the stroke's outer edge meets the frame. The corner radius shrinks by the same amount to
    // keep the outer curve.
    const qreal inset = c.borderWidth / 2;
    shape.addRoundedRect(frame.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                         cornerRadius - inset);
    p.fillPath(shape, c.fill);
    if (isActive() && isEnabled()) {
        // Hover, press and keyboard-focus feedback in the content colour.
        qreal layer = 0;
        // The states do not add up: pressed comes first, then focus, then hover, and a single
        // layer is painted.
        if (isDown())
            layer = 0.12;
        else if (hasFocus())
            layer = 0.12;
        else if (underMouse())
            layer = 0.08;
        if (layer > 0)
            p.fillPath(shape, WidgetTheme::withAlpha(c.foreground, layer));
    }
    if (c.border.isValid() && c.borderWidth > 0) {
        p.setPen(QPen(c.border, c.borderWidth));
        p.drawPath(shape);
    }
    if (hasFocus() && isActive() && isEnabled()) {
        // In the content colour, so it shows on a filled button as well as on a bare one.
        FocusRing::paint(p, frame.adjusted(2, 2, -2, -2), cornerRadius - 2, c.foreground);
    }

    const auto m = metrics(m_size);
    const QFont font = labelFont();
    const qreal available = width() - 2 * m.horizontalPadding;
    const int leadWidth = m_loading          ? m.progressDiameter + iconSpacing
                          : !icon().isNull() ? iconSize().width() + iconSpacing
                                             : 0;
    // Clamped because a stretched button can be narrower than its padding and lead together, which
    // would make the room negative.
    const qreal room = qMax<qreal>(0, available - leadWidth);
    const QString label = labelAdvance(text(), font) <= room
                              ? text()
                              : QFontMetricsF(font).elidedText(text(), Qt::ElideRight, room);
    // Measured again because the label may have been shortened; an unchanged one comes straight
    // from the cache.
    const qreal labelWidth = labelAdvance(label, font);
    const qreal total = leadWidth + labelWidth;
    // Lead and label are centred as one group: 80 wide in a button of 200, they start at 60.
    qreal x = (width() - total) / 2.0;
    const qreal midY = height() / 2.0;

    if (m_loading) {
        const qreal d = m.progressDiameter;
        // Drawn one pixel in on each side, so the pen of width 2 ends at the full diameter.
        const QRectF circle(x + 1, midY - d / 2 + 1, d - 2, d - 2);
        // An arc that turns and breathes, like the platform's indeterminate circle.
        const qreal t = m_spinnerClock.isValid() ? m_spinnerClock.elapsed() / 1000.0 : 0;
        const qreal rotation = std::fmod(t * 360.0 * 1.1, 360.0);
        // The span swings between 40 and 270 degrees every 1.4 seconds: the cosine is 1 at t = 0,
        // giving 40, and -1 at t = 0.7, giving 40 + 230.
        const qreal span = 40 + 230 * (0.5 - 0.5 * std::cos(t * 2 * std::numbers::pi / 1.4));
        p.setPen(QPen(c.foreground, 2, Qt::SolidLine, Qt::FlatCap));
        // drawArc() counts in sixteenths of a degree, counter-clockwise, so the negated angles
        // turn the arc clockwise.
        p.drawArc(circle, int(-rotation * 16), int(-span * 16));
        x += d + iconSpacing;
    } else if (!icon().isNull()) {
        const QSize is = iconSize();
        AppIcon::paint(p, icon(), QRectF(x, midY - is.height() / 2.0, is.width(), is.height()),
                       c.foreground);
        x += is.width() + iconSpacing;
    }
    p.setFont(font);
    p.setPen(c.foreground);
    // The two extra pixels keep a small difference between the measured advance and the laid-out
    // width from setting off the clipping in drawLabelLine().
    drawLabelLine(p, QRectF(x, 0, labelWidth + 2, height()), label);
}

// The painter's font must be set before the call, as it is part of the key for the cached layout.
// Text that is not a plain left-to-right line goes to QPainter::drawText() instead.
void drawLabelLine(QPainter& painter, const QRectF& box, const QString& text) {
    if (!isPlainLeftToRightLine(text)) {
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    // Where QPainter::drawText puts a line centred in the box: its unrounded height (the
    // line's height() is rounded up) centred, the glyphs then placed on whole pixels.
    const QTextLine line = labelLayout(text, painter.font()).lineAt(0);
    const qreal lineHeight = line.ascent() + line.descent();
    const qreal top = (box.height() - lineHeight) / 2;
    // Clipping is set up only when the line sticks out of the box. It narrows any clip already on
    // the painter, and restore() puts that one back.
    if (!box.contains(QRectF(box.x(), box.y() + top, line.naturalTextWidth(), lineHeight))) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        line.draw(&painter, QPointF(box.x(), box.y() + top));
        painter.restore();
        return;
    }
    line.draw(&painter, QPointF(box.x(), box.y() + top));
}

} // namespace kiv
