#pragma once

#include "core/state/ProviderContainer.h"

#include <QString>

#include <optional>

namespace kiv {

// The store a form was opened in. A form belongs to that store: after a store switch its save
// sends nothing (the form keeps its entries) until the user switches back. Made when the form
// opens; every editor checks refusal() before it writes.
class StoreBoundForm {
public:
    explicit StoreBoundForm(state::ProviderContainer& container);

    const std::optional<QString>& storeId() const { return m_storeId; }
    // The name the store list gives the form's store.
    QString storeName() const;
    // True while the session's store is the one the form was opened in.
    bool isCurrent() const;
    // Why the form may not write now, naming its store; none while its store is selected.
    std::optional<QString> refusal() const;

private:
    state::ProviderContainer& m_container;
    std::optional<QString> m_storeId;
};

} // namespace kiv
