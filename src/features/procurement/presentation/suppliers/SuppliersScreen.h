#pragma once

#include "core/state/Providers.h"
#include "features/procurement/presentation/suppliers/SupplierColumns.h"
#include "features/procurement/presentation/suppliers/SupplierListQuery.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace kiv {

class ListPageFrame;
class PagedListState;
class SelectionStatusIndicator;
template <typename T> class StickyResizableTable;

// The company's suppliers searched and paged in the client, ticked across pages, opened in
// the supplier editor, and blocked, reactivated or archived from a row's menu.
class SuppliersScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultRowsPerPage = 25;

    explicit SuppliersScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    const QString& query() const { return m_query; }
    int matchingCount() const { return int(m_matching.size()); }
    PagedListState* list() const { return m_list; }
    StickyResizableTable<SupplierRow>* table() const { return m_table; }

    // For setting a test or a benchmark up.
    void setSearchText(const QString& text);
    void runAction(const Supplier& supplier, SupplierAction action);

private:
    void render();
    void setQuery(const QString& text);
    QCoro::Task<> changeStatus(Supplier supplier, QString status);
    void sessionChanged();
    // Writes wait from a store switch until the suppliers loaded after it arrived.
    bool writesAllowed() const { return !m_awaitingStoreReload; }

    state::ProviderContainer& m_container;
    QString m_query;
    // The search texts belong to m_textsOf; the matches to them and m_matchingQuery.
    QList<Supplier> m_textsOf;
    QStringList m_texts;
    QList<int> m_matching;
    QStringList m_matchingTexts;
    QString m_matchingQuery;
    bool m_matchingValid = false;
    QSet<QString> m_busy;
    std::optional<QString> m_shownLoadError;
    std::optional<QString> m_storeId;
    bool m_awaitingStoreReload = false;

    ListPageFrame* m_frame = nullptr;
    QLineEdit* m_search = nullptr;
    SelectionStatusIndicator* m_selection = nullptr;
    StickyResizableTable<SupplierRow>* m_table = nullptr;
    PagedListState* m_list = nullptr;
};

} // namespace kiv
