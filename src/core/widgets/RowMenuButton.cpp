#include "core/widgets/RowMenuButton.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/RowMenuKey.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
// its own, keeps a table's rows cheap to make: every page change makes a button per row. For
// the same reason it makes its menu, with the entries' icons and connections, only when it is
// first pressed: few rows' menus are ever opened, and a menu made with its row would be styled
// with it.
class RowMenuToolButton : public QToolButton {
public:
    RowMenuToolButton(QList<detail::RowMenuItem> items, std::function<void(int)> onChoose,
                      QWidget* parent)
        : QToolButton(parent)
        , m_items(std::move(items))
        , m_onChoose(std::move(onChoose)) {
        // A tool button shows its menu on the press itself, before this: without a menu yet,
        // it is made and shown here instead.
        connect(this, &QAbstractButton::pressed, this, [this] {
            if (!menu()) {
                madeMenu();
                showMenu();
            }
        });
    }

    const QList<detail::RowMenuItem>& items() const { return m_items; }
    void setOnChoose(std::function<void(int)> onChoose) { m_onChoose = std::move(onChoose); }

    void choose(int action) {
        // Copied first: the callback may give this button another row.
        const std::function<void(int)> onChoose = m_onChoose;
        invokeWidgetCallback(onChoose, action);
    }

    QMenu* madeMenu() {
        if (menu())
            return menu();
        auto* made = new QMenu(this);
        made->setObjectName(objectName() + QStringLiteral("Menu"));
        const WidgetTheme theme = WidgetTheme::of(this);
        for (const detail::RowMenuItem& entry : std::as_const(m_items)) {
            if (entry.separated)
                made->addSeparator();
            const QColor color = entry.danger ? rowMenuDangerRed : theme.text;
            QAction* action =
                made->addAction(AppIcon::twoTone(AppIcon::named(entry.iconName), {18, 18}, color,
                                                 theme.mutedText, devicePixelRatioF()),
                                entry.title);
            action->setData(entry.key);
            action->setObjectName(entry.key);
            action->setEnabled(entry.enabled);
            connect(action, &QAction::triggered, this,
                    [this, chosen = entry.action] { choose(chosen); });
        }
        setMenu(made);
        return made;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.features &= ~QStyleOptionToolButton::HasMenu;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    QList<detail::RowMenuItem> m_items;
    std::function<void(int)> m_onChoose;
};

// What assistive tools are told of a row's menu button: a menu button, with a pop-up, from its
// first showing. Qt's own answer calls a tool button without a menu a plain button, and this
// one makes its menu only when first pressed.
class RowMenuButtonAccessible : public QAccessibleWidget {
public:
    explicit RowMenuButtonAccessible(RowMenuToolButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (button()->isEnabled()) {
            button()->madeMenu();
            button()->showMenu();
        }
    }

private:
    RowMenuToolButton* button() const { return static_cast<RowMenuToolButton*>(widget()); }
};

QAccessibleInterface* rowMenuButtonAccessible(const QString&, QObject* object) {
    if (auto* button = dynamic_cast<RowMenuToolButton*>(object))
        return new RowMenuButtonAccessible(button);
    return nullptr;
}

} // namespace

namespace detail {

QToolButton* makeRowMenuButton(const QString& objectName, const QString& tooltip,
                               const QList<RowMenuItem>& items, std::function<void(int)> onChoose,
                               QWidget* parent) {
    static const bool describedToAssistiveTools = [] {
        QAccessible::installFactory(rowMenuButtonAccessible);
        return true;
    }();
    Q_UNUSED(describedToAssistiveTools)
    auto* button = new RowMenuToolButton(items, std::move(onChoose), parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIcon(themedIcon(QStringLiteral("more-vert"), {20, 20}, parent));
    button->setIconSize({20, 20});
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFocusPolicy(Qt::StrongFocus);
    // The Menu key and Enter open the menu before it is made.
    markAsRowMenuButton(button);
    return button;
}

bool updateRowMenuButton(QWidget* widget, const QString& objectName, const QString& tooltip,
                         const QList<RowMenuItem>& items, std::function<void(int)> onChoose) {
    auto* button = dynamic_cast<RowMenuToolButton*>(widget);
    // An open or pressed menu stays with the row it was opened for.
    if (!button || button->isDown() || (button->menu() && button->menu()->isVisible()))
        return false;
    if (button->objectName() != objectName || button->toolTip() != tooltip ||
        button->items() != items)
        return false;
    button->setOnChoose(std::move(onChoose));
    return true;
}

} // namespace detail

QMenu* rowMenu(QToolButton* button) {
    if (auto* rowButton = dynamic_cast<RowMenuToolButton*>(button))
        return rowButton->madeMenu();
    return button ? button->menu() : nullptr;
}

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
