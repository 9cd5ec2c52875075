/*
 * Lays out a list page as a column of header, notices, toolbar, card and optional pager, and
 * switches the card between its states. The constructor makes the card and its loading view; the
 * setters then add the failure, empty and row views to the card's stack. show() records the state
 * asked for, viewWidget() maps it to one of those widgets, and the pager follows. A frame given a
 * load error strip reports loading and errors above the card instead, and the card stays blank
 * meanwhile.
 */
#include "core/widgets/ListPageFrame.h"

#include "core/widgets/AppButton.h"
#include "core/widgets/ListCard.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

ListPageNames ListPageNames::withPrefix(const QString& prefix) {
    // The values are matched by position, so their order has to follow the members of
    // ListPageNames. The prefix "brand" gives "brandCard", "brandLoading" and so on.
    return {prefix + QStringLiteral("Card"), prefix + QStringLiteral("Loading"),
            prefix + QStringLiteral("LoadError"), prefix + QStringLiteral("RetryButton"),
            prefix + QStringLiteral("Pager")};
}

ListPageFrame::ListPageFrame(const ListPageNames& names, const QString& title,
                             QWidget* headerAction, QWidget* parent, ListPagePager pager)
    : QWidget(parent)
    , m_names(names) {
    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // A frame embedded in another page (no title, no action) leaves the header to that page.
    if (!title.isEmpty() || headerAction)
        m_subtitle = addPageHeader(column, this, title, QString(), headerAction);
    m_notices = new QVBoxLayout;
    m_notices->setSpacing(8);
    column->addLayout(m_notices);

    m_toolbar = new QHBoxLayout;
    m_toolbar->setSpacing(12);
    column->addLayout(m_toolbar);

    m_views = addListCard(column, this, names.card);
    // addListCard returns only the stack; its parent is the card itself, which setLoadErrorStrip
    // needs to find its place in the column.
    m_card = m_views->parentWidget();
    m_loading = addListLoadingView(m_views, names.loading);

    if (pager == ListPagePager::None)
        return;
    m_pager = new TablePagination(this);
    m_pager->setObjectName(names.pager);
    column->addWidget(m_pager);
}

// Besides adding the two widgets, this changes what viewWidget() picks: from here on Loading gives
// the blank view, and LoadFailed does too unless a failure view was set.
void ListPageFrame::setLoadErrorStrip(const QString& title, std::function<void()> retry) {
    const int cardIndex = m_column->indexOf(m_card);
    m_loadingBar = new QProgressBar(this);
    m_loadingBar->setObjectName(m_names.loading);
    m_loadingBar->setRange(0, 0);
    m_loadingBar->setTextVisible(false);
    m_loadingBar->setFixedHeight(3);
    m_loadingBar->hide();
    m_column->insertWidget(cardIndex, m_loadingBar);
    m_errorStrip = new LoadErrorStrip(
        title, [retry = std::move(retry)] { invokeWidgetCallback(retry); }, this);
    m_errorStrip->hide();
    // cardIndex was read before the bar went in. With the card at 2, the bar takes 2 and moves the
    // card to 3, then the strip takes 3 and moves it to 4, which gives bar, strip, card.
    m_column->insertWidget(cardIndex + 1, m_errorStrip);
}

void ListPageFrame::showLoadStatus(bool loading, const std::optional<QString>& error) {
    // Without setLoadErrorStrip there is neither bar nor strip, and the call does nothing.
    if (!m_errorStrip)
        return;
    showLoadNotices(m_loadingBar, m_errorStrip, loading, error);
}

// Fills the same slot as setLoadFailureCard, so the later call of the two decides what LoadFailed
// shows. The page is only added to the stack here; show() brings it up.
void ListPageFrame::setLoadFailed(const QString& message, std::function<void()> retry) {
    m_loadFailed = new QWidget(m_views);
    m_loadFailed->setObjectName(m_names.loadFailed);
    auto* layout = new QVBoxLayout(m_loadFailed);
    layout->addStretch(1);
    auto* text = new WrappedLabel(message, m_loadFailed);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* button = new AppButton(
        QStringLiteral("Retry"), [retry = std::move(retry)] { invokeWidgetCallback(retry); },
        AppButtonVariant::Outline, AppButtonSize::Normal, m_loadFailed);
    button->setObjectName(m_names.retry);
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch(1);
    m_views->addWidget(m_loadFailed);
}

// The returned card belongs to the frame's failure page; callers may change it but must not delete
// it. Unlike setLoadFailed, the content sits at the top, with the stretch only below it.
LoadFailureCard* ListPageFrame::setLoadFailureCard(const QString& title,
                                                   std::function<void()> retry) {
    m_loadFailed = new QWidget(m_views);
    m_loadFailed->setObjectName(m_names.loadFailed);
    auto* layout = new QVBoxLayout(m_loadFailed);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* card = new LoadFailureCard(
        QString(), title, [retry = std::move(retry)] { invokeWidgetCallback(retry); },
        m_loadFailed);
    card->retryButton()->setObjectName(m_names.retry);
    card->messageLabel()->setObjectName(m_names.loadFailed + QStringLiteral("Message"));
    layout->addWidget(card);
    layout->addStretch(1);
    m_views->addWidget(m_loadFailed);
    return card;
}

void ListPageFrame::setEmptyView(QWidget* empty) {
    m_empty = empty;
    m_views->addWidget(empty);
}

void ListPageFrame::setBody(QWidget* rows) {
    m_rows = rows;
    m_views->addWidget(rows);
}

// The widget joins the stack without becoming the Rows view; showBody() makes it that later.
void ListPageFrame::addAlternateBody(QWidget* rows) {
    m_views->addWidget(rows);
}

// rows must already be in the stack, through setBody or addAlternateBody. During any other state
// the choice is only remembered, so switching from table to grid while loading keeps the loading
// view up until show(Rows).
void ListPageFrame::showBody(QWidget* rows) {
    m_rows = rows;
    if (m_shown == ListPageView::Rows)
        m_views->setCurrentWidget(rows);
}

QWidget* ListPageFrame::viewWidget(ListPageView view) const {
    switch (view) {
    case ListPageView::Loading:
        // With the strip the bar above the card says it loads; the card shows no rows yet.
        return m_errorStrip ? blankView() : m_loading;
    case ListPageView::LoadFailed:
        // The strip says why nothing is shown; the empty state's words would claim no rows.
        return m_loadFailed ? m_loadFailed : m_errorStrip ? blankView() : m_empty;
    case ListPageView::Empty:
        return m_empty;
    case ListPageView::Rows:
        return m_rows;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return m_rows;
}

// Made on first use, as only frames with a strip need it, and then reused. It has to join the
// stack here because show() can switch only to pages the stack holds.
QWidget* ListPageFrame::blankView() const {
    if (!m_blank) {
        m_blank = new QWidget(m_views);
        m_blank->setObjectName(m_names.card + QStringLiteral("Blank"));
        m_views->addWidget(m_blank);
    }
    return m_blank;
}

void ListPageFrame::show(ListPageView view) {
    m_shown = view;
    // A state whose widget was never set leaves the previous view up, though m_shown and the pager
    // still change. Setting that widget later does not switch to it; show() has to be called
    // again.
    if (QWidget* widget = viewWidget(view))
        m_views->setCurrentWidget(widget);
    if (m_pager)
        m_pager->setVisible(view == ListPageView::Rows);
}

} // namespace kiv
