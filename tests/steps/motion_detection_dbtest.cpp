// Motion-detection configurations and their schedule links, from a scratch
// source into a target that already holds the cameras and the schedules.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

class MotionDetectionTest : public test_support::MigrationTest {
protected:
    void cameras(const std::string& ids) {
        tgt("INSERT INTO \"Device\" (\"ID\", \"Category\", \"Type\") "
            "SELECT id, 9, 20 FROM unnest(ARRAY[" +
            ids + "]) AS id;");
    }
    // (ID, CameraID, IsAlarmRecording) in both databases, as the Schedule step leaves them.
    void schedules(const std::string& values) {
        src("INSERT INTO \"Schedule\" (\"ID\", \"CameraID\", \"IsAlarmRecording\") VALUES " +
            values + ";");
        tgt("INSERT INTO \"Schedule\" (\"ID\", \"CameraID\") SELECT id, camera FROM (VALUES " +
            values + ") AS s(id, camera, alarm);");
    }
    Rows scheduleLinks() {
        return tgtRows("SELECT * FROM \"MotionDetectionSchedule\" ORDER BY \"ID\"");
    }
};

TEST_F(MotionDetectionTest, NonAsciiNamesAreNumberedPerCamera) {
    cameras("0, 5, 7");
    // Rows in camera order; camera 9 is no longer in the inventory.
    src("INSERT INTO \"MotionDetectionInfo\" (\"ID\", \"CameraID\", \"Name\", \"PreviewImage\") "
        "VALUES (1, 0, 'Büro', 'p'), (2, 5, 'Front', 'p'), (3, 5, 'Tür', NULL),"
        " (4, 5, 'Back', 'p'), (5, 5, 'Küche', 'p'), (6, 7, 'Größe', 'p'), (8, 9, 'Gone', 'p');");

    ASSERT_TRUE(migrator->migrateMotionDetectionInfo());

    EXPECT_EQ(tgtRows("SELECT \"ID\", \"CameraID\", \"Name\", \"PreviewImage\" FROM "
                      "\"MotionDetectionInfo\" ORDER BY \"ID\""),
              (Rows{{"1", "0", "Configuration001", ""},
                    {"2", "5", "Front", ""},
                    {"3", "5", "Configuration001", ""},
                    {"4", "5", "Back", ""},
                    {"5", "5", "Configuration002", ""},
                    {"6", "7", "Configuration001", ""}}));
    EXPECT_EQ(tgtValue("SELECT nextval('\"MotionDetectionInfo_ID_seq\"')"), "7");
    EXPECT_EQ(log->count("Remove data of cameras which are no longer used in LCV Ad: "), 1);
    EXPECT_EQ(log->count("Finished migrating table: MotionDetectionInfo"), 1);
}

TEST_F(MotionDetectionTest, GeneratedNamesPassOverNamesTheCameraAlreadyUses) {
    cameras("5, 7");
    schedules("(10, 5, FALSE), (12, 7, FALSE)");
    // Camera 5 already has configurations named like the first and third
    // generated names; camera 7 has none, so another camera's names do not count.
    src("INSERT INTO \"MotionDetectionInfo\" (\"ID\", \"CameraID\", \"Name\") VALUES"
        " (1, 5, 'Configuration001'), (2, 5, 'Tür'), (3, 5, 'Küche'), (4, 5, 'Configuration003'),"
        " (6, 7, 'Größe'), (8, 7, 'Night');"
        "INSERT INTO \"MotionDetectionSchedule\" VALUES"
        " (1, 10, 'Tür'), (2, 10, 'Configuration001'), (3, 12, 'Größe');");

    ASSERT_TRUE(migrator->migrateMotionDetectionInfo());
    ASSERT_TRUE(migrator->migrateMotionDetectionSchedule());

    EXPECT_EQ(tgtRows("SELECT \"ID\", \"CameraID\", \"Name\" FROM \"MotionDetectionInfo\" "
                      "ORDER BY \"ID\""),
              (Rows{{"1", "5", "Configuration001"},
                    {"2", "5", "Configuration002"},
                    {"3", "5", "Configuration004"},
                    {"4", "5", "Configuration003"},
                    {"6", "7", "Configuration001"},
                    {"8", "7", "Night"}}));
    // Each link still names the configuration it named in the source.
    EXPECT_EQ(scheduleLinks(), (Rows{{"1", "10", "Configuration002"},
                                     {"2", "10", "Configuration001"},
                                     {"3", "12", "Configuration001"}}));
}

TEST_F(MotionDetectionTest, ConfigurationFailingOnItsFirstRowFailsTheStep) {
    cameras("5");
    tgt("ALTER TABLE \"MotionDetectionInfo\" ADD CONSTRAINT sane CHECK (\"Sensitivity\" < 100);");
    src("INSERT INTO \"MotionDetectionInfo\" (\"ID\", \"CameraID\", \"Name\", \"Sensitivity\") "
        "VALUES (1, 5, 'Front', 100), (2, 5, 'Back', 1);");

    EXPECT_FALSE(migrator->migrateMotionDetectionInfo());

    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_NE(log->contents().find("violates check constraint \"sane\""), std::string::npos);
    migrator->rollbackTarget();
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"MotionDetectionInfo\""), "0");
}

