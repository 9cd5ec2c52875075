/*
 * Builds a page as a column: the title, a detail line hidden until it has text, and a body layout
 * for subclasses to fill.
 */
#include "core/widgets/PlaceholderPage.h"

#include "core/theme/AppTheme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

PlaceholderPage::PlaceholderPage(state::ProviderContainer& container, const QString& className,
                                 const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_title(title) {
    setObjectName(className);

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    // Without this, QLabel guesses the format, and a title holding tags could show as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    setTextRole(titleLabel, TextRole::HeadlineSmall);

    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("pageDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->hide();

    m_body = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(m_detail);
    // The body's factor of 1 claims spare height before the trailing spacer, whose factor is 0.
    layout->addLayout(m_body, 1);
    layout->addStretch();
}

void PlaceholderPage::setDetail(const QString& text) {
    m_detail->setText(text);
    m_detail->setVisible(!text.isEmpty());
}

} // namespace kiv
