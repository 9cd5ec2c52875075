#pragma once

#include "core/state/Providers.h"
#include "features/catalog/domain/BrandState.h"

#include <QCoroTask>

#include <optional>

namespace kiv {

// The brands of the session's company as the service keeps them. Loads when created and again
// whenever the session's company changes (signing out empties the list). Writes change the
// list only after the service's answer and hand every failure to the caller.
class BrandNotifier : public state::Notifier<BrandState> {
public:
    static inline const QString collectionPath = QStringLiteral("/api/v1/kiv/catalog/brands");
    static inline const QString loadFailedMessage = QStringLiteral("Unable to load brands.");

    explicit BrandNotifier(state::Ref& ref);

    void onAttached() override;

    // Never throws: a failed load keeps the brands and sets the message.
    QCoro::Task<> refresh();
    // Each yields the brand the service stored.
    QCoro::Task<Brand> addBrand(Brand brand);
    QCoro::Task<Brand> updateBrand(Brand brand);
    // Archives the brand: it stays in the list, inactive.
    QCoro::Task<> deleteBrand(QString id);

private:
    std::optional<QString> currentCompanyId() const;
    void sessionReplaced();
    // Replaces the list when the session still names the company a write was sent for.
    void setBrandsFor(const std::optional<QString>& companyId, QList<Brand> brands);

    std::optional<QString> m_companyId;
};

inline const state::NotifierProvider<BrandNotifier> brandProvider{"brand",
                                                                  state::Lifetime::session};

} // namespace kiv
