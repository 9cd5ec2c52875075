/*
 * Covers a window with a translucent child widget that centres a card and keeps mouse and keyboard
 * input to itself. Opening remembers the focused widget, matches the window's size and moves focus
 * into the card; closing hands focus back and then emits closed. An event filter on the window
 * keeps the sizes equal, and Tab goes round the stops that focusStops collects from the card.
 */
#include "core/widgets/OverlayDialog.h"

#include "core/widgets/RoundedBox.h"
#include "core/widgets/WidgetTheme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kiv {

namespace {

// The card's surface: the theme's surface with a thin border in its divider colour.
class DialogCard : public QWidget {
public:
    explicit DialogCard(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("overlayDialogCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        RoundedBox::paint(p, QRectF(rect()), OverlayDialog::cardRadius, theme.surface,
                          theme.divider);
    }
};

} // namespace

OverlayDialog::OverlayDialog(QWidget* anyWidgetInWindow)
    : QWidget(anyWidgetInWindow ? anyWidgetInWindow->window() : nullptr)
    , m_card(new DialogCard(this)) {
    setObjectName(QStringLiteral("overlayDialog"));
    setFocusPolicy(Qt::StrongFocus);
    // An explicit hide keeps the dialog from appearing together with its window, before open is
    // called.
    hide();
    auto* centre = new QVBoxLayout(this);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addWidget(m_card, 0, Qt::AlignCenter);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

void OverlayDialog::open() {
    // Must be read before focus moves below; the QPointer turns null if that widget is destroyed
    // meanwhile.
    m_focusBefore = QApplication::focusWidget();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    // Only the first: the walk goes on through every widget of the window.
    const QList<QWidget*> stops = focusStops(1);
    if (!stops.isEmpty())
        stops.first()->setFocus(Qt::TabFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    if (!m_card->geometry().contains(event->position().toPoint()))
        close();
    // Accepting also ends presses that the card's own widgets ignored, which would otherwise
    // travel on to the window.
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Keys never reach the page behind the barrier.
    event->accept();
}

void OverlayDialog::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Qt hides the dialog after this handler returns, so focus has already moved by then, and a
    // slot of closed may still move it elsewhere.
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
}

QList<QWidget*> OverlayDialog::focusStops(qsizetype most) const {
    // The card's focus chain, in the order Tab follows.
    QList<QWidget*> stops;
    // The chain is a ring through the window's widgets, so the walk ends on returning to the card;
    // a most of -1 equals no size and sets no limit.
    for (QWidget* w = m_card->nextInFocusChain(); w && w != m_card && stops.size() != most;
         w = w->nextInFocusChain()) {
        if (!m_card->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(m_card) &&
            !stops.contains(w))
            stops.append(w);
    }
    return stops;
}

bool OverlayDialog::focusNextPrevChild(bool next) {
    // The keyboard stays inside the dialog.
    const QList<QWidget*> stops = focusStops();
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Adding count - 1 steps back without going negative: with 3 stops, back from 0 gives 2 and
    // forward from 2 gives 0. Focus outside the stops starts at the first or the last.
    const qsizetype target =
        at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace kiv
