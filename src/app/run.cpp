// The run, top to bottom as the operator's checklist: arguments, log, dump
// file, connections, the server chain (server mode), the layouts, each made
// durable before it counts, exit code.
#include "app/run.hpp"

#include <optional>

#include "app/chain.hpp"
#include "common/log.hpp"
#include "db/statements.hpp"
#include "migration/migrator.hpp"
#include "migration/site_check.hpp"
#include "platform/platform.hpp"

namespace {
// The log's base folder is the second argument without this many characters.
constexpr size_t kCutFromBasePath = 11;
constexpr const char* kDumpFile = "LCVDBDump.dat";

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

    if (!platform::pathExists(kDumpFile)) {
        writeLog("No DB dump file exists. Migration tool will exit.", nullptr, 0);
        return 0;
    }
    const bool serverMode = mode != "Client";

    // From here on every return destroys the Migrator, which logs the finish
    // banner and closes both connections.
    Migrator migrator;
    if (!migrator.source->connect("lumencourtvault") || !migrator.target->connect("recordserver"))
        return 1;
    // Read-only: a site the chain cannot migrate is refused before anything changes.
    if (serverMode && !site_check::siteIsReadyForMigration("lumencourtvault", *migrator.target))
        return 1;

    // A part counts as done only once it is on disk; what a failed part left
    // behind is undone, and the undoing made durable in turn.
    if (serverMode && !(runServerChain(migrator, basePath) && makeServerWritesDurable(migrator))) {
        migrator.rollbackTarget();
        makeServerWritesDurable(migrator);
        return 1;
    }
    if (!(migrator.migrateLayouts(serverMode) && makeClientWritesDurable(migrator))) {
        migrator.cleanupLayouts();
        makeClientWritesDurable(migrator);
        return 1;
    }
    return 0;
}
