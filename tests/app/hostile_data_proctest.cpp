// Hostile data in the source: quotes, backslashes, SQL fragments, control
// characters, 100 000-character values, 10-digit IDs and NULL wherever the
// schema allows. The run must succeed with whole, correctly sanitised values
// and run none of the text as SQL. (Broken UTF-8 cannot reach the program: the
// source database is UTF8 and refuses it, and the connection reads UTF8.)
#include <gtest/gtest.h>

#include <string>

#include "support/installation.hpp"
#include "support/process.hpp"
#include "support/test_db.hpp"

using test_support::ProgramRun;
using test_support::Rows;

namespace {

constexpr const char* kSource = "lumencourtvault";
constexpr const char* kTarget = "recordserver";
const std::string kLong(100000, 'x');

TEST(HostileDataTest, HostileTextsLongValuesBigIdsAndNullsAreMigratedWholeAndNeverRunAsSql) {
    test_support::resetNamedDatabases();
    // Camera 1: quotes, a backslash and an injection attempt in its name.
    // Camera 2: control characters. Camera 9876543210: a 100 000-character
    // name. Everything nullable is NULL.
    test_support::execSql(kSource, R"SQL(
        INSERT INTO "Device" VALUES (1, 9, 55, false, 0), (2, 9, 55, false, 0),
                                    (9876543210, 9, 55, false, 0);
        INSERT INTO "PortProperty" VALUES (1, 'Server Name', 'a''b'), (1, 'Server Port', NULL),
            (2, 'Server Name', E'c\\d'), (2, 'Server Port', '80'),
            (9876543210, 'Server Name', '10.9.9.9'), (9876543210, 'Server Port', '80');
        INSERT INTO "DeviceProperty" SELECT d, n, v FROM
            (VALUES (1), (2), (9876543210)) AS ids(d),
            (VALUES ('Remote ID', '0'), ('Category', 'Camera'), ('Type', 'HVX-KG21'),
                    ('Video Codec', NULL), ('TV Standard', NULL), ('Default Interval', NULL))
            AS props(n, v);
        INSERT INTO "DeviceProperty" VALUES
            (1, 'Name', E'O''Brien\\''; DROP TABLE "Device"; --'),
            (2, 'Name', E'Cam\x01\tTab\nLine'),
            (9876543210, 'Name', repeat('x', 100000));
        INSERT INTO "IoPin" VALUES (9876543211, 9876543210, 9876543210, 1001, NULL, true, false, NULL, false);
        INSERT INTO "IoPin2Camera" VALUES (9876543211, 9876543210, NULL, 0), (9876543211, 1, 0, 0);
        INSERT INTO "CameraGroup" VALUES (9876543212, repeat('x', 100000), E'\'); DELETE FROM "Device"; --', 0, 0),
                                         (3, NULL, NULL, 0, 0);
        INSERT INTO "CameraGroup2Camera" VALUES (9876543212, 9876543210, 0, 0, NULL);
        INSERT INTO "MotionDetectionInfo" ("ID", "CameraID", "Name", "PreviewImage")
            VALUES (9876543213, 9876543210, E'It''s \\ here', NULL), (7, 1, repeat('x', 100000), NULL);
        INSERT INTO "MetaFilter" ("ID", "DeviceID", "Name", "PassingLine", "Comment")
            VALUES (9876543214, 9876543210, NULL, NULL, repeat('y', 100000));
        INSERT INTO "DynamicMask" ("ID", "CameraID", "MaskType", "Area") VALUES (8, 1, 2, NULL);
        INSERT INTO "Limitation" ("DeviceID", "RemoteServerID", "Resolution", "VideoCodec", "Signature")
            VALUES (9876543210, 0, NULL, NULL, NULL), (1, NULL, NULL, NULL, NULL);
        INSERT INTO "SystemOutputPin" VALUES (9876543215, NULL, 0, false, false, 0);
        INSERT INTO "Schedule" ("ID", "CameraID", "ScheduleType", "StartTime", "IsAlarmRecording")
            VALUES (9876543216, 9876543210, 1, '2001-01-01 00:00:00', true);
        INSERT INTO "Layout" ("ID", "Name", "Description") VALUES (1, E'L''ay\\out; DROP TABLE "CDB_T_Layout"', NULL);
        INSERT INTO "ImageControl" ("ID", "LayoutID") VALUES (9876543217, 1);
        INSERT INTO "ImageControl2Camera" VALUES (9876543217, 9876543210, 0, 0);)SQL");

    ProgramRun run;
    const auto result = run.runMode("Server");
    ASSERT_EQ(result.exitCode, 0) << result.output << run.logText().substr(0, 5000);
    EXPECT_EQ(run.logText().find("Failed to Execute SQL"), std::string::npos);

    // No fragment ran: every table is still there and still holds its rows.
    EXPECT_EQ(test_support::queryValue(kSource, "SELECT count(*) FROM \"Device\""), "3");
    EXPECT_EQ(test_support::queryValue(
                  kTarget, "SELECT count(*) FROM \"Device\" WHERE \"ID\" IN (1, 2, 9876543210)"),
              "3");
    EXPECT_EQ(test_support::queryValue("newlcv",
                                       "SELECT \"Name\" FROM \"CDB_T_Layout\" WHERE \"ID\" = 1000"),
              "L'ay\\out; DROP TABLE \"CDB_T_Layout\"");

    // Names: forbidden characters replaced and the name cut to its units,
    // control characters kept, the long name cut to 27 units.
    const Rows names = test_support::query(
        kTarget,
        "SELECT \"DeviceID\", \"Value\" FROM \"DeviceProperty\" WHERE \"Name\" = 'Name' AND "
        "\"DeviceID\" IN (1, 2, 9876543210) ORDER BY 1");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[0][1].starts_with("_O'Brien_'_ DROP TABLE _Devi_")) << names[0][1];
    EXPECT_EQ(names[0][1].size(), 32u);
    EXPECT_EQ(names[1][1], "Cam\x01\tTab\nLine");
    EXPECT_TRUE(names[2][1].starts_with("_" + std::string(27, 'x') + "_"))
        << names[2][1].substr(0, 60);
    EXPECT_EQ(names[2][1].size(), 32u);

    // Long values and 10-digit IDs kept whole. A NULL text arrives as the
    // empty text: the copy reads NULL as '' (as the source schema notes).
    EXPECT_EQ(test_support::query(kTarget,
                                  "SELECT \"ID\", length(\"Name\"), \"Description\" FROM "
                                  "\"CameraGroup\" ORDER BY 1"),
              (Rows{{"3", "0", ""}, {"9876543212", "100000", "'); DELETE FROM \"Device\"; --"}}));
    EXPECT_EQ(test_support::query(kTarget,
                                  "SELECT \"ID\", \"CameraID\", length(\"Name\") FROM "
                                  "\"MotionDetectionInfo\" ORDER BY 1"),
              (Rows{{"7", "1", "100000"}, {"9876543213", "9876543210", "11"}}));
    EXPECT_EQ(
        test_support::query(kTarget, "SELECT \"ID\", length(\"Comment\") FROM \"MetaFilter\""),
        (Rows{{"9876543214", "100000"}}));
    EXPECT_EQ(
        test_support::query(kTarget, "SELECT \"IoPinID\", \"CameraID\" FROM \"IoPin2Camera\""),
        (Rows{{"9876543211", "1"}}));
    EXPECT_EQ(
        test_support::queryValue(kTarget, "SELECT \"CameraGroupID\" FROM \"CameraGroup2Camera\""),
        "9876543212");
}

}  // namespace
