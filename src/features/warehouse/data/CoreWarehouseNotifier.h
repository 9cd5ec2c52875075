#pragma once

#include "core/state/Providers.h"
#include "features/warehouse/domain/CoreWarehouseState.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace kiv {

// The core platform's active warehouses of the signed-in tenant and company, which the product
// pages offer as warehouse choices. Read only. Reloads when tenant or company change (also at
// sign-out, which empties it) and drops an answer that arrives for a tenant no longer signed in.
class CoreWarehouseNotifier : public state::Notifier<CoreWarehouseState> {
public:
    static inline const QString path = QStringLiteral("/api/v1/warehouses");
    static inline const QString loadErrorMessage =
        QStringLiteral("Unable to load warehouses from Core QEL.");

    explicit CoreWarehouseNotifier(state::Ref& ref);

    void onAttached() override;

    // Reloads; never throws: a failure keeps the list and sets the message.
    QCoro::Task<> refresh();

private:
    void sessionChanged();

    std::optional<QString> m_tenantId;
    std::optional<QString> m_companyId;
};

inline const state::NotifierProvider<CoreWarehouseNotifier> coreWarehouseProvider{
    "coreWarehouse", state::Lifetime::session};

} // namespace kiv
