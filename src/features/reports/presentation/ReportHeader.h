#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kiv {

// The top row of a report page: the title with its subtitle below at the left, the page's
// action at the right (pushed below the titles when the page is narrow).
class ReportHeader : public QWidget {
    Q_OBJECT
public:
    ReportHeader(const QString& title, const QString& subtitle, QWidget* action,
                 QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_title = nullptr;
};

} // namespace kiv
