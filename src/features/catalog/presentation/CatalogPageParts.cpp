#include "features/catalog/presentation/CatalogPageParts.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/TintedBadge.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

const QColor activeGreen(0x10, 0xB9, 0x81);
const QColor inactiveGrey(0x9E, 0x9E, 0x9E);
const QColor partsDangerRed(0xEF, 0x44, 0x44);

} // namespace

QStackedWidget* addListCard(QVBoxLayout* column, QWidget* parent, const QString& objectName) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    auto* views = new QStackedWidget(card);
    cardLayout->addWidget(views);
    column->addWidget(card, 1);
    return views;
}

QLabel* addPageHeader(QVBoxLayout* column, QWidget* page, const QString& title,
                      const QString& subtitle, QWidget* action) {
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* titleLabel = new QLabel(title, page);
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    setTextRole(titleLabel, TextRole::HeadlineSmall);
    auto* subtitleLabel = new QLabel(subtitle, page);
    subtitleLabel->setWordWrap(true);
    setTextRole(subtitleLabel, TextRole::BodyMedium);
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    header->addLayout(titles, 1);
    header->addWidget(action, 0, Qt::AlignTop);
    column->addLayout(header);
    return subtitleLabel;
}

AppButton* addButton(const QString& label, const QString& objectName,
                     std::function<void()> onPressed, QWidget* parent) {
    auto* button = new AppButton(label, std::move(onPressed), AppButtonVariant::Primary,
                                 AppButtonSize::Normal, parent);
    button->setObjectName(objectName);
    button->setIcon(AppIcon::named(QStringLiteral("add")));
    return button;
}

QWidget* emptyStateWithAction(const QString& objectName, const QString& iconName,
                              const QString& message, QWidget* action, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    auto* layout = new QVBoxLayout(panel);
    layout->addStretch(1);
    layout->addWidget(new EmptyStateView(iconName, message, panel));
    action->setParent(panel);
    layout->addWidget(action, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return panel;
}

bool activeFirstByName(bool leftActive, const QString& leftName, bool rightActive,
                       const QString& rightName) {
    if (leftActive != rightActive)
        return leftActive;
    return QString::compare(leftName, rightName, Qt::CaseSensitive) < 0;
}

TableCell activeStatusCell(bool active) {
    const QString text = active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
    return TableCell::painted(
        [text, active](QPainter& painter, const QRect& rect, const TableCellContext&) {
            TintedBadge badge{text, active ? activeGreen : inactiveGrey,
                              WidgetTheme::font(TextRole::BodyMedium, 800, 10)};
            badge.fillAlpha = 0.12;
            badge.radius = 4;
            const QSizeF size = badge.size();
            // Centred in the cell, as the column aligns it.
            const QRectF at(rect.center().x() - size.width() / 2, rect.top(), size.width(),
                            rect.height());
            badge.paint(painter, at);
        },
        text);
}

QToolButton* rowMenuButton(const QString& objectName, const QString& tooltip,
                           const QList<RowMenuEntry>& entries,
                           std::function<void(const QString&)> onChoose, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIcon(themedIcon(QStringLiteral("more-vert"), {20, 20}, parent));
    button->setIconSize({20, 20});
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(button);
    menu->setObjectName(objectName + QStringLiteral("Menu"));
    const WidgetTheme theme = WidgetTheme::of(parent);
    for (const RowMenuEntry& entry : entries) {
        const QColor color = entry.danger ? partsDangerRed : theme.text;
        QAction* action =
            menu->addAction(AppIcon::twoTone(AppIcon::named(entry.iconName), {18, 18}, color,
                                             theme.mutedText, button->devicePixelRatioF()),
                            entry.title);
        action->setData(entry.value);
        action->setEnabled(entry.enabled);
        QObject::connect(action, &QAction::triggered, button, [onChoose, value = entry.value] {
            invokeWidgetCallback(onChoose, value);
        });
    }
    button->setMenu(menu);
    return button;
}

QToolButton* iconToolButton(const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(themedIcon(icon, {18, 18}, parent));
    button->setIconSize({18, 18});
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QLabel* addFieldCaption(QVBoxLayout** column, const QString& label, QWidget* owner) {
    *column = new QVBoxLayout(owner);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(4);
    auto* caption = new QLabel(label, owner);
    caption->setFont(WidgetTheme::font(TextRole::BodyMedium, 600));
    (*column)->addWidget(caption);
    return caption;
}

FormTextField::FormTextField(const QString& label, const QString& objectName, const QString& text,
                             int lines, QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* column = nullptr;
    QLabel* caption = addFieldCaption(&column, label, this);
    if (lines > 1) {
        m_lines = new QPlainTextEdit(this);
        m_lines->setObjectName(objectName);
        m_lines->setPlainText(text);
        m_lines->setTabChangesFocus(true);
        m_lines->setAccessibleName(label);
        const int lineHeight = m_lines->fontMetrics().lineSpacing();
        m_lines->setFixedHeight(lineHeight * lines + 18);
        caption->setBuddy(m_lines);
        column->addWidget(m_lines);
    } else {
        m_line = new QLineEdit(text, this);
        m_line->setObjectName(objectName);
        m_line->setAccessibleName(label);
        m_line->setMinimumHeight(40);
        caption->setBuddy(m_line);
        column->addWidget(m_line);
    }
    m_error = new QLabel(this);
    m_error->setObjectName(objectName + QStringLiteral("Error"));
    m_error->setStyleSheet(QStringLiteral("color: #EF4444;"));
    m_error->hide();
    column->addWidget(m_error);
}

QString FormTextField::text() const {
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void FormTextField::setText(const QString& text) {
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
}

void FormTextField::setError(const QString& message) {
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

QString FormTextField::error() const {
    return m_error->text();
}

QWidget* FormTextField::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_lines);
}

bool requireTrimmed(FormTextField* field) {
    const bool ok = !field->text().trimmed().isEmpty();
    field->setError(ok ? QString() : QStringLiteral("Field required"));
    return ok;
}

} // namespace kiv
