#include "core/widgets/AppComboBox.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QListView>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace kiv {

namespace {

// Room beside an entry's text inside the list: item and list padding and the frame.
constexpr int entryChrome = 2 * 10 + 2 * 4 + 2;

// Without a compositor (X11 may run without one) a translucent window shows black corners, so
// there the corners are cut away instead.
bool cutCorners() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

AppComboBox::AppComboBox(QWidget* parent)
    : QComboBox(parent) {}

void AppComboBox::setSizedByChoices(bool sized) {
    if (sized == m_sizedByChoices)
        return;
    m_sizedByChoices = sized;
    updateGeometry();
}

QSize AppComboBox::sizeHint() const {
    // With a minimum contents length Qt's minimum hint leaves the choices unmeasured.
    const QSize hint = m_sizedByChoices ? QComboBox::sizeHint() : QComboBox::minimumSizeHint();
    return {std::min(hint.width(), int(maxPopupWidth)), hint.height()};
}

QSize AppComboBox::minimumSizeHint() const {
    const QSize hint = QComboBox::minimumSizeHint();
    return {std::min(hint.width(), int(maxMinimumWidth)), hint.height()};
}

void AppComboBox::preparePopup() {
    if (m_popupPrepared)
        return;
    // Made when first opened, not with the box: a form of many boxes would make a list window
    // for each. Translucency is set here, before the native window exists.
    QWidget* popup = view()->parentWidget();
    if (!popup)
        return;
    m_popupPrepared = true;
    if (!cutCorners())
        popup->setAttribute(Qt::WA_TranslucentBackground);
    popup->installEventFilter(this);
}

QWidget* AppComboBox::popupWindow() const {
    QWidget* popup = view()->window();
    return popup != window() ? popup : nullptr;
}

void AppComboBox::showPopup() {
    preparePopup();
    QComboBox::showPopup();
    if (QWidget* popup = popupWindow()) {
        fitPopupWidth(popup);
        shapePopup(popup);
    }
}

void AppComboBox::fitPopupWidth(QWidget* popup) {
    const QFontMetrics fm(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, fm.horizontalAdvance(itemText(i)));
    int wanted = widest + entryChrome;
    if (count() > maxVisibleItems())
        wanted += view()->verticalScrollBar()->sizeHint().width();
    // A list of uniform rows gives every row the width of its last choice with the row's
    // padding: the list's inside (beside its frame and scroll bar) is at least that wide, so no
    // row reaches past its edge.
    if (const auto* list = qobject_cast<const QListView*>(view());
        list && list->uniformItemSizes() && count() > 0) {
        const int row = list->sizeHintForIndex(model()->index(count() - 1, modelColumn())).width();
        wanted = qMax(wanted, row + popup->width() - list->viewport()->width());
    }
    QRect geometry = popup->geometry();
    const QScreen* screen = this->screen();
    const int room =
        screen ? screen->availableGeometry().right() + 1 - geometry.left() : maxPopupWidth;
    const int width = qMax(geometry.width(), std::min({wanted, int(maxPopupWidth), room}));
    if (width != geometry.width()) {
        geometry.setWidth(width);
        popup->setGeometry(geometry);
    }
}

void AppComboBox::shapePopup(QWidget* popup) {
    if (!cutCorners())
        return;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(popup->rect()), popupRadius, popupRadius);
    popup->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

// Every choice is one line of the same height, so the list measures one of them, not each. Qt
// lays the list out again whenever the box is restyled, as it is when placed under a styled
// parent, and measuring hundreds of choices each time took milliseconds. The list is shaped as
// Qt puts it into its window, before anything lays it out: the window is watched from when it
// joins the box (Qt makes both once the box has choices), without making either early.
bool AppComboBox::event(QEvent* event) {
    if (!m_listShaped && event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
    return QComboBox::event(event);
}

bool AppComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (!m_listShaped && event->type() == QEvent::ChildAdded) {
        if (auto* list = qobject_cast<QListView*>(static_cast<QChildEvent*>(event)->child())) {
            list->setUniformItemSizes(true);
            m_listShaped = true;
        }
    }
    if (m_popupPrepared && event->type() == QEvent::Resize && watched == view()->parentWidget())
        shapePopup(static_cast<QWidget*>(watched));
    return QComboBox::eventFilter(watched, event);
}

} // namespace kiv
