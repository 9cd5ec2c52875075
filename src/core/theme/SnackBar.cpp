#include "core/theme/SnackBar.h"

#include "core/theme/AppTheme.h"

#include <QCache>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QSvgRenderer>

#include <algorithm>

namespace kiv {

namespace {

constexpr int narrowWindowMaxWidth = 640;

QColor colorOf(SnackKind kind) {
    switch (kind) {
    case SnackKind::Error:
        return QColor(0xEF4444);
    case SnackKind::Warning:
        return QColor(0xF59E0B);
    case SnackKind::Success:
        break;
    }
    return QColor(0x10B981);
}

QString iconOf(SnackKind kind) {
    switch (kind) {
    case SnackKind::Error:
        return QStringLiteral(":/icons/toast-error.svg");
    case SnackKind::Warning:
        return QStringLiteral(":/icons/toast-warning.svg");
    case SnackKind::Success:
        break;
    }
    return QStringLiteral(":/icons/toast-success.svg");
}

QPixmap renderIcon(const QString& path, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// Toasts belong to the application window: one raised from a dialog appears in the window
// behind it.
QWidget* hostWindowFor(QWidget* widget) {
    QWidget* window = widget->window();
    while (window->parentWidget()) {
        const auto type = window->windowType();
        if (type != Qt::Dialog && type != Qt::Sheet && type != Qt::Popup && type != Qt::Tool)
            break;
        window = window->parentWidget()->window();
    }
    return window;
}

const char* const keepsToastsAboveProperty = "keepsToastsAbove";

// The top of the highest marked action bar that is on screen where the toast would lie, in
// window coordinates; none when no such bar is shown there.
std::optional<int> actionBarTopUnder(const QWidget* window, const QRect& toast) {
    std::optional<int> top;
    for (const QWidget* bar : window->findChildren<QWidget*>()) {
        if (!bar->property(keepsToastsAboveProperty).toBool() || !bar->isVisible())
            continue;
        const QRect seen = bar->visibleRegion().boundingRect();
        if (seen.isEmpty())
            continue;
        const QRect inWindow(bar->mapTo(window, seen.topLeft()), seen.size());
        if (inWindow.left() < toast.right() && inWindow.right() > toast.left() &&
            inWindow.bottom() >= toast.top())
            top = std::min(top.value_or(inWindow.top()), inWindow.top());
    }
    return top;
}

// A word wraps only at a blank, so a long file path or file name would be cut at the toast's
// edge: in a word with a path separator, or one too long for a line, a zero-width space after
// each separator, hyphen, underscore and dot lets it wrap there too. Short words such as
// amounts keep their dots.
QString breakableText(const QString& message) {
    constexpr qsizetype longWord = 24;
    const auto isSeparator = [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\');
    };
    const auto breaksAfter = [&isSeparator](QChar c) {
        return isSeparator(c) || c == QLatin1Char('-') || c == QLatin1Char('_') ||
               c == QLatin1Char('.');
    };
    QString text;
    text.reserve(message.size() + 16);
    qsizetype start = 0;
    while (start < message.size()) {
        qsizetype end = start;
        while (end < message.size() && !message[end].isSpace())
            ++end;
        const QStringView word = QStringView(message).mid(start, end - start);
        const bool breakable =
            word.size() > longWord || std::any_of(word.begin(), word.end(), isSeparator);
        for (const QChar c : word) {
            text.append(c);
            if (breakable && breaksAfter(c))
                text.append(QChar(0x200B));
        }
        while (end < message.size() && message[end].isSpace())
            text.append(message[end++]);
        start = end;
    }
    return text;
}

// The narrow blurred shapes toasts are put together from, by height, corner, colour and pixel
// ratio; emptied with the application, as pixmaps must not outlive it.
struct NarrowKey {
    qreal height;
    qreal cornerRadius;
    QRgb colour;
    qreal ratio;
    bool operator==(const NarrowKey&) const = default;
    friend size_t qHash(const NarrowKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.height, key.cornerRadius, key.colour, key.ratio);
    }
};

QCache<NarrowKey, QPixmap>& narrowShapeCache() {
    static QCache<NarrowKey, QPixmap>* cache = [] {
        auto* made = new QCache<NarrowKey, QPixmap>(8);
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed,
                         [made] { made->clear(); });
        return made;
    }();
    return *cache;
}

// The toast's shadow: its shape blurred, worked out once for its size and drawn under it, the
// toast then painting itself as it would without a shadow. Qt's drop shadow effect drew the
// toast into a fresh picture and blurred that at every paint of it, which made the paint of a
// toast of several lines take milliseconds.
class ToastShadow : public QGraphicsEffect {
public:
    static constexpr qreal blurRadius = 18;
    static constexpr QPointF offset{0, 3};
    static constexpr int alpha = 70;

