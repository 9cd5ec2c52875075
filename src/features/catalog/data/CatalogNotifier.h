#pragma once

#include "core/state/Providers.h"
#include "features/catalog/data/CatalogState.h"
#include "features/catalog/domain/ProductIdentifierIndex.h"

#include <QCoroTask>

#include <optional>

namespace kiv {

// Owns the product and category lists of the selected store and is the only place where
// products and categories are written to the service. Loads when created and whenever the
// session's store changes; inserts, replaces and removes products optimistically and checks
// their identifiers before every write.
class CatalogNotifier : public state::Notifier<CatalogState> {
public:
    static inline const QString loadFailedMessage =
        QStringLiteral("Unable to load products from Core QEL.");
    static inline const QString unreadableAnswerMessage =
        QStringLiteral("Core QEL sent catalog data that could not be read.");
    static inline const QString noCompanyMessage =
        QStringLiteral("Select a company before creating a product.");
    static inline const QString noCurrencyMessage =
        QStringLiteral("The selected company has no functional currency.");
    static inline const QString invalidProductIdMessage = QStringLiteral("Invalid product id.");

    explicit CatalogNotifier(state::Ref& ref);

    void onAttached() override;

    // Loads the current and the deleted products and the categories of the session's store.
    // Never throws: a failure ends the load with loadError set and the lists kept.
    QCoro::Task<> refresh();
    // False when the identifier rules refuse the product (nothing sent). A TransportFailure
    // (also for a missing company or currency) reaches the caller after the optimistic row is
    // taken out again.
    QCoro::Task<bool> addProduct(Product product);
    // False when the identifier rules refuse the product. A TransportFailure reaches the
    // caller after the row is put back as it was (after a load again when a success status
    // came with an unreadable body); an unusable id throws StateError before any change.
    QCoro::Task<bool> updateProduct(Product product);
    // Takes the product out of the list at once and deletes it on the service, then loads
    // again. A TransportFailure reaches the caller after the row is put back where it was (or
    // loaded again, as for an update); an unusable id throws StateError before any change.
    QCoro::Task<> deleteProduct(QString id);
    // Restores a deleted product on the service, then loads again; every failure reaches the
    // caller.
    QCoro::Task<> restoreProduct(QString id);
    // Creates a category from name and parentId; false for a name without letters or digits
    // (nothing sent) and for a refusal.
    QCoro::Task<bool> createCategory(Category category);

    // The service's row, keeping the local row's images when the service echoed none.
    static Product withFallbackMedia(const Product& serviceRow, const Product& localRow);
    // "Home & Garden 2" gives "HOME_GARDEN_2"; empty when the name has no letter A to Z or digit.
    static QString categoryCode(const QString& name);
    // The path of one product; throws StateError for an id that cannot be one path segment.
    static QString productPath(const QString& id);

private:
    std::optional<QString> currentStoreId() const;
    void sessionReplaced();
    void replaceRows(const QString& id, const Product& row);
    void removeRows(const QString& id);
    // The rows with id as they were in before, at their places, instead of the changed ones.
    void putBack(const QList<Product>& before, const QString& id);

    std::optional<QString> m_storeId;
    ProductIdentifierIndex m_identifiers; // of state().products, changed with it
};

inline const state::NotifierProvider<CatalogNotifier> catalogProvider{"catalog",
                                                                      state::Lifetime::session};

} // namespace kiv
