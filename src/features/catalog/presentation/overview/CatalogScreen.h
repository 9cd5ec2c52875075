#pragma once

#include "core/widgets/ListQueryCache.h"
#include "features/catalog/domain/Product.h"
#include "features/catalog/presentation/overview/CatalogOverviewQuery.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class CardDialog;
class ListPageFrame;

// A light overview of the catalog: every product searched and filtered by category, a detail
// pane beside the list on wide windows, and a quick dialog that adds a product.
class CatalogScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int widePaneWidth = 1024;

    explicit CatalogScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    const QList<Product>& shownProducts() const { return m_shown; }
    const std::optional<Product>& selectedProduct() const { return m_selected; }

    void setQuery(const QString& query);
    void setCategoryFilter(const QString& categoryId);
    void selectProduct(const std::optional<Product>& product);
    void showAddProductDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderPane();
    void addProduct(QPointer<CardDialog> dialog, QPointer<AppButton> save, Product product);

    state::ProviderContainer& m_container;
    CatalogOverviewQuery m_query;
    ListQueryCache<Product, CatalogOverviewQuery> m_matching;
    std::optional<Product> m_selected;
    QList<Product> m_shown;

    QLineEdit* m_search = nullptr;
    QComboBox* m_categoryBox = nullptr;
    ListPageFrame* m_frame = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_pane = nullptr;
    QVBoxLayout* m_paneLayout = nullptr;
};

} // namespace kiv
