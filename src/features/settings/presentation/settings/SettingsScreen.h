#pragma once

#include "features/settings/data/PaymentTerm.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QRadioButton;
class QWidget;

namespace kiv {

namespace state {
class ProviderContainer;
}

class FieldDialog;
class LoadErrorStrip;
class PaymentTermList;

// The settings page: the light or dark appearance of the whole client, the company's payment
// terms (added, edited and deleted through the payment-term notifier, supplier defaults kept in
// step), and a card about the ERP sync node.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    PaymentTermList* termList() const { return m_terms; }
    FieldDialog* termDialog() const;

    // The add dialog for none, else the edit dialog of the term.
    void showTermDialog(const std::optional<PaymentTerm>& currentTerm);
    // Deletes the term unless a loaded supplier takes it as default.
    void deleteTerm(const PaymentTerm& term);

private:
    void renderTheme();
    void renderTerms();

    state::ProviderContainer& m_container;
    QRadioButton* m_dark = nullptr;
    QRadioButton* m_light = nullptr;
    LoadErrorStrip* m_loadError = nullptr;
    QWidget* m_empty = nullptr;
    PaymentTermList* m_terms = nullptr;
    QPointer<FieldDialog> m_dialog;
};

} // namespace kiv
