#pragma once

namespace kiv {

// What the body of a list page shows.
enum class ListPageView { Loading, LoadFailed, Empty, Rows };

// The one rule every list page follows: the spinner only while nothing was loaded yet, the
// error with "Retry" only when it leaves no row to show, the rows whenever some match, else
// the empty state.
//   loading: a load runs; failed: the last load failed; total: rows loaded; matching: rows
//   left by the page's search and filters.
ListPageView listPageViewFor(bool loading, bool failed, int total, int matching);

} // namespace kiv
