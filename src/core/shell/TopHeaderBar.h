#pragma once

#include "core/widgets/WindowControlChannel.h"

#include <QPointer>
#include <QWidget>

namespace kiv {

class NotificationBell;
class ShellIconButton;
class StoreScopeSwitcher;

// The title bar above the pages of the desktop and tablet layouts: a drag area over its whole
// width (a drag moves the window, a double click maximises or restores it), the search field
// placeholder on wide windows, the store switcher, the notification bell and the window
// buttons.
class TopHeaderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 70;
    static constexpr int searchFieldMinWindowWidth = 1280;

    explicit TopHeaderBar(state::ProviderContainer& container, QWidget* parent = nullptr);

    bool showsSearchField() const;
    StoreScopeSwitcher* storeSwitcher() const { return m_stores; }
    NotificationBell* bell() const { return m_bell; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindowWidth();

    QWidget* m_search;
    StoreScopeSwitcher* m_stores;
    NotificationBell* m_bell;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace kiv