    ToastShadow(SnackBar* toast, qreal cornerRadius)
        : QGraphicsEffect(toast)
        , m_toast(toast)
        , m_cornerRadius(cornerRadius) {}

    QRectF boundingRectFor(const QRectF& rect) const override {
        return rect.united(
            rect.translated(offset).adjusted(-blurRadius, -blurRadius, blurRadius, blurRadius));
    }

protected:
    void draw(QPainter* painter) override {
        const QRectF toast = sourceBoundingRect(Qt::LogicalCoordinates);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QColor colour(0, 0, 0, qRound(alpha * m_toast->backgroundColor().alphaF()));
        if (m_shadow.isNull() || m_shadowSize != toast.size() || m_shadowRatio != ratio ||
            m_shadowColour != colour) {
            m_shadow = blurredShape(toast.size(), colour, ratio);
            m_shadowSize = toast.size();
            m_shadowRatio = ratio;
            m_shadowColour = colour;
        }
        painter->drawPixmap(toast.topLeft() + offset - QPointF(blurRadius, blurRadius), m_shadow);
        drawSource(painter);
    }

private:
    // The rounded shape of size in colour, blurred as Qt's drop shadow blurs it, cut at the
    // blur's radius around the shape as it cuts it. Away from the corners the blur of a long
    // edge is the same all along it, so a wide shape is put together from a narrow one of the
    // same height: its two ends as they are, its middle column stretched between them. The
    // narrow one is kept for the next toast of that height (within one level of alpha of
    // blurring the whole width, a third of the work).
    QPixmap blurredShape(QSizeF size, const QColor& colour, qreal ratio) const {
        // From each end: the blur's reach outside the shape, the corner, and twice the reach
        // inside it, beyond which the blur no longer sees the corner.
        const qreal end = 3 * blurRadius + m_cornerRadius;
        const qreal narrowWidth = 2 * (end - blurRadius) + 2;
        if (size.width() <= narrowWidth)
            return blurredWhole(size, colour, ratio);
        const NarrowKey key{size.height(), m_cornerRadius, colour.rgba(), ratio};
        QCache<NarrowKey, QPixmap>& narrowShapes = narrowShapeCache();
        QPixmap* narrow = narrowShapes.object(key);
        if (!narrow) {
            narrow = new QPixmap(blurredWhole({narrowWidth, size.height()}, colour, ratio));
            narrowShapes.insert(key, narrow);
        }
        // Put together in device pixels.
        const QSize area =
            (QSizeF(size.width() + 2 * blurRadius, size.height() + 2 * blurRadius) * ratio)
                .toSize();
        const QSize source = narrow->size();
        const int endPixels = std::min(qRound(end * ratio), (source.width() - 1) / 2);
        const int middle = source.width() - 2 * endPixels;
        QPixmap narrowPixels = *narrow;
        narrowPixels.setDevicePixelRatio(1);
        QPixmap pixmap(area);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawPixmap(QRect(0, 0, endPixels, area.height()), narrowPixels,
                               QRect(0, 0, endPixels, source.height()));
            painter.drawPixmap(QRect(endPixels, 0, area.width() - 2 * endPixels, area.height()),
                               narrowPixels, QRect(endPixels + middle / 2, 0, 1, source.height()));
            painter.drawPixmap(QRect(area.width() - endPixels, 0, endPixels, area.height()),
                               narrowPixels,
                               QRect(source.width() - endPixels, 0, endPixels, source.height()));
        }
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }

