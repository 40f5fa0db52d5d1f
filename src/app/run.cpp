// The run, top to bottom as the operator's checklist: arguments, log, dump
// file, connections, the server chain (server mode), the layouts, each made
// durable before it counts, exit code and the run's report. A server
// migration is recorded as unfinished on the target database until its last
// part is durable, so a run that could not undo itself is undone by the next one;
// what the target and the client database held before it is kept beside them
// (their before-images) until then, so that undoing gives it back.
#include "app/run.hpp"

#include <optional>

#include "app/chain.hpp"
#include "app/run_report.hpp"
#include "check/site_check.hpp"
#include "common/log.hpp"
#include "db/read_snapshot.hpp"
#include "db/statements.hpp"
#include "layout/layouts.hpp"
#include "platform/platform.hpp"
#include "platform/signals.hpp"
#include "recovery/before_image.hpp"
#include "recovery/unfinished_run.hpp"
#include "steps/migrator.hpp"

namespace {
// The log's base folder is the second argument without this many characters.
constexpr size_t kCutFromBasePath = 11;
constexpr const char* kDumpFile = "LCVDBDump.dat";
constexpr const char* kTargetDatabase = "recordserver";
constexpr const char* kReportFile = "DB_Migration_Report.txt";
// The client tables the removal of the layouts empties or deletes from; the
// client's before-image holds them and every table that refers to them.
const std::vector<std::string> kLayoutTables = {"CDB_T_Layout", "CDB_T_LayoutMonitorSequence"};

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

// The end of a run that leaves no migration behind unfinished: the layouts of
// a whole run, or the rollback of a failed one. What it wrote is made durable
// in the same commit that clears the unfinished-run record and removes the
// before-image of the database the target connection is on; the one in
// `otherDatabase` is no use without the record and is removed after it.
bool finishDurably(Migrator& migrator, const std::string& sequenceName,
                   const std::string& otherDatabase) {
    const platform::StopHold nothingLeftToStop;
    if (!unfinished_run::clearDurably(*migrator.target, kTargetDatabase, sequenceName,
                                      [&] { return before_image::discard(*migrator.target); }))
        return false;
    // Not looked at: without the record a before-image is never put back, and
    // the next run's save replaces it; a failure here is logged all the same.
    before_image::discardIn(otherDatabase);
    return true;
}

// Removes the migrated layouts and gives the client database back what it
// held before the server migration, both on `client`.
bool restoreClientDatabase(db::DbConnection& client) {
    const bool removed = layout::removeLayouts(client);
    return before_image::restore(client) && removed;
}

// Before the undoing of a failed or stopped part: a stop signal is named once.
// Returns the signal, or 0 when the part failed on its own.
int reportStopSignal() {
    const int signalNumber = platform::receivedStopSignal();
    if (signalNumber)
        writeLog("The migration was interrupted by " + platform::signalName(signalNumber) +
                     ": what this run wrote is undone.",
                 1);
    return signalNumber;
}

// A run that found the record of an unfinished migration undoes it first, as
// a failed run's rollback and layout clean-up would, so that the migration
// starts from an empty target and its IDs come out as in a first run. The
// record stays until this run finishes: killed here, the next run does it again.
bool undoUnfinishedMigration(Migrator& migrator) {
    writeLog("An earlier migration into " + std::string(kTargetDatabase) +
                 " was interrupted before it finished: what it wrote is undone first.",
             1);
    const platform::StopHold undoing;
    if (!migrator.rollbackTarget()) return false;
    db::DbConnection client;
    if (!client.connect(migrator.clientDatabaseName, {.logSuccess = false})) return false;
    return restoreClientDatabase(client);
}

// Server mode, between the check and the first step: an unfinished migration
// is undone, and this run is recorded as unfinished before its first row. The
// before-images go with the record: the client's is on disk before it, the
// target's is in its very commit. An undone run's record and before-images
// stay, since the databases hold again what they were taken of.
bool prepareTarget(Migrator& migrator) {
    const std::optional<bool> unfinished =
        unfinished_run::isRecorded(*migrator.target, kTargetDatabase);
    if (!unfinished) return false;
    if (*unfinished) return undoUnfinishedMigration(migrator);
    return before_image::saveDurably(migrator.clientDatabaseName, kLayoutTables) &&
           unfinished_run::record(*migrator.target, kTargetDatabase,
                                  [&] { return migrator.saveTargetBeforeImage(); });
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
        writeLog(
            "The second parameter must be longer than 11 characters. Migration tool will exit.",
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

    // SIGINT, SIGTERM and SIGHUP stop the run before its next statement; it
    // then undoes what it wrote like a failed part.
    platform::installStopSignalHandlers();
    // From here on every return destroys the Migrator, which logs the finish
    // banner and closes both connections.
    Migrator migrator;
    report.watch(migrator);
    // The source's picture (taken by the chain, or by the layouts in client
    // mode) is ended on every path out of here, before the connections close.
    const db::ReadSnapshotEnd endSourcePicture(*migrator.source);
    if (!migrator.source->connect("lumencourtvault") || !migrator.target->connect(kTargetDatabase))
        return report.end({Kind::connectionFailed});
    // Read-only: a site the chain cannot migrate is refused before anything changes.
    if (serverMode && !site_check::siteIsReadyForMigration("lumencourtvault", *migrator.target))
        return report.end({Kind::refusedByCheck});
    if (serverMode && !prepareTarget(migrator)) return report.end({Kind::notPrepared});

    // A part counts as done only once it is on disk; what a failed part left
    // behind is undone, and the undoing made durable in turn. A rollback that
    // emptied the target leaves nothing unfinished behind. The devices are
    // counted for the report before the layouts point the target connection at
    // the client database; a count that failed fails the run like any statement.
    if (serverMode && !(runServerChain(migrator, basePath, report) &&
                        makeServerWritesDurable(migrator) && report.countDevices(migrator))) {
        const int signal = reportStopSignal();
        const platform::StopHold undoing;
        // Emptied only once that is on disk too: otherwise the record stays,
        // and the next run empties the target first.
        bool emptied = migrator.rollbackTarget();
        if (emptied)
            emptied = finishDurably(migrator, "Device_ID_seq", migrator.clientDatabaseName);
        else
            // What the rollback did get done is made durable all the same; the
            // outcome is "not emptied" whatever this gives (a failure is logged).
            makeServerWritesDurable(migrator);
        return report.end({Kind::serverMigrationFailed, emptied, signal});
    }
    // The chain's migration stays unfinished until its layouts are durable.
    if (!(report.recordStep(kLayoutStep, [&] { return migrator.migrateLayouts(serverMode); }) &&
          (serverMode ? finishDurably(migrator, "Layout_ID_seq", kTargetDatabase)
                      : makeClientWritesDurable(migrator)))) {
        const int signal = reportStopSignal();
        const platform::StopHold undoing;
        // Removed only once the removal is on disk as well.
        bool removed =
            serverMode ? restoreClientDatabase(*migrator.target) : migrator.cleanupLayouts();
        removed = makeClientWritesDurable(migrator) && removed;
        return report.end({Kind::layoutsFailed, removed, signal});
    }
    return report.end({Kind::finished});
}
