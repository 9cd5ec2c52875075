#include "core/theme/ThemeController.h"

#include "core/state/ProviderContainer.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace kiv {

namespace {

// A window's old look, drawn over the new one with falling opacity.
class ThemeTransitionOverlay : public QWidget {
public:
    ThemeTransitionOverlay(QWidget* window, QPixmap snapshot)
        : QWidget(window)
        , m_snapshot(std::move(snapshot)) {
        setObjectName(QStringLiteral("themeTransitionOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        raise();
        show();
    }

    void setOpacity(qreal opacity) {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(rect(), m_snapshot);
    }

private:
    QPixmap m_snapshot;
    qreal m_opacity = 1.0;
};

// The dynamic property that marks a page drawn without the style sheet.
constexpr char drawnWithoutStyleSheetProperty[] = "kivDrawnWithoutStyleSheet";

bool takesPart(const QWidget* window) {
    if (!window->isVisible() || window->isMinimized() || window->width() <= 0 ||
        window->height() <= 0)
        return false;
    const auto type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

} // namespace

ThemeController::ThemeController(QApplication* app, QObject* parent)
    : QObject(parent)
    , m_app(app) {
    initWidgetResources();
}

ThemeController::~ThemeController() {
    finishTransition();
}

void ThemeController::holdStyleSheetUntilFirstFrame(QWidget* window) {
    if (m_installed || m_held || !window)
        return;
    m_held = true;
    m_heldFor = window;
    // Any widget of the window may paint first; the window itself may be covered by them.
    m_app->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &ThemeController::releaseStyleSheet);
}

void ThemeController::releaseStyleSheet() {
    if (!m_held)
        return;
    m_held = false;
    m_app->removeEventFilter(this);
    if (m_heldFor)
        disconnect(m_heldFor, &QObject::destroyed, this, &ThemeController::releaseStyleSheet);
    m_heldFor = nullptr;
    if (m_installed) {
        m_app->setFont(applicationFont());
        m_app->setStyleSheet(m_theme.styleSheet());
    }
}

QFont ThemeController::applicationFont() const {
    QFont font = m_theme.defaultFont();
    // The page shown while the sheet is held sets its own faces, all without OpenType shaping;
    // a line edit still lays out its empty text in the application's font as it is made, which
    // would load the shaping face for that alone. Fonts are the same in both modes.
    if (m_held)
        font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void ThemeController::markDrawnWithoutStyleSheet(QWidget* page) {
    if (page)
        page->setProperty(drawnWithoutStyleSheetProperty, true);
}

bool ThemeController::isDrawnWithoutStyleSheet(const QWidget* page) {
    return page && page->property(drawnWithoutStyleSheetProperty).toBool();
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_held && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == m_heldFor) {
        // The frame is flushed once its painting is done, before the event loop runs a timer.
        m_app->removeEventFilter(this);
        QTimer::singleShot(0, this, &ThemeController::releaseStyleSheet);
    }
    return QObject::eventFilter(watched, event);
}

void ThemeController::follow(state::ProviderContainer& container) {
    apply(container.read(themeModeProvider));
    container.listen(themeModeProvider, this,
                     [this, &container] { setMode(container.read(themeModeProvider)); });
}

void ThemeController::apply(ThemeMode mode) {
    finishTransition();
    install(mode);
}

void ThemeController::setMode(ThemeMode mode) {
    if (m_installed && mode == m_mode)
        return;
    if (!m_installed || m_durationMs <= 0) {
        apply(mode);
        return;
    }

    // Snapshots first: a window in mid-transition is captured with its overlay, so a quick
    // second change continues from what is on screen.
    QList<std::pair<QWidget*, QPixmap>> snapshots;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (takesPart(window))
            snapshots.append({window, window->grab()});
    }
    finishTransition();
    install(mode);

    for (auto& [window, pixmap] : snapshots) {
        m_overlays.append(new ThemeTransitionOverlay(window, std::move(pixmap)));
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(m_durationMs);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        for (const auto& overlay : std::as_const(m_overlays)) {
            if (overlay)
                static_cast<ThemeTransitionOverlay*>(overlay.data())->setOpacity(value.toReal());
        }
    });
    connect(animation, &QVariantAnimation::finished, this, &ThemeController::finishTransition);
    m_animation = animation;
    animation->start();
}

bool ThemeController::isTransitioning() const {
    return !m_animation.isNull();
}

void ThemeController::install(ThemeMode mode) {
    m_mode = mode;
    m_theme = AppTheme::forMode(mode);
    if (!m_installed) {
        ensureInterFont();
        // Fusion draws from the palette on every platform; native styles ignore it.
        if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            m_app->setStyle(fusion);
        m_app->setFont(applicationFont());
    }
    m_installed = true;
    m_app->setPalette(m_theme.palette());
    if (!m_held)
        m_app->setStyleSheet(m_theme.styleSheet());
    Q_EMIT themeChanged(mode);
}

void ThemeController::finishTransition() {
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    for (const auto& overlay : std::as_const(m_overlays)) {
        delete overlay.data();
    }
    m_overlays.clear();
}

} // namespace kiv