    QPixmap blurredWhole(QSizeF size, const QColor& colour, qreal ratio) const {
        const QRectF area(0, 0, size.width() + 2 * blurRadius, size.height() + 2 * blurRadius);
        QGraphicsScene scene(area);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(blurRadius, blurRadius), size), m_cornerRadius,
                             m_cornerRadius);
        QGraphicsPathItem* item = scene.addPath(shape, Qt::NoPen, colour);
        auto* blur = new QGraphicsBlurEffect;
        // The blur effect spreads its radius two and a half times as far as the drop shadow.
        blur->setBlurRadius(blurRadius / 2.5);
        blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
        item->setGraphicsEffect(blur);
        QPixmap pixmap((area.size() * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        scene.render(&painter, area, area);
        return pixmap;
    }

    const SnackBar* m_toast;
    qreal m_cornerRadius;
    QPixmap m_shadow;
    QSizeF m_shadowSize;
    qreal m_shadowRatio = 0;
    QColor m_shadowColour;
};

} // namespace

void keepToastsAbove(QWidget* actionBar) {
    actionBar->setProperty(keepsToastsAboveProperty, true);
}

SnackKind snackKindFor(bool isError, bool isWarning) {
    if (isError)
        return SnackKind::Error;
    return isWarning ? SnackKind::Warning : SnackKind::Success;
}

void showAppSnackBar(QWidget* anyWidgetInWindow, const QString& message, SnackKind kind) {
    if (auto* host = SnackBarHost::of(anyWidgetInWindow))
        host->showApp(message, kind);
}

void showPlainSnackBar(QWidget* anyWidgetInWindow, const QString& message,
                       std::optional<int> floatingWidth) {
    if (auto* host = SnackBarHost::of(anyWidgetInWindow))
        host->showPlain(message, floatingWidth);
}

SnackBar::SnackBar(QWidget* window, const QString& message, std::optional<SnackKind> kind,
                   std::optional<int> floatingWidth)
    : QFrame(window)
    , m_kind(kind)
    , m_floatingWidth(kind ? std::nullopt : floatingWidth) {
    initWidgetResources();
    setObjectName(kind ? QStringLiteral("appSnackBar") : QStringLiteral("plainSnackBar"));

    auto* row = new QHBoxLayout(this);
    row->setSpacing(12);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("snackBarMessage"));
    // Service texts can look like markup; they are always shown as they are.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setText(breakableText(message));
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    if (kind) {
        row->setContentsMargins(16, 12, 16, 12);
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("snackBarIcon"));
        icon->setFixedSize(20, 20);
        icon->setPixmap(renderIcon(iconOf(*kind), 20, window->devicePixelRatioF()));
        row->addWidget(icon, 0, Qt::AlignVCenter);

        QFont font = AppTheme::lightTheme().textStyle(TextRole::BodyLarge).font;
        font.setPointSizeF(13.5 * 72.0 / std::max(1, window->logicalDpiY()));
        font.setWeight(QFont::Medium);
        m_label->setFont(font);
    } else {
        row->setContentsMargins(16, 14, 16, 14);
        m_label->setFont(AppTheme::lightTheme().textStyle(TextRole::BodyMedium).font);
        setMinimumHeight(48);
    }
    row->addWidget(m_label, 1);
    updateTextColor();

    setGraphicsEffect(new ToastShadow(this, cornerRadius()));
}

QString SnackBar::message() const {
    return QString(m_label->text()).remove(QChar(0x200B));
}

QColor SnackBar::backgroundColor() const {
    if (!m_kind) {
        // The inverse surface: the theme's text colour on its surface.
        return palette().color(QPalette::Active, QPalette::Text);
    }
    QColor color = colorOf(*m_kind);
    color.setAlphaF(0.95);
    return color;
}