TEST_F(MotionDetectionTest, LinksTakeTheTargetNamesAndPinSchedulesAreAdded) {
    cameras("5, 7");
    schedules("(10, 5, FALSE), (11, 5, FALSE), (12, 7, TRUE), (13, 7, TRUE)");
    src("INSERT INTO \"MotionDetectionInfo\" (\"ID\", \"CameraID\", \"Name\") VALUES"
        " (2, 5, 'Front'), (3, 5, 'Tür'), (6, 7, 'Größe'), (8, 7, 'Night');"
        "INSERT INTO \"MotionDetectionSchedule\" VALUES"
        " (1, 10, 'Tür'), (2, 10, 'Front'),"
        " (3, 11, 'Größe'),"  // a configuration of camera 7 on a schedule of camera 5
        " (4, 13, 'Night');"
        // Camera 7's motion-detection pin triggers alarm schedule 12.
        "INSERT INTO \"IoPin\" (\"ID\", \"IoBoxID\", \"PinNumber\", \"Type\") VALUES (1, 50, 7, "
        "1001);"
        "INSERT INTO \"Schedule2IoPin\" VALUES (12, 50, 7, 0, 0), (13, 50, 7, 0, 0);");
    ASSERT_TRUE(migrator->migrateMotionDetectionInfo());

    ASSERT_TRUE(migrator->migrateMotionDetectionSchedule());

    // Schedule 13 already has a link; schedule 12 gets one after the highest ID,
    // naming 'Größe' (used by link 3) or 'Night' (used by link 4), not both.
    const Rows links = scheduleLinks();
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(Rows(links.begin(), links.begin() + 3),
              (Rows{{"1", "10", "Configuration001"}, {"2", "10", "Front"}, {"4", "13", "Night"}}));
    EXPECT_EQ(links[3][0], "5");
    EXPECT_EQ(links[3][1], "12");
    EXPECT_TRUE(links[3][2] == "Configuration001" || links[3][2] == "Night") << links[3][2];
    EXPECT_EQ(log->count("Finished migrating table: MotionDetectionSchedule"), 1);
}

TEST_F(MotionDetectionTest, PinSchedulesIntoAnEmptyTableStartAtTwo) {
    cameras("5, 7");
    schedules("(11, 5, FALSE), (12, 7, TRUE), (14, 7, FALSE), (15, 7, TRUE)");
    src("INSERT INTO \"MotionDetectionInfo\" (\"ID\", \"CameraID\", \"Name\") VALUES"
        " (6, 7, 'Dawn'), (8, 7, 'Night');"
        // Neither link names a configuration of its schedule's camera.
        "INSERT INTO \"MotionDetectionSchedule\" VALUES (1, 11, 'Dawn'), (2, 11, 'Night');"
        "INSERT INTO \"IoPin\" (\"ID\", \"IoBoxID\", \"PinNumber\", \"Type\") VALUES"
        " (1, 50, 7, 1001), (2, 50, 5, 1);"
        "INSERT INTO \"Schedule2IoPin\" VALUES"
        " (12, 50, 7, 0, 0), (14, 50, 7, 0, 0), (15, 50, 7, 0, 0), (11, 50, 5, 0, 0);");
    ASSERT_TRUE(migrator->migrateMotionDetectionInfo());

    ASSERT_TRUE(migrator->migrateMotionDetectionSchedule());

    // Each alarm schedule of the pin gets one link although camera 7 has two
    // configurations; schedule 14 does not record on alarm.
    const Rows links = scheduleLinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0][0], "2");
    EXPECT_EQ(links[0][1], "12");
    EXPECT_EQ(links[1][0], "3");
    EXPECT_EQ(links[1][1], "15");
    for (const auto& link : links) EXPECT_TRUE(link[2] == "Dawn" || link[2] == "Night") << link[2];
}

TEST_F(MotionDetectionTest, ALinkMatchingTwoConfigurationsOfItsCameraIsWrittenOnce) {
    // Two configurations of camera 5 share a name: the join gives link 1 twice,
    // and writing both rows would stop the whole run on the duplicate ID.
    cameras("5");
    schedules("(10, 5, FALSE)");
    src("INSERT INTO \"MotionDetectionInfo\" (\"ID\", \"CameraID\", \"Name\") VALUES"
        " (2, 5, 'Gate'), (3, 5, 'Gate');"
        "INSERT INTO \"MotionDetectionSchedule\" VALUES (1, 10, 'Gate');");
    ASSERT_TRUE(migrator->migrateMotionDetectionInfo());

    ASSERT_TRUE(migrator->migrateMotionDetectionSchedule());

    EXPECT_EQ(scheduleLinks(), (Rows{{"1", "10", "Gate"}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
}

}  // namespace
