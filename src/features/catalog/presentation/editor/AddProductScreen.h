/*
 * Declares a widget that keeps one ProductEditorForm value, the input widgets for it and the flags
 * for its state. Whether it adds or edits rests on m_productId alone. Inputs are tied to form
 * members by pointers-to-member: the helpers for text, money and switches take one as an argument,
 * and two lists hold widget and member side by side. The widget pointers start null, so code that
 * uses them has to run after they are set.
 */
#pragma once

#include "core/api/StoreBoundForm.h"
#include "core/state/Providers.h"
#include "features/catalog/presentation/editor/ProductEditorForm.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace kiv {

// The class holds these types by pointer, so their names are enough here. Code that calls through
// such a pointer must include the type's own header, and so must this header if a member becomes a
// value.
class AppButton;
class EditorMetricRow;
class EditorSwitchRow;
class FlowLayout;
class FormPageFrame;
class FormTextField;
class LabelledComboBox;
class ProductMediaCard;
class ResponsiveBoxRow;
class SegmentedChoice;
class ToggleSwitch;

// The product editor: adds a new product when productId is absent, else edits the product
// with that id. Nothing reaches the service before the save.
class AddProductScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxContentWidth = 1180;
    static constexpr int twoColumnWidth = 980;
    static constexpr int sidePanelWidth = 340;

    // The container is kept as a reference, so it must outlive the screen.
    AddProductScreen(state::ProviderContainer& container, std::optional<QString> productId,
                     QWidget* parent = nullptr);

    const std::optional<QString>& productId() const { return m_productId; }
    // Tests presence, not content: an id that is present but empty still counts as editing.
    bool isEditing() const { return m_productId.has_value(); }
    // Refers to the live form, so later changes show through it. Copy the result to keep a
    // snapshot.
    const ProductEditorForm& form() const { return m_form; }
    bool isSaving() const { return m_saving; }
    // The save of the save button; ends on every outcome, never throws.
    QCoro::Task<> submitProduct();

private:
    void buildPage();
    QWidget* buildIdentityCard();
    QWidget* buildCodesCard();
    QWidget* buildCategoriesCard();
    QWidget* buildPricingCard();
    QWidget* buildWarehouseCard();
    QWidget* buildInventoryRulesCard();
    QWidget* buildReviewCard();
    // The pointer-to-member names the form string this input stands for, so one helper serves many
    // fields. A member of another type, such as a bool, does not compile here.
    FormTextField* textField(const QString& label, const QString& objectName,
                             QString ProductEditorForm::*field, int lines = 1);
    // Takes a QString member as well, so the form holds an amount as text and not as a number.
    FormTextField* moneyField(const QString& label, const QString& objectName,
                              QString ProductEditorForm::*field);
    void bindSwitch(EditorSwitchRow* row, bool ProductEditorForm::*field);

    // Reconciles the form with the providers and shows it.
    void refresh();
    void showTexts();
    void showChoices();
    void showCategories();
    void rebuildVariationRows();
    void showVariationHeader();
    void rebuildWarehouseTiles();
    void showReview();
    void showSaving();

    void openCategoryDialog();
    void setSkuMode(const QString& mode);
    void showFieldErrors(const QList<ProductFieldError>& errors);
    FormTextField* fieldFor(ProductFormField field) const;
    QList<WarehouseLocation> coreWarehouses() const;
    // Callers must handle an empty result even while isEditing() is true, since that tells only
    // that an id was given.
    std::optional<Product> editingProduct() const;

    // Members are initialised in the order declared here, so the container and the id are ready
    // before m_store and m_form, whatever order a constructor lists them in.
    state::ProviderContainer& m_container;
    std::optional<QString> m_productId;
    StoreBoundForm m_store;
    ProductEditorForm m_form;
    bool m_saving = false;
    bool m_refreshing = false;

    QLabel* m_notFound = nullptr;
    ResponsiveBoxRow* m_columns = nullptr;
    QWidget* m_sidePanel = nullptr;

    FormTextField* m_name = nullptr;
    FormTextField* m_shortDescription = nullptr;
    FormTextField* m_model = nullptr;
    FormTextField* m_partNumber = nullptr;
    FormTextField* m_notes = nullptr;
    FormTextField* m_sku = nullptr;
    FormTextField* m_barcode = nullptr;
    FormTextField* m_price = nullptr;
    FormTextField* m_cost = nullptr;
    FormTextField* m_taxRate = nullptr;
    FormTextField* m_supplierSku = nullptr;
    FormTextField* m_hsCode = nullptr;
    FormTextField* m_lowThreshold = nullptr;
    FormTextField* m_criticalThreshold = nullptr;
    // The second half of a pair is applied to a form, as in m_form.*pair.second, to reach the
    // string for the widget in the first half.
    QList<QPair<FormTextField*, QString ProductEditorForm::*>> m_textBindings;

    LabelledComboBox* m_status = nullptr;
    LabelledComboBox* m_brand = nullptr;
    LabelledComboBox* m_unit = nullptr;
    LabelledComboBox* m_supplier = nullptr;
    LabelledComboBox* m_inventoryMode = nullptr;
    LabelledComboBox* m_primaryCategory = nullptr;

    SegmentedChoice* m_skuMode = nullptr;
    SegmentedChoice* m_codeType = nullptr;
    QToolButton* m_regenerateSku = nullptr;
    QLabel* m_barcodeCaption = nullptr;

    QWidget* m_selectedCategories = nullptr;
    FlowLayout* m_chips = nullptr;
    QLabel* m_categoryError = nullptr;
    QWidget* m_primaryArea = nullptr;

    ToggleSwitch* m_hasVariants = nullptr;
    AppButton* m_addVariant = nullptr;
    QLabel* m_variantHint = nullptr;
    QVBoxLayout* m_variationRows = nullptr;

    QVBoxLayout* m_warehouseTiles = nullptr;
    QStringList m_tileIds;

    ProductMediaCard* m_media = nullptr;
    // Same scheme as m_textBindings, but for bool members, which is why the two lists cannot be
    // merged.
    QList<QPair<EditorSwitchRow*, bool ProductEditorForm::*>> m_switchBindings;

    EditorMetricRow* m_marginMetric = nullptr;
    EditorMetricRow* m_imagesMetric = nullptr;
    EditorMetricRow* m_categoriesMetric = nullptr;
    EditorMetricRow* m_variationsMetric = nullptr;
    EditorMetricRow* m_warehousesMetric = nullptr;

    FormPageFrame* m_frame = nullptr;
};

} // namespace kiv
