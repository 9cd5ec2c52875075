#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}

// A page that so far shows only its title (and an optional detail line). Its objectName is
// the page's class name, so tests and the shell can find it.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(state::ProviderContainer& container, const QString& className,
                    const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }

protected:
    state::ProviderContainer& container() const { return m_container; }
    // Plain text below the title; hidden while empty.
    void setDetail(const QString& text);
    // Where subclasses add content below the title.
    QVBoxLayout* bodyLayout() const { return m_body; }

private:
    state::ProviderContainer& m_container;
    QString m_title;
    QLabel* m_detail = nullptr;
    QVBoxLayout* m_body = nullptr;
};

} // namespace kiv
