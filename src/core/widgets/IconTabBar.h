#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>

class QButtonGroup;
class QAbstractButton;
class QHBoxLayout;
class QStackedWidget;

namespace kiv {

// A left-aligned row of tabs, each an icon and a label, the selected one drawn as a raised
// segment. When the page is too narrow the row scrolls sideways (wheel, or the keyboard
// bringing the focused tab into view). Left and Right move between tabs.
class IconTabBar : public QScrollArea {
    Q_OBJECT
public:
    explicit IconTabBar(QWidget* parent = nullptr);

    // icon: a name for AppIcon::named; objectName: the tab button's, for tests and tools.
    int addTab(const QString& icon, const QString& label, const QString& objectName);
    int count() const;
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QAbstractButton* tab(int index) const;

    // Shows the stack's page of the selected tab; the stack's pages keep their state.
    void bindStack(QStackedWidget* stack);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_row;
    QHBoxLayout* m_layout;
    QButtonGroup* m_group;
    int m_current = -1;
};

} // namespace kiv
