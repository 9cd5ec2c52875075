#pragma once

#include "core/theme/AppTheme.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class QLabel;

namespace kiv {

// The sign-in screen's controls draw their own look, the same with the application's style sheet
// and without it, so the screen's first frame needs no style sheet at all. None of them has a
// property the sheet's rules select on, and the sheet leaves a QLineEdit with "ownFrame" set
// without border, padding or background.

// The colours the controls are drawn in, for one mode.
struct SignInColours {
    QColor surface;
    QColor onSurface;
    QColor onPrimary;
    QColor outline;
    QColor hoverOutline;
    QColor primary;
    QColor error;
    QColor disabledOutline;
    QColor disabledText;
    QColor primaryHover;
    QColor primaryPressed;

    static SignInColours forTheme(const AppTheme& theme);
};

// Gives label its font and text colour.
void setSignInText(QLabel* label, const QFont& font, const QColor& colour);

// A line edit with the rounded frame of the application's fields: its outline darkens under the
// mouse, turns primary and two pixels wide with focus, red while its "error" property is true.
class SignInField : public QLineEdit {
    Q_OBJECT
public:
    explicit SignInField(QWidget* parent = nullptr);

    void setColours(const SignInColours& colours);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SignInColours m_colours;
};

// A text-only button in the primary colour, tinted under the mouse, with the focus ring of the
// client's own controls.
class SignInLinkButton : public QPushButton {
    Q_OBJECT
public:
    explicit SignInLinkButton(const QString& text, QWidget* parent = nullptr);

    void setColours(const SignInColours& colours);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SignInColours m_colours;
};

// An icon button of the title bar over the waves: a light tint under the mouse, or red for the
// close button.
class TitleBarButton : public QToolButton {
    Q_OBJECT
public:
    explicit TitleBarButton(bool closes, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_closes;
};

// The red-tinted rounded box the service's sign-in errors show in.
class SignInErrorBox : public QFrame {
    Q_OBJECT
public:
    explicit SignInErrorBox(QWidget* parent = nullptr);

    void setDark(bool dark);
    static QColor textColour(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark = false;
};

} // namespace kiv
