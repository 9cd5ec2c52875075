/*
 * Builds a page's heading row and the button that usually goes in it. The title and subtitle share
 * a nested column whose stretch of 1 takes the spare width, which pushes the action to the right
 * edge. The row is appended to the caller's column, so the order of calls decides where it
 * appears.
 */
#include "core/widgets/PageHeader.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

QLabel* addPageHeader(QVBoxLayout* column, QWidget* page, const QString& title,
                      const QString& subtitle, QWidget* action) {
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* titleLabel = new QLabel(title, page);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    setTextRole(titleLabel, TextRole::HeadlineSmall);
    auto* subtitleLabel = new WrappedLabel(subtitle, page);
    subtitleLabel->setTextFormat(Qt::PlainText);
    setTextRole(subtitleLabel, TextRole::BodyMedium);
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    header->addLayout(titles, 1);
    // A null action leaves the titles the full width.
    if (action)
        header->addWidget(action, 0, Qt::AlignTop);
    // The column takes ownership of the row and, through it, of the nested titles layout.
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

} // namespace kiv
