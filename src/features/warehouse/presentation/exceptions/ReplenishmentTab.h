#pragma once

#include "core/state/ProviderContainer.h"
#include "core/widgets/FieldDialog.h"
#include "features/warehouse/domain/BinLocation.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace kiv {

class AppButton;
class FormTextField;

// Replenishment work: a draft purchase requisition from the card's two fields, or internal
// transfer work between two bins, executed or cancelled as soon as it exists.
class ReplenishmentTab : public QWidget {
    Q_OBJECT
public:
    ReplenishmentTab(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~ReplenishmentTab() override;

    FieldDialog* dialog() const { return m_dialog; }
    void closeDialog();

private:
    void render();
    // True when the request may have reached the service.
    QCoro::Task<bool> createPurchase();
    void openTransfer();
    struct TransferWork {
        QString variantId;
        QString quantityText;
        BinLocation source;
        BinLocation target;
        QString action; // "execute" or "cancel"
        std::optional<QString> reason;
    };
    static QCoro::Task<std::optional<QString>>
    sendTransfer(state::ProviderContainer* container, QPointer<QWidget> page, TransferWork work);

    state::ProviderContainer& m_container;
    FormTextField* m_variant;
    FormTextField* m_shortage;
    AppButton* m_purchase;
    AppButton* m_transfer;
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
