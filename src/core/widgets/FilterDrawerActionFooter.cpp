/*
 * Stacks two full-width buttons and passes their presses on as signals, keeping no filter state of
 * its own.
 */
#include "core/widgets/FilterDrawerActionFooter.h"

#include "core/widgets/AppButton.h"

#include <QVBoxLayout>

namespace kiv {

FilterDrawerActionFooter::FilterDrawerActionFooter(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("filterDrawerActionFooter"));
    // The handlers capture this; both buttons are children of the footer, so they do not outlive
    // it.
    m_apply = new AppButton(
        QStringLiteral("Apply Filters"), [this] { Q_EMIT applyClicked(); },
        AppButtonVariant::Primary, AppButtonSize::Normal, this);
    m_apply->setObjectName(QStringLiteral("applyFiltersButton"));
    m_apply->setButtonWidth(AppButton::fullWidth);
    m_clear = new AppButton(
        QStringLiteral("Clear All"), [this] { Q_EMIT clearAllClicked(); }, AppButtonVariant::Text,
        AppButtonSize::Normal, this);
    m_clear->setObjectName(QStringLiteral("clearAllFiltersButton"));
    m_clear->setButtonWidth(AppButton::fullWidth);

    auto* column = new QVBoxLayout(this);
    // No margins of its own, so the buttons reach the footer's edges.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_apply);
    column->addWidget(m_clear);
}

} // namespace kiv
