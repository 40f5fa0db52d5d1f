// The installation generator on its own: the same seed gives the same SQL, the
// SQL loads into the older release's schema, and what it loads is consistent
// and holds the kinds of data a real site has.
#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::Rows;

namespace {

// Fixture for the generator tests. Because SetUp builds a new ScratchDatabases for each test,
// every test loads into its own scratch source database, and rows from one test never reach
// another.
class GeneratorTest : public ::testing::Test {
protected:
    // Runs before each test, so dbs is set by the time load or value is called; the databases live
    // as long as the fixture.
    void SetUp() override { dbs = std::make_unique<test_support::ScratchDatabases>(); }

    // Loads a generated installation into the scratch source database.
    void load(int cameras, int seed) {
        // The SQL depends only on the camera count and the seed; an empty string is taken to mean
        // the generator process produced nothing.
        const std::string sql = test_support::generatedInstallation(cameras, seed);
        // An ASSERT inside a void helper returns from load only, so the calling test still goes on
        // to its queries after this failure is reported.
        ASSERT_FALSE(sql.empty()) << "tools/generate_installation did not run";
        std::string error;
        // On failure tryExecSql fills error, which is streamed into the message so the database's
        // own complaint appears next to the failed assertion.
        ASSERT_TRUE(test_support::tryExecSql(dbs->source(), sql, &error)) << error;
    }
    // Returns the query's single result as text, which is why every check compares against string
    // literals such as "120" or "0".
    std::string value(const std::string& sql) {
        return test_support::queryValue(dbs->source(), sql);
    }

    // Owned by the fixture and released when it is destroyed after each test.
    std::unique_ptr<test_support::ScratchDatabases> dbs;
};

// Only the seed changes between calls, with the camera count held at 25: seed 11 twice must give
// byte-identical SQL, and seed 12 must give something else.
TEST_F(GeneratorTest, SameSeedGivesTheSameInstallationAndAnotherSeedAnotherOne) {
    const std::string first = test_support::generatedInstallation(25, 11);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(test_support::generatedInstallation(25, 11), first);
    EXPECT_NE(test_support::generatedInstallation(25, 12), first);
}

// 120 cameras with seed 4 is enough for every consistency rule below to have rows it could break.
TEST_F(GeneratorTest, HoldsExactlyTheRequestedCamerasAndEverythingReferencedExists) {
    load(120, 4);
    // Category 9 marks cameras here and in the later queries, and the count must equal the cameras
    // argument exactly, with no extra or missing camera.
    EXPECT_EQ(value(R"(SELECT count(*) FROM "Device" WHERE "Category" = 9)"), "120");
    // Every check counts the rows that break one rule of a consistent site.
    const std::pair<const char*, const char*> rules[] = {
        {"property rows of missing devices",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "DeviceID" < 2000000000
              AND "DeviceID" NOT IN (SELECT "ID" FROM "Device"))"},
        {"port rows of missing devices",
         R"(SELECT count(*) FROM "PortProperty" WHERE "DeviceID" NOT IN (SELECT "ID" FROM "Device"))"},
        {"devices without an address",
         R"(SELECT count(*) FROM "Device" d WHERE
              (SELECT count(*) FROM "PortProperty" p WHERE p."DeviceID" = d."ID"
                 AND p."Name" IN ('Server Name', 'Server Port')) <> 2)"},
        {"devices without a name",
         R"(SELECT count(*) FROM "Device" WHERE "ID" NOT IN
              (SELECT "DeviceID" FROM "DeviceProperty" WHERE "Name" = 'Name'))"},
        {"schedules of missing cameras",
         R"(SELECT count(*) FROM "Schedule" WHERE "CameraID" NOT IN
              (SELECT "ID" FROM "Device" WHERE "Category" = 9))"},
        {"cleanup jobs of missing schedules",
         R"(SELECT count(*) FROM "CleanupJobSchedule" WHERE "ScheduleID" NOT IN (SELECT "ID" FROM "Schedule"))"},
        {"configurations of one camera sharing a name",
         R"(SELECT count(*) FROM (SELECT 1 FROM "MotionDetectionInfo" GROUP BY "CameraID", "Name" HAVING count(*) > 1) d)"},
        {"schedule links to missing schedules",
         R"(SELECT count(*) FROM "MotionDetectionSchedule" m WHERE NOT EXISTS
              (SELECT 1 FROM "Schedule" s JOIN "MotionDetectionInfo" i ON i."CameraID" = s."CameraID"
               WHERE s."ID" = m."ScheduleID" AND i."Name" = m."MotionDetectionInfoName"))"},
        {"pins of missing devices",
         R"(SELECT count(*) FROM "IoPin" WHERE "IoBoxID" NOT IN (SELECT "ID" FROM "Device"))"},
        {"schedule pin links to missing pins",
         R"(SELECT count(*) FROM "Schedule2IoPin" s WHERE NOT EXISTS (SELECT 1 FROM "IoPin" p
              WHERE p."IoBoxID" = s."IoBoxID" AND p."PinNumber" = s."PinNumber"))"},
        {"audio links to missing devices",
         R"(SELECT count(*) FROM "Audio2Camera" WHERE "AudioID" NOT IN (SELECT "ID" FROM "Device")
              OR "CameraID" NOT IN (SELECT "ID" FROM "Device"))"},
        {"encoder units without four channel cameras at one address",
         R"(SELECT count(*) FROM (SELECT p."Value", count(*) AS n FROM "Device" d
              JOIN "PortProperty" p ON p."DeviceID" = d."ID" AND p."Name" = 'Server Name'
              WHERE d."Category" = 9 AND d."Type" = 48 GROUP BY p."Value") u WHERE n <> 4)"},
        {"sequences behind their tables",
         R"(SELECT CASE WHEN (SELECT last_value FROM "Device_ID_seq") < (SELECT max("ID") FROM "Device")
              OR (SELECT last_value FROM "Schedule_ID_seq") < (SELECT max("ID") FROM "Schedule") THEN 1 ELSE 0 END)"},
    };
    // Each rule query must return "0"; the rule's name goes into the message so a failure says
    // which rule broke, and EXPECT keeps checking the remaining rules after one fails.
    for (const auto& [rule, sql] : rules) EXPECT_EQ(value(sql), "0") << rule;
}

