#pragma once

#include "features/catalog/domain/Product.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

class CardDialog;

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
    QCoro::Task<> addProduct(QPointer<CardDialog> dialog, Product product);

    state::ProviderContainer& m_container;
    QString m_query;
    QString m_category = QStringLiteral("all");
    std::optional<Product> m_selected;
    QList<Product> m_shown;

    QLineEdit* m_search = nullptr;
    QComboBox* m_categoryBox = nullptr;
    QStackedWidget* m_views = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_pane = nullptr;
    QVBoxLayout* m_paneLayout = nullptr;
};

} // namespace kiv
