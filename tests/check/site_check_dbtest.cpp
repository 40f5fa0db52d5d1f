// The site check counts a second property row only where a statement reads
// it: the same rows on devices no statement reads them for are no finding.
#include <gtest/gtest.h>

#include "check/site_check.hpp"
#include "support/test_db.hpp"

namespace {

class SiteCheckScopeTest : public test_support::MigrationTest {
protected:
    std::vector<std::string> findings() {
        site_check::SourceReader reader;
        EXPECT_TRUE(reader.open(dbs->source()));
        const auto found = site_check::findProblems(reader, *migrator->target);
        EXPECT_TRUE(found.has_value());
        return found.value_or(std::vector<std::string>{});
    }
};

TEST_F(SiteCheckScopeTest, SecondRowsWhereNoStatementReadsThemAreNoFinding) {
    // 17: a live camera without schedules; 18: a deleted remote camera.
    src(R"SQL(INSERT INTO "Device" VALUES (17, 9, 55, false, 0), (18, 9, 55, true, 0);
        INSERT INTO "PortProperty" VALUES (17, 'Server Name', 'a'), (17, 'Server Port', '80'),
            (18, 'Server Name', 'b'), (18, 'Server Name', 'c'), (18, 'Server Port', '80');
        INSERT INTO "DeviceProperty" VALUES (17, 'Remote ID', '0'), (17, 'Name', 'Cam'),
            (17, 'Default Resolution', '640x480'), (17, 'Default Resolution', '320x240'),
            (17, 'Mount Angle', '0 degrees'), (17, 'Mount Angle', '90 degrees'),
            (18, 'Remote ID', '3'), (18, 'Name', 'X'), (18, 'Name', 'Y');)SQL");
    EXPECT_EQ(findings(), std::vector<std::string>{});

    // Once a schedule reads camera 17, its second resolution counts.
    src(R"(INSERT INTO "Schedule" ("ID", "CameraID") VALUES (1, 17))");
    EXPECT_EQ(
        findings(),
        std::vector<std::string>{
            R"(Source check: device 17 has 2 "Default Resolution" rows in "DeviceProperty": '320x240', '640x480')"});
}

TEST_F(SiteCheckScopeTest, AnEmptySiteAndTheServersPseudoDevicesAreNoFinding) {
    tgt(R"(INSERT INTO "Device" VALUES (2000000001, 9, 60, false, 0, '', 0))");
    EXPECT_EQ(findings(), std::vector<std::string>{});
}

}  // namespace