// A larger site of 200 cameras with seed 1, so that even rare kinds of data come out at least
// once.
TEST_F(GeneratorTest, CoversTheKindsOfDataARealSiteHolds) {
    load(200, 1);
    // Each query counts the rows of one kind of data; only presence is tested, so one row of a
    // kind is enough to pass.
    const std::pair<const char*, const char*> kinds[] = {
        {"generic cameras of a generic model",
         R"(SELECT count(*) FROM "Device" d JOIN "DeviceProperty" p ON p."DeviceID" = d."ID"
              AND p."Name" = 'Type Name' WHERE d."Type" = 60 AND p."Value" IN ('HVX-KG25', 'HVX-KH29U', 'HVX-KH29R',
              'HVX-KP201', 'HVX-KQ201', 'HVX-KQ201T', 'HVX-KQ203', 'HVX-KR21', 'HVX-KR21T', 'HVX-KR23'))"},
        {"generic cameras of another model",
         R"(SELECT count(*) FROM "Device" d JOIN "DeviceProperty" p ON p."DeviceID" = d."ID"
              AND p."Name" = 'Type Name' WHERE d."Type" = 60 AND p."Value" NOT IN ('HVX-KG25', 'HVX-KH29U',
              'HVX-KH29R', 'HVX-KP201', 'HVX-KQ201', 'HVX-KQ201T', 'HVX-KQ203', 'HVX-KR21', 'HVX-KR21T', 'HVX-KR23'))"},
        {"library devices", R"(SELECT count(*) FROM "Device" WHERE "Type" = 61)"},
        {"U and R variants",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Value" ~ '^HVX-KB2[1357][UR]$')"},
        {"encoder IO boxes on channels",
         R"(SELECT count(*) FROM "Device" d JOIN "DeviceProperty" p ON p."DeviceID" = d."ID"
              AND p."Name" = 'Channel' WHERE d."Type" = 48 AND d."Category" = 10)"},
        {"encoder audio channels",
         R"(SELECT count(*) FROM "Device" WHERE "Type" = 48 AND "Category" = 14)"},
        {"BarioNet IO boxes",
         R"(SELECT count(*) FROM "Device" WHERE "Type" = 30 AND "Category" = 10)"},
        {"remote cameras",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Name" = 'Remote ID' AND "Value" <> '0')"},
        {"cameras sharing an address",
         R"(SELECT count(*) FROM (SELECT "Value" FROM "PortProperty" p JOIN "Device" d ON d."ID" = p."DeviceID"
              WHERE p."Name" = 'Server Name' AND d."Category" = 9 AND d."Type" <> 48
              GROUP BY "Value" HAVING count(*) > 1) s)"},
        {"NTSC cameras",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Name" = 'TV Standard' AND "Value" = 'NTSC')"},
        {"PAL cameras",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Name" = 'TV Standard' AND "Value" = 'PAL')"},
        {"dual codec cameras",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Value" IN ('JPEG-MPEG4', 'MPEG4-JPEG'))"},
        {"H.264 cameras",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Name" = 'Video Codec' AND "Value" = 'h.264')"},
        {"schedules with both settings sets",
         R"(SELECT count(*) FROM "Schedule" WHERE "IsContinuousRecording" AND "IsAlarmRecording")"},
        {"schedules with one settings set",
         R"(SELECT count(*) FROM "Schedule" WHERE "IsContinuousRecording" <> "IsAlarmRecording")"},
        {"weekly schedules", R"(SELECT count(*) FROM "Schedule" WHERE "ScheduleType" = 2)"},
        {"cleanup jobs", R"(SELECT count(*) FROM "CleanupJobSchedule")"},
        {"non-ASCII detection names",
         R"(SELECT count(*) FROM "MotionDetectionInfo" WHERE "Name" ~ '[^\x01-\x7f]')"},
        {"detection points", R"(SELECT count(*) FROM "MotionDetectionPoint")"},
        {"detection schedule links", R"(SELECT count(*) FROM "MotionDetectionSchedule")"},
        {"motion-detection pins",
         R"(SELECT count(*) FROM "IoPin" WHERE "Type" = 1001 AND "PinNumber" = "IoBoxID")"},
        {"pin schedule links", R"(SELECT count(*) FROM "Schedule2IoPin")"},
        {"pin camera links", R"(SELECT count(*) FROM "IoPin2Camera")"},
        {"camera groups with remote members",
         R"(SELECT count(*) FROM "CameraGroup2Camera" WHERE "RemoteServerName" IS NOT NULL)"},
        {"storage links", R"(SELECT count(*) FROM "Camera2StorageLocation")"},
        {"masks of mapped codes",
         R"(SELECT count(*) FROM "DynamicMask" WHERE "MaskType" IN (2, 6, 7))"},
        {"limitations of other servers",
         R"(SELECT count(*) FROM "Limitation" WHERE "RemoteServerID" IS DISTINCT FROM 0)"},
        {"meta filters", R"(SELECT count(*) FROM "MetaFilter")"},
        {"system output pins", R"(SELECT count(*) FROM "SystemOutputPin")"},
        {"layout images", R"(SELECT count(*) FROM "Image")"},
        {"camera sequences longer than a frame shows",
         R"(SELECT count(*) FROM (SELECT "ImageControlID" FROM "ImageControl2Camera" WHERE "SequenceMode" <> 0
              GROUP BY 1 HAVING count(*) > 16) s)"},
        {"names with forbidden characters",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Name" = 'Name' AND "Value" ~ '[\\/:,;*?"<>|\[\]]')"},
        {"names with apostrophes",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Name" = 'Name' AND "Value" LIKE '%''%')"},
        {"non-ASCII names",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Name" = 'Name' AND "Value" ~ '[^\x01-\x7f]')"},
        {"names over 32 characters",
         R"(SELECT count(*) FROM "DeviceProperty" WHERE "Name" = 'Name' AND length("Value") > 32)"},
    };
    // The kind's label is streamed so a failure names the kind of data the generator left out at
    // this size and seed.
    for (const auto& [kind, sql] : kinds) EXPECT_NE(value(sql), "0") << kind;

    // Realistic proportions: about sixty property rows and five port rows per
    // camera, and a few schedules each.
    const double properties = std::stod(value(
        R"(SELECT avg(n) FROM (SELECT count(*) AS n FROM "DeviceProperty" p JOIN "Device" d ON d."ID" = p."DeviceID"
             WHERE d."Category" = 9 GROUP BY p."DeviceID") s)"));
    // The average is taken over cameras grouped in the join, so a camera with no property rows at
    // all does not pull it down; it only has to fall strictly between 50 and 75.
    EXPECT_GT(properties, 50);
    // If the generator adds or drops properties per camera, these bounds are what catch the
    // change.
    EXPECT_LT(properties, 75);
    // This is an exact count, not a range: 200 cameras times five port rows each gives 1000, so
    // any change to the number of port rows per camera breaks it.
    EXPECT_EQ(
        value(R"(SELECT count(*) FROM "PortProperty" p JOIN "Device" d ON d."ID" = p."DeviceID"
                       WHERE d."Category" = 9)"),
        "1000");
    // Dividing by 200.0 keeps the division in floating point; for example, 600 schedules give 3.0.
    // Every row in Schedule is counted, whichever camera it belongs to.
    const double schedules = std::stod(value(R"(SELECT count(*) / 200.0 FROM "Schedule")"));
    // The strict bound of 1.5 means more than 300 schedules for the 200 cameras.
    EXPECT_GT(schedules, 1.5);
    // The strict bound of 5 means fewer than 1000 schedules, so between 301 and 999 rows pass.
    EXPECT_LT(schedules, 5);
}

}  // namespace
