#pragma once

#include <QList>

namespace kiv {

// The rows a page's query leaves, computed once per (rows, query). Query is a comparable
// value (search, filters, sort) with `QList<Row> apply(const QList<Row>&) const`.
//
//   ListQueryCache<Brand, BrandListQuery> m_matching;
//   const QList<Brand>& shown = m_matching.matching(state.brands, m_query);
template <typename Row, typename Query> class ListQueryCache {
public:
    const QList<Row>& matching(const QList<Row>& rows, const Query& query) {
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
    QList<Row> m_result;
    bool m_valid = false;
};

} // namespace kiv
