#pragma once

#include "core/widgets/ListQueryCache.h"
#include "core/widgets/PagedListState.h"
#include "features/catalog/domain/Brand.h"
#include "features/catalog/presentation/brands/BrandListQuery.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class CardDialog;
class SelectionStatusIndicator;
class ListPageFrame;
template <typename T> class StickyResizableTable;

// The brands directory: the company's brands searched, sorted and paged in the client, with
// product counts, create, edit and archive. It watches the brand and catalog states and
// changes brands only through the brand notifier.
// What a brand row's menu offers.
enum class BrandAction { Edit, Delete };

class BrandsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultRowsPerPage = 25;

    explicit BrandsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    const QString& query() const { return m_query; }
    int pageIndex() const { return m_list->pageIndex(); }
    int rowsPerPage() const { return m_list->rowsPerPage(); }
    const QSet<QString>& selectedIds() const { return m_list->selectedIds(); }
    // The brands of the current page, as shown.
    const QList<Brand>& pageRows() const { return m_pageRows; }
    int matchingCount() const { return m_matchingCount; }

    void setQuery(const QString& query);
    void setPage(int pageIndex) { m_list->setPage(pageIndex); }
    void setRowsPerPage(int rows) { m_list->setRowsPerPage(rows); }
    void setBrandSelected(const QString& id, bool selected) {
        m_list->setRowSelected(id, selected);
    }
    void setPageSelected(bool selected) { m_list->setPageSelected(selected); }

    void runAction(const Brand& brand, BrandAction action);
    void showAddBrandDialog();

private:
    void render();
    void showBrandDialog(const std::optional<Brand>& brand);
    void confirmDelete(const Brand& brand);
    void saveBrand(QPointer<CardDialog> dialog, QPointer<AppButton> save, Brand brand, bool isNew);
    void archiveBrand(QPointer<CardDialog> dialog, QPointer<AppButton> confirm, const Brand& brand);

    state::ProviderContainer& m_container;
    QString m_query;
    PagedListState* m_list = nullptr;
    QList<Brand> m_pageRows;
    int m_matchingCount = 0;

    QLabel* m_summary = nullptr;
    QLineEdit* m_search = nullptr;
    SelectionStatusIndicator* m_selection = nullptr;
    ListPageFrame* m_frame = nullptr;
    ListQueryCache<Brand, BrandListQuery> m_matching;
    StickyResizableTable<Brand>* m_table = nullptr;
};

} // namespace kiv
