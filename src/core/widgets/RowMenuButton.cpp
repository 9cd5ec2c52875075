#include "core/widgets/RowMenuButton.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace kiv {

namespace {

const QColor rowMenuDangerRed(0xEF, 0x44, 0x44);

// A bare icon button marks the keyboard focus with the shared ring: a border colour alone
// vanishes on a filled chip or card.
class RingedToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        if (!hasFocus())
            return;
        const QColor wanted = property(focusRingColorProperty).value<QColor>();
        QPainter p(this);
        FocusRing::paint(p, QRectF(rect()), 8,
                         wanted.isValid() ? wanted : WidgetTheme::of(this).primary);
    }
};

// A row's menu button: the three dots are its whole look, without the menu arrow a tool button
// with a menu draws beside them. Painting that away here, instead of through a style sheet of
// its own, keeps a table's rows cheap to make: every page change makes a button per row.
class RowMenuToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    QList<detail::RowMenuItem> items;
    std::function<void(int)> onChoose;

    void choose(int action) {
        // Copied first: the choice may make this button another row's, with another callback.
        const std::function<void(int)> chosen = onChoose;
        invokeWidgetCallback(chosen, action);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.features &= ~QStyleOptionToolButton::HasMenu;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

void addRowMenuActions(RowMenuToolButton* button, QMenu* menu, const WidgetTheme& theme) {
    for (const detail::RowMenuItem& entry : std::as_const(button->items)) {
        const QColor color = entry.danger ? rowMenuDangerRed : theme.text;
        QAction* action =
            menu->addAction(AppIcon::twoTone(AppIcon::named(entry.iconName), {18, 18}, color,
                                             theme.mutedText, button->devicePixelRatioF()),
                            entry.title);
        action->setData(entry.key);
        action->setObjectName(entry.key);
        action->setEnabled(entry.enabled);
        QObject::connect(action, &QAction::triggered, button,
                         [button, chosen = entry.action] { button->choose(chosen); });
    }
}

} // namespace

namespace detail {

QToolButton* makeRowMenuButton(const QString& objectName, const QString& tooltip,
                               const QList<RowMenuItem>& items, std::function<void(int)> onChoose,
                               QWidget* parent) {
    auto* button = new RowMenuToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIcon(themedIcon(QStringLiteral("more-vert"), {20, 20}, parent));
    button->setIconSize({20, 20});
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFocusPolicy(Qt::StrongFocus);
    auto* menu = new QMenu(button);
    menu->setObjectName(objectName + QStringLiteral("Menu"));
    button->items = items;
    button->onChoose = std::move(onChoose);
    addRowMenuActions(button, menu, WidgetTheme::of(parent));
    button->setMenu(menu);
    clickOnEnter(button);
    return button;
}

bool reuseRowMenuButton(QWidget* made, const QString& objectName, const QString& tooltip,
                        const QList<RowMenuItem>& items, std::function<void(int)> onChoose) {
    auto* button = dynamic_cast<RowMenuToolButton*>(made);
    // An open menu stays with the row it was opened for.
    if (!button || !button->menu() || button->menu()->isVisible() ||
        button->objectName() != objectName || button->toolTip() != tooltip)
        return false;
    button->onChoose = std::move(onChoose);
    if (button->items == items)
        return true;
    button->items = items;
    QMenu* menu = button->menu();
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        // Later: the entry may be the one being chosen.
        action->deleteLater();
    }
    addRowMenuActions(button, menu, WidgetTheme::of(button->parentWidget()));
    return true;
}

} // namespace detail

QToolButton* iconToolButton(const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new RingedToolButton(parent);
    button->setIcon(themedIcon(icon, {18, 18}, parent));
    button->setIconSize({18, 18});
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace kiv
