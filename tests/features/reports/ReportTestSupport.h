#pragma once

#include "ApprovalTestSupport.h"
#include "features/LoadFaults.h"

#include "features/reports/data/ReportExporter.h"

#include <QDir>
#include <QRegularExpression>

namespace kiv::testing {

// Scratch Downloads and documents folders under the fixture's scratch folder; the exports of
// the container go there.
struct ScratchReportFolders {
    explicit ScratchReportFolders(StandInFixture& f) {
        QDir(f.scratch.path()).mkdir(QStringLiteral("Downloads"));
        QDir(f.scratch.path()).mkdir(QStringLiteral("Documents"));
        folders = {f.scratch.filePath(QStringLiteral("Downloads")),
                   f.scratch.filePath(QStringLiteral("Documents"))};
        f.container.overrideWith(reportFoldersProvider, [this](state::Ref&) { return folders; });
    }

    // Every entry of the folder, hidden ones included.
    static QStringList entriesOf(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    ReportFolders folders;
};

// A saved valuation file's name: the prefix, the UTC time with "-" for ":", the extension.
inline bool isValuationFileName(const QString& name, const QString& extension) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^kiv-inventory-valuation-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{3}(\d{3})?Z\.([a-z]+)$)"));
    const auto match = pattern.match(name);
    return match.hasMatch() && match.captured(2) == extension;
}

} // namespace kiv::testing
