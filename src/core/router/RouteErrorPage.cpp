/*
 * Turns a Resolution into two centred labels, a title for the kind of failure and a detail line
 * with the location or the whole redirect chain. It all happens in the constructor, so a later
 * navigation needs a new page.
 */
#include "core/router/RouteErrorPage.h"

#include "core/shell/WindowButtons.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/WindowControlChannel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

RouteErrorPage::RouteErrorPage(const Resolution& resolution, state::ProviderContainer* container,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("RouteErrorPage"));
    // Other outcomes read as "Page not found", including a matched route without a builder, which
    // Router::buildWidget also sends here.
    const bool tooManyRedirects = resolution.outcome == Resolution::Outcome::TooManyRedirects;

    auto* title =
        new QLabel(tooManyRedirects ? tr("Too many redirects") : tr("Page not found"), this);
    title->setObjectName(QStringLiteral("routeErrorTitle"));
    setTextRole(title, TextRole::HeadlineSmall);

    // Locations come from outside (links, typing); never render them as rich text.
    auto* detail = new QLabel(tooManyRedirects ? resolution.chain.join(QStringLiteral(" => "))
                                               : resolution.state.location,
                              this);
    detail->setObjectName(QStringLiteral("routeErrorDetail"));
    detail->setTextFormat(Qt::PlainText);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    if (container) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("routeErrorTitleBar"));
        bar->setFixedHeight(48);
        new WindowDragArea(*container, bar);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 0, 16, 0);
        row->addStretch(1);
        row->addWidget(new WindowButtons(*container, bar));
        // Without the layout's own margins the bar reaches the page's edges; its row insets the
        // buttons by 16 instead.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
    }
    // This stretch and the one after the labels share the height left, which centres the labels
    // vertically below the bar.
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(detail, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace kiv
