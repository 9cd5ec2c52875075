#pragma once

#include "core/theme/AppTheme.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QApplication;
class QVariantAnimation;
class QWidget;

namespace kiv {

namespace state {
class ProviderContainer;
}

// Installs the light or dark AppTheme on the application (Fusion style, palette, font and
// stylesheet) and animates a change of mode: each visible window shows a snapshot of its old
// look that fades out over the transition time while the new look is already in place.
class ThemeController : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultTransitionMs = 200;

    explicit ThemeController(QApplication* app, QObject* parent = nullptr);
    ~ThemeController() override;

    // Applies the provider's current mode at once and animates every later change. Create the
    // controller before the widgets that listen to the mode themselves, so that the snapshot
    // of the old look is taken before they change.
    void follow(state::ProviderContainer& container);

    // Installs the theme of mode at once, without animation.
    void apply(ThemeMode mode);
    // Installs the theme of mode, animated when a theme is already installed.
    void setMode(ThemeMode mode);

    // Holds the style sheet back until window has painted its first frame, for a first page
    // that looks complete without it: the sheet's first styling of every widget then comes
    // after that frame, not before it. The palette is installed as usual, the font without
    // OpenType shaping until the sheet comes (such a page sets its own faces). Call before
    // follow().
    void holdStyleSheetUntilFirstFrame(QWidget* window);
    // Installs the style sheet held back, at once; does nothing when none is held.
    void releaseStyleSheet();
    bool holdsStyleSheet() const { return m_held; }

    // Marks page as one that looks the same with the style sheet and without it, so that it
    // may show before the sheet is in place.
    static void markDrawnWithoutStyleSheet(QWidget* page);
    static bool isDrawnWithoutStyleSheet(const QWidget* page);

    ThemeMode mode() const { return m_mode; }
    const AppTheme& theme() const { return m_theme; }
    bool isTransitioning() const;

    int transitionDuration() const { return m_durationMs; }
    void setTransitionDuration(int ms) { m_durationMs = ms; }

Q_SIGNALS:
    void themeChanged(ThemeMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void install(ThemeMode mode);
    QFont applicationFont() const;
    void finishTransition();

    QApplication* m_app;
    ThemeMode m_mode = ThemeMode::Light;
    AppTheme m_theme = AppTheme::lightTheme();
    bool m_installed = false;
    bool m_held = false;
    QPointer<QWidget> m_heldFor;
    int m_durationMs = defaultTransitionMs;
    QPointer<QVariantAnimation> m_animation;
    QList<QPointer<QWidget>> m_overlays;
};

} // namespace kiv
