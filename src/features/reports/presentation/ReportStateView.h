#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace kiv {

class LoadFailureCard;

enum class ReportViewState { Loading, Failed, Empty, Content };

// The rule every report view follows: the failure card whenever the last load failed (also
// while "Retry" or a refresh runs again, and over figures a failed refresh kept), else the
// content once there is a value, else the spinner.
ReportViewState reportViewStateFor(bool hasValue, bool valueIsEmpty, bool failed);

// What a report view shows by that rule: a centred spinner, the failure card, the centred
// empty text, or the content. Only the shown part takes room, so the view is as tall as it.
class ReportStateView : public QWidget {
    Q_OBJECT
public:
    // Object names from prefix: prefix + "Loading", "LoadFailed", "Empty".
    ReportStateView(const QString& objectNamePrefix, const QString& failureTitle,
                    const QString& emptyText, QWidget* content, std::function<void()> onRetry,
                    QWidget* parent = nullptr);

    void show(ReportViewState state, const QString& failure = QString());
    ReportViewState shown() const { return m_shown; }
    LoadFailureCard* failureCard() const { return m_failure; }
    QWidget* content() const { return m_content; }

private:
    QWidget* m_loading = nullptr;
    QWidget* m_failed = nullptr;
    LoadFailureCard* m_failure = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_content = nullptr;
    ReportViewState m_shown = ReportViewState::Loading;
};

} // namespace kiv
