#pragma once

#include "core/state/ProviderContainer.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/ReadOnlyReportTable.h"
#include "core/widgets/StickyTableColumn.h"
#include "core/widgets/StickyTableHeader.h"
#include "features/reports/data/ReportListProvider.h"
#include "features/reports/presentation/ReportStateView.h"

#include <functional>
#include <memory>

namespace kiv {

// A plain text column of a report table: its width is fixed (the user cannot drag it) and
// the table's spare width is shared out evenly.
template <class Line>
StickyTableColumn<Line> plainReportColumn(const QString& header, qreal width,
                                          std::function<QString(const Line&)> text,
                                          Qt::Alignment horizontal = Qt::AlignLeft) {
    const Qt::Alignment alignment = horizontal | Qt::AlignVCenter;
    return {header,
            width,
            width,
            width,
            1,
            alignment,
            alignment,
            [text = std::move(text)](const Line& line) { return TableCell::text(text(line)); }};
}

// A report table whose columns keep their widths: plainReportColumn columns, no resize handles.
template <class Line>
ReadOnlyReportTable<Line>* makePlainReportTable(QList<StickyTableColumn<Line>> columns,
                                                int headerHeight, int rowHeight,
                                                const QString& objectName) {
    auto* table = new ReadOnlyReportTable<Line>(std::move(columns), {}, headerHeight, rowHeight);
    table->table()->setObjectName(objectName);
    table->table()->header()->setResizeHandlesShown(false);
    return table;
}

// Makes view and table follow the report list provider from now on, for as long as owner
// lives; heldList learns at every change whether a list is held. Reads the provider, so the
// first call starts its load.
template <class Line>
void followReportList(state::ProviderContainer& container,
                      const state::NotifierProvider<ReportListNotifier<Line>>& provider,
                      QObject* owner, ReportStateView* view, ReadOnlyReportTable<Line>* table,
                      std::function<void(bool)> heldList = {}) {
    auto shown = std::make_shared<QList<Line>>();
    const auto render = [&container, &provider, view, table, shown, heldList] {
        const auto& state = container.read(provider);
        const bool hasList = state.value.has_value();
        // Rows are set again only for a list of another load.
        if (hasList && (state.value->constData() != shown->constData() ||
                        state.value->size() != shown->size())) {
            *shown = *state.value;
            table->setRows(*shown);
        }
        view->show(
            reportViewStateFor(hasList, hasList && state.value->isEmpty(), state.error.has_value()),
            state.error.value_or(QString()));
        if (heldList)
            heldList(hasList);
    };
    container.listen(provider, owner, render);
    render();
}

// For followReportList's heldList: the button runs action, and is enabled, only while a list
// is held.
inline std::function<void(bool)> exportWhileListHeld(AppButton* button,
                                                     std::function<void()> action) {
    return [button, action = std::move(action)](bool hasList) {
        button->setOnPressed(hasList ? action : std::function<void()>());
    };
}

} // namespace kiv
