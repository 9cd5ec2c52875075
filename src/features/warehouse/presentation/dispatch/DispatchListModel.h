#pragma once

#include "features/warehouse/domain/DispatchTask.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

namespace kiv {

// The dispatches of the page, one row each in list order. A new list of the same dispatches
// (a pick mark, a new status) changes only the rows that differ, so the view keeps its place.
class DispatchListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DispatchIdRole = Qt::UserRole + 1 };

    explicit DispatchListModel(QObject* parent = nullptr);

    void setDispatches(const QList<DispatchTask>& tasks, bool usingOfflineSnapshot);
    const DispatchTask& dispatchAt(int row) const { return m_tasks.at(row); }
    const QList<DispatchTask>& dispatches() const { return m_tasks; }
    bool usingOfflineSnapshot() const { return m_offline; }
    // A dispatch whose shipping or cancelling is on its way: its controls take no presses.
    void setBusy(const QString& id, bool busy);
    bool isBusy(const QString& id) const { return m_busy.contains(id); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<DispatchTask> m_tasks;
    bool m_offline = false;
    QSet<QString> m_busy;
};

} // namespace kiv
