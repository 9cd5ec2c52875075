#pragma once

#include "features/procurement/presentation/newrequest/RequestDraft.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QStandardItemModel;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class DateField;
class FormPageFrame;
class FormTextField;
class LabelledComboBox;
class RequestLineCard;

// The form of a new requisition, saved as a draft on the service. The first line comes with
// the first catalog product as soon as there is one; every entry survives a failed save and
// goes only when the page is left.
class NewPurchaseRequestScreen : public QWidget {
    Q_OBJECT
public:
    explicit NewPurchaseRequestScreen(state::ProviderContainer& container,
                                      QWidget* parent = nullptr);

    RequestDraft draft() const;
    int lineCount() const { return int(m_lines.size()); }
    RequestLineCard* lineAt(int index) const { return m_lines.value(index); }
    bool isSaving() const { return m_saving; }

    void addLine();
    // "Save Draft": checks the form, sends the requisition, and goes back to the list on
    // success.
    QCoro::Task<> save();

private:
    void render();
    void removeLine(RequestLineCard* line);
    void renumberLines();
    void showTotal();
    void setSaving(bool saving);
    bool sameStore() const;

    state::ProviderContainer& m_container;
    std::optional<QString> m_storeId;
    QDateTime m_requiredBy;
    QStringList m_productIds;
    QStringList m_productLabels;
    bool m_saving = false;

    FormPageFrame* m_frame = nullptr;
    QStandardItemModel* m_products = nullptr;
    FormTextField* m_department = nullptr;
    FormTextField* m_costCenter = nullptr;
    LabelledComboBox* m_urgency = nullptr;
    DateField* m_date = nullptr;
    AppButton* m_addLine = nullptr;
    QLabel* m_noProducts = nullptr;
    QVBoxLayout* m_lineColumn = nullptr;
    QList<RequestLineCard*> m_lines;
    QLabel* m_total = nullptr;
    FormTextField* m_notes = nullptr;
};

} // namespace kiv
