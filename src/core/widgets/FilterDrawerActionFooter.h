#pragma once

#include <QWidget>

namespace kiv {

class AppButton;

// The two buttons at the foot of a filter drawer: "Apply Filters" above "Clear All". What
// they do to the page's filters is the page's business.
class FilterDrawerActionFooter : public QWidget {
    Q_OBJECT
public:
    explicit FilterDrawerActionFooter(QWidget* parent = nullptr);

    AppButton* applyButton() const { return m_apply; }
    AppButton* clearButton() const { return m_clear; }

Q_SIGNALS:
    void applyClicked();
    void clearAllClicked();

private:
    AppButton* m_apply = nullptr;
    AppButton* m_clear = nullptr;
};

} // namespace kiv
