#pragma once

#include "core/state/ProviderContainer.h"

#include <QWidget>

#include <optional>

namespace kiv {

class CustomerReturnsTab;
class IconTabBar;
class QuarantineTab;
class ReplenishmentTab;

// Stock that leaves the normal flow: customer returns received into quarantine, quarantined
// stock restocked, returned or written off through approval requests, and replenishment work.
// Holds nothing beyond its dialogs and the purchase card's fields.
class InventoryExceptionScreen : public QWidget {
    Q_OBJECT
public:
    explicit InventoryExceptionScreen(state::ProviderContainer& container,
                                      QWidget* parent = nullptr);

    IconTabBar* tabs() const { return m_tabs; }
    CustomerReturnsTab* returns() const { return m_returns; }
    QuarantineTab* quarantine() const { return m_quarantine; }
    ReplenishmentTab* replenishment() const { return m_replenishment; }

private:
    void sessionChanged();

    state::ProviderContainer& m_container;
    std::optional<QString> m_storeId;
    IconTabBar* m_tabs;
    CustomerReturnsTab* m_returns;
    QuarantineTab* m_quarantine;
    ReplenishmentTab* m_replenishment;
};

} // namespace kiv
