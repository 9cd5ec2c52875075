#pragma once

#include "core/widgets/ListPageView.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;

namespace kiv {

class LoadErrorStrip;
class LoadFailureCard;
class TablePagination;

// The object names of a list page's frame, by the page's own prefix ("brands" gives
// "brandsCard", "brandsLoading", "brandsLoadError", "brandsRetryButton", "brandsPager").
struct ListPageNames {
    QString card;
    QString loading;
    QString loadFailed;
    QString retry;
    QString pager;
    static ListPageNames withPrefix(const QString& prefix);
};

// Whether the frame has a pager under the card; a list that shows every row has none.
enum class ListPagePager { Shown, None };

// The chrome and the states of a list page: the header (title, subtitle, action), a toolbar
// row, a card holding the loading, load-failed, empty and rows views, and the pager under it.
// The page fills the slots and, at every render, calls show(listPageViewFor(...)).
//
//   m_frame = new ListPageFrame(ListPageNames::withPrefix("brands"), "Brands Directory",
//                               addButton(...), this);
//   m_frame->toolbar()->addWidget(m_search, 1);
//   m_frame->setLoadFailed("Unable to load brands from KIV.", [this] { reload(); });
//   m_frame->setEmptyView(emptyStateWithAction(...));
//   m_frame->setBody(m_table);
//   m_list->bindPager(m_frame->pager(), ...);
class ListPageFrame : public QWidget {
    Q_OBJECT
public:
    ListPageFrame(const ListPageNames& names, const QString& title, QWidget* headerAction,
                  QWidget* parent = nullptr, ListPagePager pager = ListPagePager::Shown);

    // Null for a frame without a header (no title and no action).
    QLabel* subtitle() const { return m_subtitle; }
    // Between the header and the toolbar: the page's notices (a loading line, an error strip).
    QVBoxLayout* notices() const { return m_notices; }
    QHBoxLayout* toolbar() const { return m_toolbar; }
    // Null with ListPagePager::None.
    TablePagination* pager() const { return m_pager; }
    QStackedWidget* views() const { return m_views; }

    // The message over an outlined "Retry" button that calls retry.
    void setLoadFailed(const QString& message, std::function<void()> retry);
    // The load-failed view as the kit's failure card: the page's title as headline, the
    // failure's text (set at every render on the card) below it, and "Retry".
    LoadFailureCard* setLoadFailureCard(const QString& title, std::function<void()> retry);
    // Instead of the load-failed view: a thin loading bar and an error strip with "Retry"
    // above the card, which keeps showing the rows loaded before (no empty words while nothing
    // has loaded, since then whether there are rows is unknown). The
    // bar takes names.loading; set both through showLoadStatus at every render.
    void setLoadErrorStrip(const QString& title, std::function<void()> retry);
    void showLoadStatus(bool loading, const std::optional<QString>& error);
    LoadErrorStrip* errorStrip() const { return m_errorStrip; }
    void setEmptyView(QWidget* empty);
    void setBody(QWidget* rows);
    // Another view of the same rows (a card grid beside the table). show(Rows) shows the body
    // chosen last by showBody, at first the one given to setBody.
    void addAlternateBody(QWidget* rows);
    void showBody(QWidget* rows);

    // Switches the card; the pager shows with rows only.
    void show(ListPageView view);
    ListPageView shown() const { return m_shown; }
    QWidget* viewWidget(ListPageView view) const;
    QWidget* blankView() const;

private:
    ListPageNames m_names;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_card = nullptr;
    QProgressBar* m_loadingBar = nullptr;
    LoadErrorStrip* m_errorStrip = nullptr;
    QLabel* m_subtitle = nullptr;
    QVBoxLayout* m_notices = nullptr;
    QHBoxLayout* m_toolbar = nullptr;
    QStackedWidget* m_views = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_loadFailed = nullptr;
    QWidget* m_empty = nullptr;
    mutable QWidget* m_blank = nullptr; // made when first shown
    QWidget* m_rows = nullptr;
    TablePagination* m_pager = nullptr;
    ListPageView m_shown = ListPageView::Loading;
};

} // namespace kiv
