/*
 * Tests the cases in order: a reload with total 5, matching 0 and failed false gives Empty, not
 * Loading.
 */
#include "core/widgets/ListPageView.h"

namespace kiv {

ListPageView listPageViewFor(bool loading, bool failed, int total, int matching) {
    if (loading && total <= 0)
        return ListPageView::Loading;
    if (matching > 0)
        return ListPageView::Rows;
    if (failed)
        return ListPageView::LoadFailed;
    return ListPageView::Empty;
}

} // namespace kiv
