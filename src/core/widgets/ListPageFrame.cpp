#include "core/widgets/ListPageFrame.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/ListCard.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetCallback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

ListPageNames ListPageNames::withPrefix(const QString& prefix) {
    return {prefix + QStringLiteral("Card"), prefix + QStringLiteral("Loading"),
            prefix + QStringLiteral("LoadError"), prefix + QStringLiteral("RetryButton"),
            prefix + QStringLiteral("Pager")};
}

ListPageFrame::ListPageFrame(const ListPageNames& names, const QString& title,
                             QWidget* headerAction, QWidget* parent)
    : QWidget(parent)
    , m_names(names) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    m_subtitle = addPageHeader(column, this, title, QString(), headerAction);

    m_toolbar = new QHBoxLayout;
    m_toolbar->setSpacing(12);
    column->addLayout(m_toolbar);

    m_views = addListCard(column, this, names.card);
    m_loading = addListLoadingView(m_views, names.loading);

    m_pager = new TablePagination(this);
    m_pager->setObjectName(names.pager);
    column->addWidget(m_pager);
}

void ListPageFrame::setLoadFailed(const QString& message, std::function<void()> retry) {
    m_loadFailed = new QWidget(m_views);
    m_loadFailed->setObjectName(m_names.loadFailed);
    auto* layout = new QVBoxLayout(m_loadFailed);
    layout->addStretch(1);
    auto* text = new QLabel(message, m_loadFailed);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* button = new AppButton(
        QStringLiteral("Retry"), [retry = std::move(retry)] { invokeWidgetCallback(retry); },
        AppButtonVariant::Outline, AppButtonSize::Normal, m_loadFailed);
    button->setObjectName(m_names.retry);
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch(1);
    m_views->addWidget(m_loadFailed);
}

void ListPageFrame::setEmptyView(QWidget* empty) {
    m_empty = empty;
    m_views->addWidget(empty);
}

void ListPageFrame::setBody(QWidget* rows) {
    m_rows = rows;
    m_views->addWidget(rows);
}

QWidget* ListPageFrame::viewWidget(ListPageView view) const {
    switch (view) {
    case ListPageView::Loading:
        return m_loading;
    case ListPageView::LoadFailed:
        return m_loadFailed ? m_loadFailed : m_empty;
    case ListPageView::Empty:
        return m_empty;
    case ListPageView::Rows:
        return m_rows;
    }
    return m_rows;
}

void ListPageFrame::show(ListPageView view) {
    m_shown = view;
    if (QWidget* widget = viewWidget(view))
        m_views->setCurrentWidget(widget);
    m_pager->setVisible(view == ListPageView::Rows);
}

} // namespace kiv
