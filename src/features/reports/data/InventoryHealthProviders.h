/*
 * Gives six inventory reports their service paths and their session-long state. When a provider's
 * factory runs, it joins the shared prefix with the report's slug and hands that path, with the
 * Ref, to makeReportListNotifier for the report's line type. The providers share nothing but the
 * constant prefix, and differ in name, line type and slug.
 */
#pragma once

#include "features/reports/data/ReportListProvider.h"
#include "features/reports/domain/CountVarianceReportLine.h"
#include "features/reports/domain/ExpiryReportLine.h"
#include "features/reports/domain/LotTraceReportLine.h"
#include "features/reports/domain/ReplenishmentReportLine.h"
#include "features/reports/domain/SerialTraceReportLine.h"
#include "features/reports/domain/StockAgingLine.h"

namespace kiv {

// The six health reports' paths under this prefix; each report's slug is its last segment,
// and its CSV export the path with "/export" appended.
inline const QString healthReportPathPrefix = QStringLiteral("/api/v1/kiv/reports/");

namespace healthslug {
// A slug has no slash of its own, because the prefix already ends in one. Changing a slug changes
// the address that is requested.
inline const QString stockAging = QStringLiteral("stock-aging");
inline const QString expiry = QStringLiteral("expiry");
inline const QString countVariances = QStringLiteral("count-variances");
inline const QString replenishment = QStringLiteral("replenishment");
inline const QString lotTrace = QStringLiteral("lot-trace");
inline const QString serialTrace = QStringLiteral("serial-trace");
} // namespace healthslug

// healthReportPath(healthslug::expiry) gives "/api/v1/kiv/reports/expiry". The slug is not checked
// or escaped.
inline QString healthReportPath(const QString& slug) {
    return healthReportPathPrefix + slug;
}

// Each is loaded when its tab is first shown and kept for the signed-in session.
inline const state::NotifierProvider<ReportListNotifier<StockAgingLine>> stockAgingProvider{
    "stockAgingReport",
    state::NotifierProvider<ReportListNotifier<StockAgingLine>>::Factory([](state::Ref& ref) {
        // Line type and slug are paired by hand: every path is a plain QString, so a slug of
        // another report would still compile.
        return makeReportListNotifier<StockAgingLine>(ref,
                                                      healthReportPath(healthslug::stockAging));
    }),
    state::Lifetime::session};

inline const state::NotifierProvider<ReportListNotifier<ExpiryReportLine>> expiryReportProvider{
    "expiryReport",
    state::NotifierProvider<ReportListNotifier<ExpiryReportLine>>::Factory([](state::Ref& ref) {
        // The path is built inside the factory, so its strings are read when the factory is
        // called, not while this global is being initialised.
        return makeReportListNotifier<ExpiryReportLine>(ref, healthReportPath(healthslug::expiry));
    }),
    state::Lifetime::session};

inline const state::NotifierProvider<ReportListNotifier<CountVarianceReportLine>>
    countVarianceReportProvider{
        "countVarianceReport",
        state::NotifierProvider<ReportListNotifier<CountVarianceReportLine>>::Factory(
            [](state::Ref& ref) {
                // The slug is the plural "count-variances" while the provider's name is singular;
                // the two strings are independent, and only the slug reaches the path.
                return makeReportListNotifier<CountVarianceReportLine>(
                    ref, healthReportPath(healthslug::countVariances));
            }),
        state::Lifetime::session};

// The line type appears in the variable's type, in the Factory and in the maker call; change all
// three together.
inline const state::NotifierProvider<ReportListNotifier<ReplenishmentReportLine>>
    replenishmentReportProvider{
        "replenishmentReport",
        state::NotifierProvider<ReportListNotifier<ReplenishmentReportLine>>::Factory(
            [](state::Ref& ref) {
                return makeReportListNotifier<ReplenishmentReportLine>(
                    ref, healthReportPath(healthslug::replenishment));
            }),
        state::Lifetime::session};

inline const state::NotifierProvider<ReportListNotifier<LotTraceReportLine>> lotTraceReportProvider{
    "lotTraceReport",
    state::NotifierProvider<ReportListNotifier<LotTraceReportLine>>::Factory([](state::Ref& ref) {
        return makeReportListNotifier<LotTraceReportLine>(ref,
                                                          healthReportPath(healthslug::lotTrace));
    }),
    state::Lifetime::session};

// Separate from the lot trace, with its own notifier and path.
inline const state::NotifierProvider<ReportListNotifier<SerialTraceReportLine>>
    serialTraceReportProvider{
        "serialTraceReport",
        state::NotifierProvider<ReportListNotifier<SerialTraceReportLine>>::Factory(
            [](state::Ref& ref) {
                return makeReportListNotifier<SerialTraceReportLine>(
                    ref, healthReportPath(healthslug::serialTrace));
            }),
        state::Lifetime::session};

} // namespace kiv
