#pragma once

#include "features/warehouse/domain/WarehouseLocation.h"
#include "features/warehouse/presentation/warehouses/WarehouseForm.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class QProgressBar;
class QLineEdit;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class FormPageFrame;
class FormTextField;
class LabelledComboBox;
class LoadErrorStrip;
class ToggleSwitch;

// Creates a warehouse of the selected store when id is absent, else edits the warehouse with
// that id. The form is filled once from the stored warehouse (Save waits for it while the
// list loads) and never overwrites what was typed; saving waits for the service, shows its
// refusal and keeps the form. It writes only into the store it was opened in.
class WarehouseMasterScreen : public QWidget {
    Q_OBJECT
public:
    WarehouseMasterScreen(state::ProviderContainer& container, std::optional<QString> id,
                          QWidget* parent = nullptr);

    const std::optional<QString>& id() const { return m_id; }
    bool isEditing() const { return m_id.has_value(); }
    bool isHydrated() const { return m_stored.has_value(); }
    bool isWaitingForWarehouse() const;
    WarehouseFormValues values() const;

    // The save button's work; ends on every outcome, never throws.
    // True once the service took the form (the frame then stays busy: the page leaves).
    QCoro::Task<bool> save();
    void openMaps();

private:
    FormTextField* textField(const QString& label, const QString& name, const QString& text,
                             QString WarehouseFormValues::*field, int lines = 1);
    LabelledComboBox* choice(const QString& name, const QString& label, const QStringList& options,
                             const QString& value);
    void buildForm();
    void render();
    void hydrate(const WarehouseLocation& warehouse);
    void showChoice(LabelledComboBox* box, const QStringList& options, const QString& value);
    std::optional<WarehouseLocation> storedWarehouse() const;
    bool sameStore() const;

    state::ProviderContainer& m_container;
    std::optional<QString> m_id;
    std::optional<QString> m_storeId;
    // The warehouse the form was filled from.
    std::optional<WarehouseLocation> m_stored;
    bool m_saving = false;

    FormPageFrame* m_frame = nullptr;
    QProgressBar* m_loading = nullptr;
    LoadErrorStrip* m_loadError = nullptr;
    struct Binding {
        FormTextField* field;
        QString WarehouseFormValues::*member;
    };
    QList<Binding> m_bindings;
    // Controls the user changed: a warehouse that arrives later leaves them alone.
    QSet<const QObject*> m_touched;
    FormTextField* m_name = nullptr;
    FormTextField* m_code = nullptr;
    FormTextField* m_address = nullptr;
    LabelledComboBox* m_type = nullptr;
    LabelledComboBox* m_status = nullptr;
    LabelledComboBox* m_timezone = nullptr;
    ToggleSwitch* m_transfers = nullptr;
    AppButton* m_maps = nullptr;
    bool m_filling = false;
};

} // namespace kiv
