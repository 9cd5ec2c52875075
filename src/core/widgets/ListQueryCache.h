#pragma once

#include <QList>

namespace kiv {

// The rows a page's query leaves, computed once per (rows, query). Query is a comparable
// value (search, filters, sort) with `QList<Shown> apply(const QList<Row>&) const`; Shown
// differs from Row where the page shows rows made from the loaded ones (a tree's lines).
//
//   ListQueryCache<Brand, BrandListQuery> m_matching;
//   const QList<Brand>& shown = m_matching.matching(state.brands, m_query);
template <typename Row, typename Query, typename Shown = Row> class ListQueryCache {
public:
    const QList<Shown>& matching(const QList<Row>& rows, const Query& query) {
        // The copy held shares the rows' buffer, which therefore cannot change in place: the
        // same buffer means the same rows.
        if (!m_valid || rows.constData() != m_rows.constData() || rows.size() != m_rows.size() ||
            !(query == m_query)) {
            m_rows = rows;
            m_query = query;
            m_result = query.apply(rows);
            m_valid = true;
        }
        return m_result;
    }
    void invalidate() { m_valid = false; }

private:
    QList<Row> m_rows;
    Query m_query{};
    QList<Shown> m_result;
    bool m_valid = false;
};

} // namespace kiv
