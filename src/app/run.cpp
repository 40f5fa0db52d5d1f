// The run, top to bottom as the operator's checklist: arguments, log, dump
// file, connections, the server chain (server mode), the layouts, each made
// durable before it counts, exit code and the run's report.
#include "app/run.hpp"

#include <optional>

#include "app/chain.hpp"
#include "app/run_report.hpp"
#include "common/log.hpp"
#include "db/statements.hpp"
#include "migration/migrator.hpp"
#include "migration/site_check.hpp"
#include "platform/platform.hpp"

namespace {
// The log's base folder is the second argument without this many characters.
constexpr size_t kCutFromBasePath = 11;
constexpr const char* kDumpFile = "LCVDBDump.dat";
constexpr const char* kReportFile = "DB_Migration_Report.txt";

// The report goes beside the log, in <base>/Log/detail.
std::string besideLog(const std::string& fileName) {
    const std::string& log = logPath();
    return log.substr(0, log.rfind(platform::kPathSeparator) + 1) + fileName;
}

// The run commits without waiting for the disk (DbConnection::connect). Before
// an exit code speaks for what it wrote, the database it wrote to gets one
// commit that does wait, re-setting one of the run's own sequences there.
//
// The server chain (or its rollback) wrote to the target and, in its first
// step, the source's TV standard rows. Both databases live on the one server,
// whose write-ahead log they share, so the target's flush covers the source
// too; the source keeps no sequence the program could lean on.
bool makeServerWritesDurable(Migrator& migrator) {
    return db::commitDurably(*migrator.target, "Device_ID_seq");
}

// The layouts (or their clean-up) wrote to the client database, where the
// target connection points since the layouts began.
bool makeClientWritesDurable(Migrator& migrator) {
    return db::commitDurably(*migrator.target, "Layout_ID_seq");
}
}  // namespace

int runMigration(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        writeLog("Not enough parameters. Migration tool will exit.", nullptr, 1);
        return 1;
    }
    const std::string& mode = arguments[0];
    const std::string& basePath = arguments[1];

    // A path of 11 characters or fewer leaves no base folder: the log would
    // land at the filesystem root, so such a path is refused outright.
    const std::optional<std::string> baseFolder =
        platform::dropLastCharacters(basePath, kCutFromBasePath);
    if (!baseFolder || baseFolder->empty()) {
        writeLog("The second parameter must be longer than 11 characters. Migration tool will exit.",
                 nullptr, 1);
        return 1;
    }
    prepareLogPath(*baseFolder);
    const bool serverMode = mode != "Client";
    // Written when the run ends, whichever return ends it: declared before the
    // Migrator, it outlives the Migrator's finish banner.
    RunReport report(besideLog(kReportFile), serverMode);
    using Kind = RunOutcome::Kind;

    if (!platform::pathExists(kDumpFile)) {
        writeLog("No DB dump file exists. Migration tool will exit.", nullptr, 0);
        return report.end({Kind::noDumpFile});
    }

    // From here on every return destroys the Migrator, which logs the finish
    // banner and closes both connections.
    Migrator migrator;
    report.watch(migrator);
    if (!migrator.source->connect("lumencourtvault") || !migrator.target->connect("recordserver"))
        return report.end({Kind::connectionFailed});
    // Read-only: a site the chain cannot migrate is refused before anything changes.
    if (serverMode && !site_check::siteIsReadyForMigration("lumencourtvault", *migrator.target))
        return report.end({Kind::refusedByCheck});

    // A part counts as done only once it is on disk; what a failed part left
    // behind is undone, and the undoing made durable in turn.
    if (serverMode &&
        !(runServerChain(migrator, basePath, report) && makeServerWritesDurable(migrator))) {
        const bool emptied = migrator.rollbackTarget();
        makeServerWritesDurable(migrator);
        return report.end({Kind::serverMigrationFailed, emptied});
    }
    // Counted before the layouts point the target connection at the client database.
    if (serverMode) report.countDevices(migrator);
    if (!(report.recordStep(kLayoutStep, [&] { return migrator.migrateLayouts(serverMode); }) &&
          makeClientWritesDurable(migrator))) {
        const bool removed = migrator.cleanupLayouts();
        makeClientWritesDurable(migrator);
        return report.end({Kind::layoutsFailed, removed});
    }
    return report.end({Kind::finished});
}
