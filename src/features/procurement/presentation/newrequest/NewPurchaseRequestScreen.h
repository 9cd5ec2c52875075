#pragma once

#include "features/procurement/presentation/DraftLineColumn.h"
#include "features/procurement/presentation/newrequest/RequestDraft.h"
#include "features/procurement/presentation/newrequest/RequestLineCard.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class DateField;
class FormPageFrame;
class FormTextField;
class LabelledComboBox;
class ProductChoiceModel;

// The form of a new requisition, saved as a draft on the service. The first line comes with
// the first catalog product as soon as there is one; every entry survives a failed save and
// goes only when the page is left.
class NewPurchaseRequestScreen : public QWidget {
    Q_OBJECT
public:
    explicit NewPurchaseRequestScreen(state::ProviderContainer& container,
                                      QWidget* parent = nullptr);

    RequestDraft draft() const;
    int lineCount() const { return m_lines.count(); }
    RequestLineCard* lineAt(int index) const { return m_lines.at(index); }
    bool isSaving() const { return m_saving; }

    void addLine();
    // "Save Draft": checks the form, sends the requisition, and goes back to the list on
    // success.
    // True once the service took the form (the frame then stays busy: the page leaves).
    QCoro::Task<bool> save();

private:
    void render();
    void showTotal();
    void setSaving(bool saving);
    bool sameStore() const;

    state::ProviderContainer& m_container;
    std::optional<QString> m_storeId;
    QDateTime m_requiredBy;
    bool m_saving = false;

    FormPageFrame* m_frame = nullptr;
    ProductChoiceModel* m_products = nullptr;
    FormTextField* m_department = nullptr;
    FormTextField* m_costCenter = nullptr;
    LabelledComboBox* m_urgency = nullptr;
    DateField* m_date = nullptr;
    AppButton* m_addLine = nullptr;
    QLabel* m_noProducts = nullptr;
    DraftLineColumn<RequestLineCard> m_lines{nullptr};
    QLabel* m_total = nullptr;
    FormTextField* m_notes = nullptr;
};

} // namespace kiv