void SnackBar::place() {
    const QWidget* window = parentWidget();
    const int width = window->width();
    int left = 0, right = 0, bottom = 0;
    if (m_floatingWidth) {
        const int floating = std::min(*m_floatingWidth, width);
        left = (width - floating) / 2;
        right = width - floating - left;
        bottom = floatingBottomMargin;
    } else if (m_kind) {
        if (width > narrowWindowMaxWidth) {
            left = width - 360;
            right = 20;
            bottom = 20;
        } else {
            left = right = bottom = 16;
        }
    }
    const int toastWidth = std::max(0, width - left - right);
    const int toastHeight =
        std::max({heightForWidth(toastWidth), minimumSizeHint().height(), minimumHeight()});
    int top = window->height() - bottom - toastHeight;
    if (const auto barTop = actionBarTopUnder(window, QRect(left, top, toastWidth, toastHeight)))
        top = std::min(top, *barTop - actionBarGap - toastHeight);
    setGeometry(left, std::max(0, top), toastWidth, toastHeight);
    raise();
}

qreal SnackBar::cornerRadius() const {
    return m_kind ? 8 : m_floatingWidth ? 4 : 0;
}

void SnackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    const qreal radius = cornerRadius();
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

void SnackBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        updateTextColor();
    QFrame::changeEvent(event);
}

void SnackBar::updateTextColor() {
    const QColor color =
        m_kind ? QColor(Qt::white) : palette().color(QPalette::Active, QPalette::Base);
    const QString sheet = QStringLiteral("color: %1; background: transparent;").arg(color.name());
    if (m_label->styleSheet() != sheet)
        m_label->setStyleSheet(sheet);
}

SnackBarHost* SnackBarHost::of(QWidget* anyWidgetInWindow) {
    if (!anyWidgetInWindow)
        return nullptr;
    QWidget* window = hostWindowFor(anyWidgetInWindow);
    if (auto* host = window->findChild<SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly))
        return host;
    return new SnackBarHost(window);
}

SnackBarHost::SnackBarHost(QWidget* window)
    : QObject(window)
    , m_window(window) {
    setObjectName(QStringLiteral("snackBarHost"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarHost::closeCurrentAndShowNext);
    window->installEventFilter(this);
}

void SnackBarHost::showApp(const QString& message, SnackKind kind) {
    hideCurrent();
    showNow({message, kind, std::nullopt});
}

void SnackBarHost::showPlain(const QString& message, std::optional<int> floatingWidth) {
    if (m_current) {
        m_pending.push_back({message, std::nullopt, floatingWidth});
        return;
    }
    showNow({message, std::nullopt, floatingWidth});
}

bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && m_current) {
        if (event->type() == QEvent::Resize) {
            m_current->place();
        } else if (event->type() == QEvent::ChildAdded) {
            // Widgets added to the window later would otherwise cover the toast.
            QTimer::singleShot(0, m_current, [toast = m_current] {
                if (toast)
                    toast->raise();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void SnackBarHost::showNow(const Pending& toast) {
    auto* snackBar = new SnackBar(m_window, toast.message, toast.kind, toast.floatingWidth);
    m_current = snackBar;
    snackBar->place();
    snackBar->show();
    m_timer.start(m_displayMs);
}

void SnackBarHost::hideCurrent() {
    m_timer.stop();
    if (!m_current)
        return;
    // The shadow lies outside the toast's own rectangle, which is all Qt repaints when the
    // toast goes: without this the shadow stays on the page until something else repaints it.
    QRect area = m_current->geometry();
    if (const QGraphicsEffect* effect = m_current->graphicsEffect())
        area = area.united(effect->boundingRectFor(QRectF(m_current->rect()))
                               .toAlignedRect()
                               .translated(area.topLeft()));
    m_current->hide();
    delete m_current.data();
    m_window->update(area);
}

void SnackBarHost::closeCurrentAndShowNext() {
    hideCurrent();
    if (m_pending.empty())
        return;
    const Pending next = m_pending.front();
    m_pending.pop_front();
    showNow(next);
}

} // namespace kiv
