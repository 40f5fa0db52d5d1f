// The source as one picture: while the run waits inside its chain, another
// session adds a camera with its properties and address, and a layout, to the
// source. The run must migrate the site as it was when the picture was taken,
// exactly as a run on the unchanged site does, and leave the addition alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "support/installation.hpp"
#include "support/pause_point.hpp"
#include "support/process.hpp"
#include "support/session.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;
using test_support::Session;

namespace {

constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
constexpr const char* kClient = "newlcv";

// The storage location's path is the run folder's, which each run makes anew.
const std::map<std::string, std::string> kRunFolderMasked = {
    {"StorageLocation", "SELECT to_jsonb(s) - 'Path' FROM \"StorageLocation\" AS s"}};

using MigratedState =
    std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>>;

MigratedState migratedState() {
    return {test_support::tableChecksums(kTarget, kRunFolderMasked),
            test_support::tableChecksums(kClient)};
}

void prepareSite() {
    test_support::resetNamedDatabases();
    test_support::loadSqlFile(kSource, test_support::fixturePath("every_table.sql"));
}

constexpr const char* kAddedLater = R"SQL(
    INSERT INTO "Device" ("ID", "Category", "Type", "Deleted", "IndexOrder") VALUES (3, 9, 52, false, 0);
    INSERT INTO "PortProperty" VALUES (3, 'Server Name', '10.0.0.3'), (3, 'Server Port', '80');
    INSERT INTO "DeviceProperty" VALUES
        (3, 'Remote ID', '0'), (3, 'Category', 'Camera'), (3, 'Name', 'Added later'),
        (3, 'Type', 'HVX-KG21'), (3, 'Video Codec', 'jpeg'), (3, 'TV Standard', 'PAL');
    INSERT INTO "Layout" ("ID", "Name", "GridColumns", "GridRows") VALUES (2, 'Added later', 1, 1);
)SQL";

TEST(SourcePicture, WhatOthersWriteToTheSourceDuringTheRunIsNotMigrated) {
    prepareSite();
    {
        ProgramRun clean;
        ASSERT_EQ(clean.runMode("Server").exitCode, 0) << clean.logText();
    }
    const MigratedState unchangedSite = migratedState();

    prepareSite();
    // The first device's rows wait before they are written: the picture was
    // taken when the DeviceProperty step began.
    test_support::pauseWritesTo(kTarget, "DeviceProperty");
    Session holder(kTarget);
    holder.exec(std::string("SELECT pg_advisory_lock(") + test_support::kPauseKey + ")");
    ProgramRun run;
    const pid_t program = run.startMode("Server");
    test_support::awaitPausedBackend(kTarget);
    Session other(kSource);
    other.exec(kAddedLater);
    other.close();
    holder.close();
    const auto result = run.wait(program);
    test_support::stopPausing(kTarget, "DeviceProperty");

    EXPECT_EQ(result.exitCode, 0) << run.logText();
    EXPECT_EQ(run.logText().find("Failed to Execute SQL"), std::string::npos) << run.logText();
    EXPECT_EQ(migratedState(), unchangedSite);
    // The addition is the source's own: committed, and not touched by the run.
    EXPECT_EQ(test_support::queryValue(
                  kSource, R"(SELECT count(*) FROM "DeviceProperty" WHERE "DeviceID" = 3)"),
              "6");
}

}  // namespace
