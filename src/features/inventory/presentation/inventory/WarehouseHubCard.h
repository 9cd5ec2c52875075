#pragma once

#include <QString>
#include <QWidget>

namespace kiv {

// One warehouse of the hubs tab: a store icon in a tinted circle, the name over the address
// and the code in a small badge at the right. It does nothing when clicked.
class WarehouseHubCard : public QWidget {
    Q_OBJECT
public:
    WarehouseHubCard(const QString& name, const QString& address, const QString& code,
                     QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_address;
    QString m_code;
};

} // namespace kiv
