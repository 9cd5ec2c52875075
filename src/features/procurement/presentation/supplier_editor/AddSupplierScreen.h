#pragma once

#include "core/api/StoreBoundForm.h"
#include "core/state/Providers.h"
#include "features/procurement/domain/Supplier.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace kiv {

class FormPageFrame;
class FormTextField;
class LabelledComboBox;

// Registers a new supplier when id is absent, else edits the supplier with that id. The form
// fills once from the listed supplier (Save waits while the list loads) and never overwrites
// what was typed; a refused save keeps the form. It writes only into the store it was opened
// in.
class AddSupplierScreen : public QWidget {
    Q_OBJECT
public:
    AddSupplierScreen(state::ProviderContainer& container, std::optional<QString> id,
                      QWidget* parent = nullptr);

    const std::optional<QString>& id() const { return m_id; }
    bool isEditing() const { return m_id.has_value(); }
    bool isFilled() const { return m_edited.has_value(); }
    bool isWaitingForSupplier() const;
    const std::optional<QString>& chosenTerm() const { return m_chosenTerm; }
    bool isSaving() const { return m_saving; }

    // The save button's work; ends on every outcome, never throws.
    // True once the service took the form (the frame then stays busy: the page leaves).
    QCoro::Task<bool> save();

private:
    FormTextField* textField(const QString& label, const QString& name, int lines = 1);
    void render();
    void fill(const Supplier& supplier);
    std::optional<Supplier> listedSupplier() const;
    bool checkFields();

    state::ProviderContainer& m_container;
    std::optional<QString> m_id;
    StoreBoundForm m_store;
    // The supplier the form was filled from.
    std::optional<Supplier> m_edited;
    std::optional<QString> m_chosenTerm;
    bool m_termTouched = false;
    bool m_saving = false;
    bool m_filling = false;
    // Fields the user typed into: a supplier that arrives later leaves them alone.
    QSet<const FormTextField*> m_touched;

    FormPageFrame* m_frame = nullptr;
    FormTextField* m_name = nullptr;
    FormTextField* m_contact = nullptr;
    FormTextField* m_email = nullptr;
    FormTextField* m_phone = nullptr;
    FormTextField* m_address = nullptr;
    LabelledComboBox* m_term = nullptr;
    QLabel* m_termError = nullptr;
};

} // namespace kiv
