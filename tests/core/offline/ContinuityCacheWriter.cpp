// Writes continuity caches of a given size over and over until it is killed (or has written
// enough), printing "written" after each complete write. Usage:
//   ContinuityCacheWriter <cache path> <key as hex> <commands>
#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityCacheDocument.h"
#include "core/offline/ContinuityCacheFile.h"
#include "core/utils/Ids.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace kiv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    ContinuityCacheFile file(args.at(1));
    const ContinuityCacheCipher cipher(QByteArray::fromHex(args.at(2).toLatin1()));
    const int commands = args.at(3).toInt();

    ContinuityCacheDocument document;
    document.identity = {"tenant-1", QStringLiteral("company-1"), QStringLiteral("store-1"),
                         "user-1", "host-1"};
    for (int i = 1; i <= commands; ++i) {
        OfflineCommand command;
        command.commandId = uuidV4();
        command.idempotencyKey = offlineIdempotencyKey(command.commandId);
        command.commandType = QStringLiteral("cycle_count_observation");
        command.resourceType = QStringLiteral("stocktake_session");
        command.resourceId = QStringLiteral("session-1");
        command.sequenceNumber = i;
        command.lastKnownVersion = i;
        command.occurredAt = QDateTime::currentDateTimeUtc();
        command.payload = Json{{"countedQuantity", "12.0"}, {"note", std::string(200, 'n')}};
        document.commands.append(command);
    }
    for (int round = 0; round < 5000; ++round) {
        document.lastSyncAt = QDateTime::currentDateTimeUtc();
        if (!file.write(cipher.seal(toJsonBytes(document.toJson()))))
            return 1;
        std::fputs("written\n", stdout);
        std::fflush(stdout);
    }
    return 0;
}
