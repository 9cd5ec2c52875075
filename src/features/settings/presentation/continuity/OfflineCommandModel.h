#pragma once

#include "core/offline/OfflineCommand.h"

#include <QAbstractListModel>
#include <QList>

namespace kiv {

// The recorded commands newest capture first. A new list that only changes states, or only
// adds captures, updates the rows it touches; any other change resets the model.
class OfflineCommandModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        DetailRole = Qt::UserRole + 1, // resource type, time and id, over two lines
        StateRole,                     // the state as stored
        StateColorRole,
        CommandIdRole,
    };

    explicit OfflineCommandModel(QObject* parent = nullptr);

    // commands in capture order, as the continuity state holds them.
    void setCommands(const QList<OfflineCommand>& commands);
    const OfflineCommand& commandAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool sameCommands(const QList<OfflineCommand>& next, qsizetype count) const;

    QList<OfflineCommand> m_commands; // in capture order; row 0 is the last
};

} // namespace kiv
