#pragma once

#include "core/api/StoreScope.h"

#include "core/widgets/AppComboBox.h"

#include <optional>

namespace kiv {

namespace state {
class ProviderContainer;
}

// The store the session works in, in the header bar. Lists the permitted stores, marks the
// session's store (else the first), and switches the session to the store picked. Hidden
// without stores; disabled with a single one.
class StoreScopeSwitcher : public AppComboBox {
    Q_OBJECT
public:
    explicit StoreScopeSwitcher(state::ProviderContainer& container, QWidget* parent = nullptr);

    // "Main (M1)", or "Main" for a store without code.
    static QString labelFor(const StoreScope& store);

    // The bundled icon at the end of the box: "store" while disabled, else "unfold-more".
    QString shownIcon() const;
    // What a pick of the store at index does.
    void choose(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void readStores();
    void readSession();
    void select();

    state::ProviderContainer& m_container;
    QList<StoreScope> m_stores;
    std::optional<QString> m_storeId;
};

} // namespace kiv
