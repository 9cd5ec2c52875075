#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

class FieldDialog;
class IconTabBar;

// The procurement overview: the store's purchase orders as cards that expand to their items,
// the supplier directory, and a short dialog that drafts a purchase order of one product.
class ProcurementScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProcurementScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~ProcurementScreen() override;

    IconTabBar* tabs() const { return m_tabs; }
    FieldDialog* draftDialog() const;

    void showCreateOrderDialog();

private:
    void render();
    void renderOrders();
    void renderSuppliers();

    state::ProviderContainer& m_container;
    IconTabBar* m_tabs = nullptr;
    QVBoxLayout* m_orders = nullptr;
    QVBoxLayout* m_suppliers = nullptr;
    QSet<QString> m_expanded; // order ids whose card is open, kept across rebuilds
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
