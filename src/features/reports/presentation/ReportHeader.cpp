/*
 * Lays out a report page's heading, with the title over a wrapping subtitle at the left and an
 * optional action widget at the right.
 */
#include "features/reports/presentation/ReportHeader.h"

#include "core/theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

ReportHeader::ReportHeader(const QString& title, const QString& subtitle, QWidget* action,
                           QWidget* parent)
    : QWidget(parent) {
    m_title = new QLabel(title, this);
    // Plain text keeps markup characters in a title from being read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    setTextRole(m_title, TextRole::HeadlineSmall);
    auto* sub = new QLabel(subtitle, this);
    sub->setTextFormat(Qt::PlainText);
    sub->setWordWrap(true);
    setTextRole(sub, TextRole::BodyMedium);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(m_title);
    titles->addWidget(sub);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The stretch of 1 gives the titles the spare width.
    row->addLayout(titles, 1);
    if (action)
        row->addWidget(action, 0, Qt::AlignVCenter);
}

} // namespace kiv
