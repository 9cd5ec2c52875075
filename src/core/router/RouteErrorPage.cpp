#include "core/router/RouteErrorPage.h"

#include "core/theme/AppTheme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

RouteErrorPage::RouteErrorPage(const Resolution& resolution, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("RouteErrorPage"));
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
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(detail, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace kiv
