/*
 * Decides which of four parts a report view shows and switches between them. The constructor
 * builds the parts once and stacks them in one layout; show then leaves a single part visible, so
 * a change of state creates and destroys nothing. Callers turn a load's flags into a state with
 * reportViewStateFor and pass it to show.
 */
#include "features/reports/presentation/ReportStateView.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/CircularProgress.h"
#include "core/widgets/LoadFailureCard.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

// A failure wins even with a value held. Without one, (true, true) gives Empty, (true, false)
// gives Content, and no value gives Loading whatever valueIsEmpty says.
ReportViewState reportViewStateFor(bool hasValue, bool valueIsEmpty, bool failed) {
    if (failed)
        return ReportViewState::Failed;
    if (hasValue)
        return valueIsEmpty ? ReportViewState::Empty : ReportViewState::Content;
    return ReportViewState::Loading;
}

// content must not be null: it joins the layout, which makes this view its parent, and its
// visibility is set here and in show.
ReportStateView::ReportStateView(const QString& objectNamePrefix, const QString& failureTitle,
                                 const QString& emptyText, QWidget* content,
                                 std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
    , m_content(content) {
    m_loading = new QWidget(this);
    m_loading->setObjectName(objectNamePrefix + QStringLiteral("Loading"));
    auto* loading = new QVBoxLayout(m_loading);
    loading->addWidget(new CircularProgress(36, m_loading), 0, Qt::AlignCenter);

    // The card keeps its own height at the top of the view.
    m_failed = new QWidget(this);
    m_failure = new LoadFailureCard(objectNamePrefix, failureTitle, std::move(onRetry), m_failed);
    auto* failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->addWidget(m_failure);
    failed->addStretch(1);

    m_empty = new QWidget(this);
    m_empty->setObjectName(objectNamePrefix + QStringLiteral("Empty"));
    auto* emptyLabel = new QLabel(emptyText, m_empty);
    emptyLabel->setObjectName(objectNamePrefix + QStringLiteral("EmptyText"));
    emptyLabel->setTextFormat(Qt::PlainText);
    emptyLabel->setAlignment(Qt::AlignCenter);
    setTextRole(emptyLabel, TextRole::BodyLarge);
    auto* empty = new QVBoxLayout(m_empty);
    empty->addWidget(emptyLabel, 0, Qt::AlignCenter);

    auto* parts = new QVBoxLayout(this);
    parts->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part : {m_loading, m_failed, m_empty, m_content}) {
        parts->addWidget(part, 1);
        // Matches the initial m_shown, so both agree before the first call of show.
        part->setVisible(part == m_loading);
    }
}

// This name hides QWidget::show, so a call through this type has to give a state.
void ReportStateView::show(ReportViewState state, const QString& failure) {
    m_shown = state;
    if (state == ReportViewState::Failed)
        m_failure->setMessage(failure);
    QWidget* shown = nullptr;
    switch (state) {
    case ReportViewState::Loading:
        shown = m_loading;
        break;
    case ReportViewState::Failed:
        shown = m_failed;
        break;
    case ReportViewState::Empty:
        shown = m_empty;
        break;
    case ReportViewState::Content:
        shown = m_content;
        break;
    }
    for (QWidget* part : {m_loading, m_failed, m_empty, m_content})
        part->setVisible(part == shown);
}

} // namespace kiv
