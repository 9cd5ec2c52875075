#pragma once

#include "core/widgets/FilterDrawerShell.h"
#include "features/procurement/presentation/orders/PurchaseOrderFilters.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace kiv {

class AppComboBox;
class DateField;

// A supplier or warehouse the drawer offers: its id and the name shown.
using FilterChoice = QPair<QString, QString>;

// The orders page's filter drawer. It edits a draft of the filters it opened with; "Apply
// Filters" hands the draft to the page, "Clear All" clears the page's filters, the header's
// "Clear" resets the draft alone and the close icon drops it. Deletes itself once closed.
class PurchaseOrderFilterDrawer : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderFilterDrawer(const PurchaseOrderFilters& filters,
                              const QList<FilterChoice>& suppliers,
                              const QList<FilterChoice>& warehouses,
                              std::function<void(PurchaseOrderFilters)> onApply,
                              std::function<void()> onClearAll, QWidget* parent = nullptr);
    ~PurchaseOrderFilterDrawer() override;

    static constexpr int drawerWidth = 320;

    void open(QWidget* host);
    void close();

    const PurchaseOrderFilters& draft() const { return m_draft; }
    FilterDrawerShell* shell() const { return m_shell; }

Q_SIGNALS:
    void closed();

private:
    void setDraft(const PurchaseOrderFilters& draft);
    void showDraft();

    PurchaseOrderFilters m_draft;
    std::function<void(PurchaseOrderFilters)> m_onApply;
    std::function<void()> m_onClearAll;
    // Lives over the host page once open, so it is not this widget's child then.
    QPointer<FilterDrawerShell> m_shell;
    QList<QCheckBox*> m_statuses;
    AppComboBox* m_supplier = nullptr;
    AppComboBox* m_warehouse = nullptr;
    AppComboBox* m_receiving = nullptr;
    DateField* m_from = nullptr;
    DateField* m_to = nullptr;
};

} // namespace kiv
