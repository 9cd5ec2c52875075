#pragma once

#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/presentation/bins/BinForm.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

namespace kiv {

namespace state {
class ProviderContainer;
}

class FormPageFrame;
class FormTextField;
class LabelledComboBox;
class LoadErrorStrip;
class ToggleSwitch;

// Creates a bin in a warehouse of the store when id is absent, else edits the bin with that
// id. The form is filled once from the stored bin, and Save waits for that while the bins
// load; saving waits for the service, shows its refusal and keeps the form. It writes only
// into the store it was opened in.
class AddBinScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxFormWidth = 1180;
    static constexpr int twoColumnWidth = 980;

    AddBinScreen(state::ProviderContainer& container, std::optional<QString> id,
                 QWidget* parent = nullptr);

    const std::optional<QString>& id() const { return m_id; }
    bool isEditing() const { return m_id.has_value(); }
    bool isHydrated() const { return m_hydrated; }
    bool isWaitingForBin() const;
    BinFormValues values() const;

    // The save button's work; ends on every outcome, never throws.
    // True once the service took the form (the frame then stays busy: the page leaves).
    QCoro::Task<bool> save();

private:
    FormTextField* textField(const QString& label, const QString& name, const QString& hint,
                             QString BinFormValues::*member, int lines = 1);
    LabelledComboBox* choice(const QString& name, const QString& label,
                             QString BinFormValues::*member);
    QWidget* buildIdentityCard();
    QWidget* buildRulesCard();
    QWidget* buildMetadataCard();
    void render();
    void hydrate(const BinLocation& bin);
    void showChoices();
    void showWarehouses();
    bool validate();
    std::optional<BinLocation> storedBin() const;
    bool sameStore() const;

    state::ProviderContainer& m_container;
    std::optional<QString> m_id;
    std::optional<QString> m_storeId;
    bool m_hydrated = false;
    bool m_saving = false;
    // The drop-downs' and the switch's choices; the texts live in their fields.
    BinFormValues m_choices;

    FormPageFrame* m_frame = nullptr;
    QProgressBar* m_loading = nullptr;
    LoadErrorStrip* m_loadError = nullptr;
    struct Binding {
        FormTextField* field;
        QString BinFormValues::*member;
    };
    QList<Binding> m_texts;
    struct ChoiceBinding {
        LabelledComboBox* box;
        QString BinFormValues::*member;
    };
    QList<ChoiceBinding> m_boxes;
    LabelledComboBox* m_warehouse = nullptr;
    QLabel* m_warehouseError = nullptr;
    FormTextField* m_pickSequence = nullptr;
    ToggleSwitch* m_hazardous = nullptr;
};

} // namespace kiv
