/*
 * Shows a row of checkable, self-painted tab buttons in a scroll area without scroll bars and
 * reports which one is current. addTab gives each button an id equal to its position, and that
 * number serves as button id, layout position and page index alike. Clicks from the button group
 * and arrow keys caught by the event filter both end in setCurrentIndex, which checks the button,
 * scrolls to it and emits currentChanged if the index is new. A stack joined through bindStack
 * follows that signal.
 */
#include "core/widgets/IconTabBar.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>

#include <cmath>

namespace kiv {

namespace {

constexpr int tabButtonHeight = 36;
constexpr int tabRowPadding = 4;
constexpr qreal tabIconSize = 18;
constexpr qreal tabIconGap = 8;
constexpr qreal tabSidePadding = 14;
constexpr qreal tabSegmentRadius = 10;

QFont tabFont(bool selected) {
    return WidgetTheme::font(TextRole::LabelLarge, selected ? QFont::DemiBold : QFont::Medium, 14);
}

class IconTab : public QAbstractButton {
public:
    IconTab(const QString& icon, const QString& label, QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(AppIcon::named(icon)) {
        setText(label);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover); // repaints as the pointer comes and goes
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        clickOnEnter(this);
    }

    // Measured with the selected, heavier font whatever the state, so choosing a tab neither cuts
    // its label nor shifts its neighbours. A label 50 wide gives 2 * 14 + 18 + 8 + 50 = 104.
    QSize sizeHint() const override {
        const qreal textWidth = QFontMetricsF(tabFont(true)).horizontalAdvance(text());
        return {int(std::ceil(2 * tabSidePadding + tabIconSize + tabIconGap + textWidth)),
                tabButtonHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const bool selected = isChecked();
        if (selected) {
            // A raised segment: a faint shadow under the surface-coloured pill.
            RoundedBox::paint(p, box.adjusted(0, 1, 0, 1), tabSegmentRadius,
                              QColor(0, 0, 0, theme.dark ? 90 : 28));
            // The pill ends one pixel above the bottom edge, which leaves a strip of the shadow
            // visible beneath it.
            RoundedBox::paint(p, box.adjusted(0, 0, 0, -1), tabSegmentRadius,
                              theme.dark
                                  ? WidgetTheme::over(QColor(255, 255, 255, 24), theme.surface)
                                  : theme.surface,
                              theme.divider);
        } else if (underMouse()) {
            RoundedBox::paint(p, box, tabSegmentRadius, WidgetTheme::withAlpha(theme.text, 0.05));
        }
        const QColor ink = selected ? theme.primary : theme.mutedText;
        const QRectF icon(tabSidePadding, box.center().y() - tabIconSize / 2, tabIconSize,
                          tabIconSize);
        AppIcon::paint(p, m_icon, icon, ink);
        p.setFont(tabFont(selected));
        p.setPen(selected ? theme.text : theme.mutedText);
        // The label starts at 14 + 18 + 8 = 40. The rectangle reaches past the button's right
        // edge, which does no harm because the size hint already holds the whole text.
        p.drawText(QRectF(icon.right() + tabIconGap, 0, box.width(), box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
        if (hasFocus())
            FocusRing::paint(p, box, tabSegmentRadius, theme.primary);
    }

private:
    QIcon m_icon;
};

// The rounded track behind the tabs.
class TabTrack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        QRectF track = QRectF(rect());
        if (const QLayout* l = layout(); l && l->count() > 1) {
            // Only as wide as the tabs; the stretch after them stays clear.
            const QRect last = l->itemAt(l->count() - 2)->geometry();
            // QRect::right() is the last pixel inside, hence the + 1: a last tab at x 108 and 100
            // wide has right() 207, and the track ends at 212, the tab's edge at 208 plus the
            // padding of 4.
            track.setRight(last.right() + tabRowPadding + 1);
        }
        // The radius grows by the padding, 10 + 4 = 14, so the track's corners run parallel to
        // those of the tabs.
        RoundedBox::paint(p, track, tabSegmentRadius + tabRowPadding,
                          WidgetTheme::withAlpha(theme.text, theme.dark ? 0.08 : 0.05));
    }
};

} // namespace

IconTabBar::IconTabBar(QWidget* parent)
    : QScrollArea(parent)
    , m_row(new TabTrack)
    , m_layout(new QHBoxLayout(m_row))
    , m_group(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("iconTabBar"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row fills the viewport when there is room and stops shrinking at the width its
    // fixed-size tabs need; from there on it scrolls.
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    m_layout->setContentsMargins(tabRowPadding, tabRowPadding, tabRowPadding, tabRowPadding);
    m_layout->setSpacing(2);
    // The stretch goes in first and stays last, because addTab inserts in front of it. It keeps
    // the tabs to the left, and TabTrack counts on it when it looks for the last tab.
    m_layout->addStretch();
    setWidget(m_row);
    setFixedHeight(tabButtonHeight + 2 * tabRowPadding);
    m_group->setExclusive(true);
    // idClicked comes from clicks and not from setChecked, so the setChecked in setCurrentIndex
    // does not lead back here.
    connect(m_group, &QButtonGroup::idClicked, this, &IconTabBar::setCurrentIndex);
}

int IconTabBar::addTab(const QString& icon, const QString& label, const QString& objectName) {
    auto* tab = new IconTab(icon, label, m_row);
    tab->setObjectName(objectName);
    tab->installEventFilter(this);
    // Taken before the button joins the group, so the first tab gets 0 and ids stay equal to
    // positions as long as tabs are only appended.
    const int index = count();
    m_group->addButton(tab, index);
    m_layout->insertWidget(index, tab);
    // The first tab becomes current without currentChanged; a listener has to read currentIndex()
    // for its starting state.
    if (m_current < 0) {
        m_current = index;
        tab->setChecked(true);
    }
    return index;
}

int IconTabBar::count() const {
    return int(m_group->buttons().size());
}

QAbstractButton* IconTabBar::tab(int index) const {
    return m_group->button(index);
}

// An index without a tab is ignored. The button is checked and scrolled into view even if it is
// already current, but the signal goes out only on a change, after m_current is updated, so
// listeners read the new index.
void IconTabBar::setCurrentIndex(int index) {
    QAbstractButton* button = tab(index);
    if (!button)
        return;
    button->setChecked(true);
    ensureWidgetVisible(button, 8, 0);
    if (index == m_current)
        return;
    m_current = index;
    Q_EMIT currentChanged(index);
}

void IconTabBar::bindStack(QStackedWidget* stack) {
    // Brings the stack level first, since the selection made by addTab sent no signal. Pages must
    // be in the order of the tabs.
    stack->setCurrentIndex(m_current);
    connect(this, &IconTabBar::currentChanged, stack, &QStackedWidget::setCurrentIndex);
}

QSize IconTabBar::sizeHint() const {
    return {m_row->sizeHint().width(), height()};
}

// A minimum width of zero lets the page get narrower than the tabs, which is when the row scrolls.
QSize IconTabBar::minimumSizeHint() const {
    return {0, height()};
}

void IconTabBar::wheelEvent(QWheelEvent* event) {
    // A vertical wheel moves the row sideways: there is nothing to scroll up or down.
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    // A usual wheel notch of 120 moves the row 60 pixels, towards the left when the wheel turns
    // up. The scroll bar keeps the value within its range.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
    event->accept();
}

bool IconTabBar::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && event->type() == QEvent::FocusIn)
        ensureWidgetVisible(button, 8, 0);
    if (button && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // Counts from the focused tab, not from m_current. There is no wrapping: Left on tab 0
            // looks for -1, finds no button and moves nothing.
            const int next = m_group->id(button) + (key == Qt::Key_Right ? 1 : -1);
            if (QAbstractButton* target = tab(next)) {
                target->setFocus(Qt::TabFocusReason);
                setCurrentIndex(next);
            }
            // The key is consumed at the ends of the row too, which keeps QAbstractButton's own
            // arrow handling from moving the focus.
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace kiv
