#pragma once

#include "features/catalog/domain/UnitOfMeasure.h"

#include <QWidget>

#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

// The units of measure, held in memory: the list in its order with each unit's conversion,
// add and edit with base unit and factor, and delete for units no other unit refers to.
class UnitsScreen : public QWidget {
    Q_OBJECT
public:
    explicit UnitsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    // Opens the unit dialog for a new unit, or filled from unit.
    void showUnitDialog(const std::optional<UnitOfMeasure>& unit = std::nullopt);
    void deleteUnit(const UnitOfMeasure& unit);

private:
    void render();

    state::ProviderContainer& m_container;
    QStackedWidget* m_views = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
};

} // namespace kiv
