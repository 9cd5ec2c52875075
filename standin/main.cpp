// kiv-standin: the stand-in for the inventory service, for tests and demos.
#include "standin/BulkSeed.h"
#include "standin/StandInServer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

using kiv::standin::StandInOptions;
using kiv::standin::StandInServer;

namespace {

// The result is meant to be returned from main(), which makes 1 the exit code. The message goes to
// standard error, apart from the progress lines on standard output.
int failWith(const QString& message) {
    QTextStream(stderr) << "kiv-standin: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // A GUI application only for the fonts of the PDF exports; it never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this constructor runs, so the variable has to be set
    // before it. A platform the caller has set stays in force.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kiv-standin"));

    // The build has to define KIV_DEV_DIR as a string literal; the default certificate, key and
    // password paths are all built on it.
    const QString devDir = QStringLiteral(KIV_DEV_DIR);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stand-in for the inventory service (test and demo infrastructure). Serves HTTPS on "
        "127.0.0.1 only."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 picks a free one (default: 8443)."),
        QStringLiteral("port"), QStringLiteral("8443"));
    const QCommandLineOption certOption(
        QStringLiteral("cert"), QStringLiteral("PEM certificate (default: the development one)."),
        QStringLiteral("path"), devDir + QStringLiteral("/certs/standin.pem"));
    const QCommandLineOption keyOption(
        QStringLiteral("key"),
        QStringLiteral("PEM key of the certificate (default: the development one)."),
        QStringLiteral("path"), devDir + QStringLiteral("/certs/standin-key.pem"));
    const QCommandLineOption passwordOption(
        QStringLiteral("demo-password-file"),
        QStringLiteral("File holding the demo accounts' password (default: the development one)."),
        QStringLiteral("path"), devDir + QStringLiteral("/demo-password"));
    const QCommandLineOption signingKeyOption(
        QStringLiteral("update-signing-key"),
        QStringLiteral("PEM Ed25519 key that signs release manifests (optional)."),
        QStringLiteral("path"));
    const QCommandLineOption bulkRowsOption(
        QStringLiteral("bulk-rows"),
        QStringLiteral("Rows to add to every list the pages show (default: 0)."),
        QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption bulkNameLengthOption(
        QStringLiteral("bulk-name-length"),
        QStringLiteral("Characters of the added rows' names and texts (default: short ones)."),
        QStringLiteral("length"), QStringLiteral("0"));
    parser.addOptions({portOption, certOption, keyOption, passwordOption, signingKeyOption,
                       bulkRowsOption, bulkNameLengthOption});
    // process() ends the program itself after --help or an unknown option, so the code below sees
    // only options that parsed.
    parser.process(app);

    bool portOk = false;
    // toUInt() refuses "-1" and "80a" through portOk. The upper limit keeps the later cast to
    // quint16 from wrapping: 65536 would become 0 and silently pick a free port.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return failWith(QStringLiteral("--port must be a number from 0 to 65535."));

    QFile passwordFile(parser.value(passwordOption));
    if (!passwordFile.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("cannot read the demo password file %1: %2")
                            .arg(passwordFile.fileName(), passwordFile.errorString()));
    // Trimming drops the line break an editor leaves at the end of the file, which would otherwise
    // belong to the password. A file of nothing but white space therefore counts as empty.
    const QString password = QString::fromUtf8(passwordFile.readAll()).trimmed();
    if (password.isEmpty())
        return failWith(
            QStringLiteral("the demo password file %1 is empty.").arg(passwordFile.fileName()));

    bool bulkOk = false;
    const int bulkRows = parser.value(bulkRowsOption).toInt(&bulkOk);
    if (!bulkOk || bulkRows < 0 || bulkRows > 100000)
        return failWith(QStringLiteral("--bulk-rows must be a number from 0 to 100000."));
    // toInt() overwrites bulkOk, so the row count has to be checked before this call.
    const int bulkNameLength = parser.value(bulkNameLengthOption).toInt(&bulkOk);
    if (!bulkOk || bulkNameLength < 0 || bulkNameLength > 1000)
        return failWith(QStringLiteral("--bulk-name-length must be a number from 0 to 1000."));

    StandInOptions options;
    options.certificatePath = parser.value(certOption);
    options.privateKeyPath = parser.value(keyOption);
    options.accountPassword = password;
    // This option alone has no default, so the path stays empty unless it is given.
    options.updateSigningKeyPath = parser.value(signingKeyOption);

    StandInServer server(options);
    // Rows are added before start(), so the first request already finds them. The returned number
    // of lists is used only in the message.
    const int bulkLists =
        kiv::standin::seedBulkRows(server.state().workspace(), bulkRows, bulkNameLength);
    if (bulkRows > 0)
        QTextStream(stdout) << "kiv-standin: " << bulkRows << " more rows in each of " << bulkLists
                            << " lists" << Qt::endl;
    // A failed start ends the program with the server's own error text, before the event loop
    // runs.
    if (!server.start(quint16(port)))
        return failWith(server.errorString());
    // Printed only once start() has succeeded, so a script can wait for this line. Qt::endl
    // flushes it at once, also into a pipe.
    QTextStream(stdout) << "kiv-standin listening on " << server.baseUrl().toString()
                        << " (127.0.0.1)" << Qt::endl;
    return app.exec();
}
