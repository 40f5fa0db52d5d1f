// The Device step against a real server: units grouped by network address,
// encoder units and their channels, library devices, created children with
// consecutive IndexOrder values, and the repairs run once every unit is in.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

// Drives the migrator's PortProperty and Device steps against scratch source and target servers,
// then compares the target's Device, DeviceProperty and PortProperty rows and the Device_ID_seq
// sequence with hand-traced results. The helpers seed each source address as a Server Name and
// Server Port pair, and seed the target's Name and Type properties as the DeviceProperty step
// would have left them, so a test only adds its own source devices. migrate runs the two steps in
// chain order and stops at the first false. In every test, created devices take IDs above the
// highest source ID, and they are created unit by unit in source order.
class DeviceMigrationTest : public test_support::MigrationTest {
protected:
    // The chain copies the port properties before the devices.
    bool migrate() { return migrator->migratePortProperty() && migrator->migrateDevice(); }

    // Columns come back in a fixed order, with booleans as "t" or "f"; units and encoders show
    // ParentID 0.
    Rows devices() {
        return tgtRows(
            "SELECT \"ID\", \"Category\", \"Type\", \"Deleted\", \"IndexOrder\", \"TypeName\", "
            "\"ParentID\" FROM \"Device\" ORDER BY \"ID\"");
    }
    // The name is pasted into the query text, so it must not contain a single quote.
    Rows property(const std::string& name) {
        return tgtRows("SELECT \"DeviceID\", \"Value\" FROM \"DeviceProperty\" WHERE \"Name\" = '" +
                       name + "' ORDER BY \"DeviceID\"");
    }
    // Devices at one address, as the source keeps it.
    void address(std::initializer_list<int> ids, const std::string& server) {
        // Each ID gets both properties, with port 80. Devices given the same server string are
        // grouped into one unit by the Device step.
        for (int id : ids)
            src("INSERT INTO \"PortProperty\" VALUES (" + std::to_string(id) +
                ", 'Server Name', '" + server + "'), (" + std::to_string(id) +
                ", 'Server Port', '80');");
    }
    // The properties the DeviceProperty step wrote for a source device.
    void migratedProperties(std::initializer_list<int> ids, const std::string& type) {
        // The Name "D" plus the ID shows which source device a created child copied its name from;
        // for example, created box 10 carries D7.
        for (int id : ids)
            tgt("INSERT INTO \"DeviceProperty\" VALUES (" + std::to_string(id) + ", 'Name', 'D" +
                std::to_string(id) + "'), (" + std::to_string(id) + ", 'Type', '" + type + "');");
    }
    std::string sequence() {
        // "1 false" means the sequence was never advanced; "10 true" means 10 was the last value
        // set, so nextval would give 11.
        return tgtValue("SELECT last_value || ' ' || is_called FROM \"Device_ID_seq\"");
    }
};

TEST_F(DeviceMigrationTest, EmptySourceWritesNothing) {
    // Only the log lines written after this point are compared, so any output from fixture setup
    // is ignored. Even with no source rows, both steps log their begin and finish lines.
    const size_t before = log->messages().size();
    ASSERT_TRUE(migrate());
    const auto lines = log->messages();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
              (std::vector<std::string>{
                  "Begin to migrate table: PortProperty", "Finished migrating table: PortProperty",
                  "Begin to migrate table: Device", "Finished migrating table: Device"}));
    EXPECT_TRUE(devices().empty());
    EXPECT_EQ(sequence(), "1 false");
}

TEST_F(DeviceMigrationTest, DevicesAtOneAddressAreWrittenOnceAsOneUnit) {
    src(R"(INSERT INTO "Device" VALUES
        (1, 9, 55, false, 0),    -- unit at 10.0.0.1: a camera,
        (2, 9, 41, false, 1),    --   a Type 41 camera that never starts a unit itself,
        (3, 9, 55, false, 2),    --   a second camera written with the first,
        (4, 10, 55, false, 3),   --   and the IO box the unit needs
        (5, 9, 41, false, 0),    -- a Type 41 camera alone: not migrated
        (6, 10, 30, false, 0),   -- a BarioNet IO box
        (7, 9, 55, false, 4),    -- a camera alone at 10.0.0.7 whose deleted
        (8, 9, 55, true, 9),     --   predecessor there holds the last IndexOrder
        (9, 14, 0, true, 0);)");
    address({1, 2, 3, 4}, "10.0.0.1");
    address({5}, "10.0.0.5");
    address({6}, "10.0.0.6");
    address({7, 8}, "10.0.0.7");
    migratedProperties({1, 3, 4, 5, 6, 7}, "HVX-KG21");  // none for 2
    // This property belongs to no source device and must survive the removal of properties of
    // unwritten devices.
    tgt(R"(INSERT INTO "DeviceProperty" VALUES (2000000001, 'Name', 'Server');)");

    ASSERT_TRUE(migrate());
    // Camera 2 has no migrated properties, so it is written as deleted, with the TypeName
    // HVE-W205.
    EXPECT_EQ(devices(), (Rows{{"1", "9", "55", "f", "0", "HVX-KG21", "0"},
                               {"2", "9", "41", "t", "1", "HVE-W205", "0"},
                               {"3", "9", "55", "f", "2", "HVX-KG21", "0"},
                               {"4", "10", "55", "f", "3", "HVX-KG21", "1"},
                               {"6", "10", "30", "f", "0", "BarioNet IO Box", "0"},
                               {"7", "9", "55", "f", "4", "HVX-KG21", "0"},
                               // Type 55: one IO box, no audio, after IndexOrder 9.
                               {"10", "10", "55", "f", "10", "HVX-KG21", "7"}}));
    // cameraDeviceIds holds every written Category 9 device, including deleted 2, and leaves out
    // 5, which was not written.
    EXPECT_EQ(migrator->cameraDeviceIds, (std::set<int>{1, 2, 3, 7}));

    // Properties of unwritten devices go, the server's own stay.
    EXPECT_EQ(property("Name"), (Rows{{"1", "D1"},
                                      {"3", "D3"},
                                      {"4", "D4"},
                                      {"6", "D6"},
                                      {"7", "D7"},
                                      {"10", "D7"},
                                      {"2000000001", "Server"}}));
    // Only the created box gets a Parent ID property; source child 4 carries its parent in
    // ParentID alone.
    EXPECT_EQ(property("Parent ID"), (Rows{{"10", "7"}}));
    // Device 5's port rows go with it, and created box 10 copies the address of its parent, 7.
    EXPECT_EQ(tgtRows("SELECT DISTINCT \"DeviceID\" FROM \"PortProperty\" ORDER BY 1"),
              (Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"6"}, {"7"}, {"10"}}));
    EXPECT_EQ(tgtRows("SELECT \"Value\" FROM \"PortProperty\" WHERE \"DeviceID\" = 10 ORDER BY 1"),
              (Rows{{"10.0.0.7"}, {"80"}}));
    // The sequence is set to 10, the highest written ID.
    EXPECT_EQ(sequence(), "10 true");
    EXPECT_EQ(log->count("Finished migrating table: Device"), 1);
}

TEST_F(DeviceMigrationTest, FourChannelUnitHangsUnderItsEncoderWithOneIoBoxPerFreeChannel) {
    src(R"(INSERT INTO "Device" VALUES
        (10, 9, 48, false, 0),    -- unit at 10.0.0.10: two channels, nothing else
        (11, 9, 48, false, 1),
        (20, 9, 48, false, 0),    -- unit at 10.0.0.20: a channel, IO boxes on
        (21, 10, 48, false, 1),   --   channels 1 and 3, and its audio device
        (22, 10, 48, false, 2),
        (23, 14, 48, false, 3);
        INSERT INTO "DeviceProperty" VALUES (21, 'Channel', '1'), (22, 'Channel', '3');)");
    address({10, 11}, "10.0.0.10");
    address({20, 21, 22, 23}, "10.0.0.20");
    migratedProperties({10, 11, 20, 21, 22, 23}, "HVE-W207");

    ASSERT_TRUE(migrate());
    EXPECT_EQ(devices(), (Rows{{"10", "9", "48", "f", "0", "HVE-W207", "24"},
                               {"11", "9", "48", "f", "1", "HVE-W207", "24"},
                               {"20", "9", "48", "f", "0", "HVE-W207", "30"},
                               {"21", "10", "48", "f", "1", "HVE-W207", "30"},
                               {"22", "10", "48", "f", "2", "HVE-W207", "30"},
                               {"23", "14", "48", "f", "3", "HVE-W207", "30"},
                               {"24", "16", "48", "f", "2", "HVE-W207", "0"},
                               {"25", "14", "48", "f", "3", "HVE-W207", "24"},
                               {"26", "10", "48", "f", "4", "HVE-W207", "24"},
                               {"27", "10", "48", "f", "5", "HVE-W207", "24"},
                               {"28", "10", "48", "f", "6", "HVE-W207", "24"},
                               {"29", "10", "48", "f", "7", "HVE-W207", "24"},
                               {"30", "16", "48", "f", "4", "HVE-W207", "0"},
                               {"31", "10", "48", "f", "5", "HVE-W207", "30"},
                               {"32", "10", "48", "f", "6", "HVE-W207", "30"}}));
    // Created boxes take, in ascending order, the channels from 1 to 4 that the unit's boxes leave
    // free. Source boxes 21 and 22 have no target Channel rows here because the seeding wrote only
    // Name and Type.
    EXPECT_EQ(property("Channel"),
              (Rows{{"26", "1"}, {"27", "2"}, {"28", "3"}, {"29", "4"}, {"31", "2"}, {"32", "4"}}));
    EXPECT_EQ(property("Parent ID"), (Rows{{"25", "24"},
                                           {"26", "24"},
                                           {"27", "24"},
                                           {"28", "24"},
                                           {"29", "24"},
                                           {"31", "30"},
                                           {"32", "30"}}));
    // Encoders get a Category property as well, although they have no Parent ID.
    EXPECT_EQ(property("Category"), (Rows{{"24", "Encoder"},
                                          {"25", "Audio"},
                                          {"26", "IO Box"},
                                          {"27", "IO Box"},
                                          {"28", "IO Box"},
                                          {"29", "IO Box"},
                                          {"30", "Encoder"},
                                          {"31", "IO Box"},
                                          {"32", "IO Box"}}));
    // The encoder copies its unit's address and port.
    EXPECT_EQ(tgtRows("SELECT \"Value\" FROM \"PortProperty\" WHERE \"DeviceID\" = 24 ORDER BY 1"),
              (Rows{{"10.0.0.10"}, {"80"}}));
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"PortProperty\" WHERE \"Value\" = '10.0.0.20'"),
              "7");  // four source devices, the encoder and two IO boxes
}

TEST_F(DeviceMigrationTest, DeletedIoBoxLeavesItsChannelToANewOne) {
    src(R"(INSERT INTO "Device" VALUES
        (20, 9, 48, false, 0),    -- unit at 10.0.0.20: a live IO box on channel 1
        (21, 10, 48, false, 1),   --   and a deleted one that watched channel 2
        (22, 10, 48, true, 2),
        (30, 9, 48, false, 0),    -- unit at 10.0.0.30: a live IO box on channel 2
        (31, 10, 48, false, 1);
        INSERT INTO "DeviceProperty" VALUES
        (21, 'Channel', '1'), (22, 'Channel', '2'), (31, 'Channel', '2');)");
    address({20, 21, 22}, "10.0.0.20");
    address({30, 31}, "10.0.0.30");
    migratedProperties({20, 21, 30, 31}, "HVE-W207");
    tgt(R"(INSERT INTO "DeviceProperty" VALUES (21, 'Channel', '1'), (31, 'Channel', '2');)");

    ASSERT_TRUE(migrate());
    // Encoder, audio device, then the three missing IO boxes of each unit.
    EXPECT_EQ(property("Channel"), (Rows{{"21", "1"},
                                         {"31", "2"},
                                         {"34", "2"},
                                         {"35", "3"},
                                         {"36", "4"},
                                         {"39", "1"},
                                         {"40", "3"},
                                         {"41", "4"}}));
    // No two live boxes of one unit share a channel.
    EXPECT_EQ(tgtValue("SELECT count(*) FROM (SELECT \"ParentID\", \"Value\" FROM \"Device\" "
                       "JOIN \"DeviceProperty\" ON \"ID\" = \"DeviceID\" WHERE \"Category\" = 10 "
                       "AND NOT \"Deleted\" AND \"Name\" = 'Channel' GROUP BY 1, 2 "
                       "HAVING count(*) > 1) AS shared"),
              "0");
}

TEST_F(DeviceMigrationTest, CameraOfAnotherServerGetsNoDevicesThatOutliveIt) {
    // The DeviceProperty step migrates only this server's devices ("Remote ID"
    // '0'), so the cameras of other servers have no properties in the target.
    src(R"(INSERT INTO "Device" VALUES
        (40, 9, 55, false, 0),   -- cameras of other servers
        (41, 9, 48, false, 0),
        (50, 9, 42, false, 0);   -- a camera of this server
        INSERT INTO "DeviceProperty" VALUES
        (40, 'Remote ID', '7'), (41, 'Remote ID', '8'), (50, 'Remote ID', '0');)");
    address({40}, "10.0.0.40");
    address({41}, "10.0.0.41");
    address({50}, "10.0.0.50");
    migratedProperties({50}, "HVX-KH21");

    ASSERT_TRUE(migrate());
    // Cameras 40 and 41 have no target properties, so they are written as deleted, with the
    // fallback TypeName for their Type (HVX-KG21 for 55, HVE-W207 for 48), and get no children.
    // Camera 50, of Type 42, gets audio device 51 and IO box 52.
    EXPECT_EQ(devices(), (Rows{{"40", "9", "55", "t", "0", "HVX-KG21", "0"},
                               {"41", "9", "48", "t", "0", "HVE-W207", "0"},
                               {"50", "9", "42", "f", "0", "HVX-KH21", "0"},
                               {"51", "14", "42", "f", "1", "HVX-KH21", "50"},
                               {"52", "10", "42", "f", "2", "HVX-KH21", "50"}}));
    EXPECT_EQ(migrator->cameraDeviceIds, (std::set<int>{40, 41, 50}));
    // Created children copy their parent's Name. The count below confirms that every live device
    // has a non-empty Name.
    EXPECT_EQ(property("Name"), (Rows{{"50", "D50"}, {"51", "D50"}, {"52", "D50"}}));
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"Device\" WHERE NOT \"Deleted\" AND \"ID\" NOT IN "
                       "(SELECT \"DeviceID\" FROM \"DeviceProperty\" WHERE \"Name\" = 'Name' "
                       "AND \"Value\" <> '')"),
              "0");
    // The sequence follows the highest created ID, 52.
    EXPECT_EQ(sequence(), "52 true");
}

// An IndexOrder of -1 is used like any other highest value, so camera 60's box 71 gets -1 + 1 = 0
// and no failed lookup is logged; camera 70's box 72 gets 4 + 1 = 5.
TEST_F(DeviceMigrationTest, StoredIndexOrderOfMinusOneIsAValue) {
    src(R"(INSERT INTO "Device" VALUES
        (60, 9, 55, false, -1),   -- the last IndexOrder at its address is -1
        (70, 9, 55, false, 4);)");
    address({60}, "10.0.0.60");
    address({70}, "10.0.0.70");
    migratedProperties({60, 70}, "HVX-KG21");

    ASSERT_TRUE(migrate());
    EXPECT_EQ(devices(), (Rows{{"60", "9", "55", "f", "-1", "HVX-KG21", "0"},
                               {"70", "9", "55", "f", "4", "HVX-KG21", "0"},
                               {"71", "10", "55", "f", "0", "HVX-KG21", "60"},
                               {"72", "10", "55", "f", "5", "HVX-KG21", "70"}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
    EXPECT_EQ(log->count("Finished migrating table: Device"), 1);
}

TEST_F(DeviceMigrationTest, FailedIndexOrderLookupIsLoggedAndStopsTheStep) {
    // With the source's PortProperty renamed, the address lookup fails. migrateDevice is called
    // alone because the PortProperty step would fail first.
    src(R"(INSERT INTO "Device" VALUES (60, 9, 55, false, -1);
        ALTER TABLE "PortProperty" RENAME TO "PortPropertyGone";)");

    EXPECT_FALSE(migrator->migrateDevice());
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_EQ(log->count("Finished migrating table: Device"), 0);
    // The step stops before writing anything: it logs one SQL failure, no finish line, and leaves
    // Device empty.
    EXPECT_TRUE(devices().empty());
}

TEST_F(DeviceMigrationTest, ModelNamesDecideGenericAndLibraryDevicesAndTheirChildren) {
    src(R"(INSERT INTO "Device" VALUES
        (30, 9, 60, false, 0), (31, 9, 60, false, 0), (32, 9, 60, false, 0),
        (33, 9, 61, false, 0), (34, 9, 60, false, 0);
        INSERT INTO "DeviceProperty" VALUES
        (30, 'Type Name', 'HVX-KG25'),    -- a generic model: stays Type 60
        (31, 'Type Name', 'HVX-KE201'),   -- not generic: a library device
        (32, 'Type Name', 'HVE-KC201'),   -- library device without audio
        (33, 'Type Name', 'HVX-KB21U'),   -- written under its base name
        (34, 'Type Name', 'HVX-KH29U');)");
    address({30}, "10.0.0.30");
    address({31}, "10.0.0.31");
    address({32}, "10.0.0.32");
    address({33}, "10.0.0.33");
    address({34}, "10.0.0.34");
    migratedProperties({30, 31, 32, 33, 34}, "Generic Camera");
    // Of these devices, only 34 also carries its Type Name in the target.
    tgt(R"(INSERT INTO "DeviceProperty" VALUES (34, 'Type Name', 'HVX-KH29U');)");

    ASSERT_TRUE(migrate());
    // HVX-KG25 stays Type 60. HVX-KE201 and HVE-KC201 become Type 61, and 32 gets only an IO box,
    // at IndexOrder 1. Device 33, already Type 61, is written as HVX-KB21 without its U. HVX-KH29U
    // becomes Type 63 and keeps its full name. Children are numbered in parent order, with audio
    // at 1 and the IO box at 2.
    EXPECT_EQ(devices(), (Rows{{"30", "9", "60", "f", "0", "HVX-KG25", "0"},
                               {"31", "9", "61", "f", "0", "HVX-KE201", "0"},
                               {"32", "9", "61", "f", "0", "HVE-KC201", "0"},
                               {"33", "9", "61", "f", "0", "HVX-KB21", "0"},
                               {"34", "9", "63", "f", "0", "HVX-KH29U", "0"},
                               {"35", "14", "60", "f", "1", "HVX-KG25", "30"},
                               {"36", "10", "60", "f", "2", "HVX-KG25", "30"},
                               {"37", "14", "61", "f", "1", "HVX-KE201", "31"},
                               {"38", "10", "61", "f", "2", "HVX-KE201", "31"},
                               {"39", "10", "61", "f", "1", "HVE-KC201", "32"},
                               {"40", "14", "61", "f", "1", "HVX-KB21", "33"},
                               {"41", "10", "61", "f", "2", "HVX-KB21", "33"},
                               {"42", "14", "63", "f", "1", "HVX-KH29U", "34"},
                               {"43", "10", "63", "f", "2", "HVX-KH29U", "34"}}));
    // The family's "Type" property follows its new type code.
    EXPECT_EQ(property("Type"), (Rows{{"30", "Generic Camera"},
                                      {"31", "Generic Camera"},
                                      {"32", "Generic Camera"},
                                      {"33", "Generic Camera"},
                                      {"34", "HVX-KH29"},
                                      {"35", "Generic Camera"},
                                      {"36", "Generic Camera"},
                                      {"37", "Generic Camera"},
                                      {"38", "Generic Camera"},
                                      {"39", "Generic Camera"},
                                      {"40", "Generic Camera"},
                                      {"41", "Generic Camera"},
                                      {"42", "HVX-KH29"},
                                      {"43", "HVX-KH29"}}));
}

// A missing Server Port is enough to make a device a unit of its own: 52 has a Server Name but is
// still logged with the others.
TEST_F(DeviceMigrationTest, CameraWithoutAddressIsAUnitOfItsOwn) {
    src(R"(INSERT INTO "Device" VALUES
        (50, 9, 55, false, 3),   -- no port properties at all
        (51, 9, 48, false, 5),   -- a channel of a four-channel unit, also without address
        (52, 9, 55, false, 0);   -- a server name but no port
        INSERT INTO "PortProperty" VALUES (52, 'Server Name', '10.0.0.52');)");
    migratedProperties({50, 51, 52}, "HVX-KG21");

    ASSERT_TRUE(migrate());
    // Camera 50 gets box 53 at 3 + 1 = 4. Four-channel camera 51 becomes a unit of its own, with
    // encoder 54 at 6, audio device 55 at 7 and boxes 56 to 59 at 8 to 11; it is written as
    // HVE-W207 even though its Type property says HVX-KG21. Camera 52 gets box 60 at 1.
    EXPECT_EQ(devices(), (Rows{{"50", "9", "55", "f", "3", "HVX-KG21", "0"},
                               {"51", "9", "48", "f", "5", "HVE-W207", "54"},
                               {"52", "9", "55", "f", "0", "HVX-KG21", "0"},
                               {"53", "10", "55", "f", "4", "HVX-KG21", "50"},
                               {"54", "16", "48", "f", "6", "HVE-W207", "0"},
                               {"55", "14", "48", "f", "7", "HVE-W207", "54"},
                               {"56", "10", "48", "f", "8", "HVE-W207", "54"},
                               {"57", "10", "48", "f", "9", "HVE-W207", "54"},
                               {"58", "10", "48", "f", "10", "HVE-W207", "54"},
                               {"59", "10", "48", "f", "11", "HVE-W207", "54"},
                               {"60", "10", "55", "f", "1", "HVX-KG21", "52"}}));
    EXPECT_EQ(migrator->cameraDeviceIds, (std::set<int>{50, 51, 52}));
    EXPECT_EQ(log->count("Device without Server Name and Server Port migrated as a unit of its "
                         "own: "),
              3);
    // Every parent named by a device is a written device.
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"Device\" WHERE \"ParentID\" <> 0 AND "
                       "\"ParentID\" NOT IN (SELECT \"ID\" FROM \"Device\")"),
              "0");
    // Only 52's Server Name exists, and its created box 60 copies it; neither gets a port row.
    EXPECT_EQ(tgtRows("SELECT \"DeviceID\", \"Value\" FROM \"PortProperty\" ORDER BY 1"),
              (Rows{{"52", "10.0.0.52"}, {"60", "10.0.0.52"}}));
}

TEST_F(DeviceMigrationTest, LongIdsAndModelNamesAreKeptWhole) {
    // A 74-character model name and seven- and eight-digit IDs check that nothing is cut when
    // values are written or copied.
    const std::string longName = "HVX-" + std::string(70, 'Q');
    src("INSERT INTO \"Device\" VALUES (9999999, 9, 61, false, 0);"
        "INSERT INTO \"DeviceProperty\" VALUES (9999999, 'Type Name', '" +
        longName + "');");
    address({9999999}, "10.0.0.99");
    migratedProperties({9999999}, "Library Device");

    ASSERT_TRUE(migrate());
    EXPECT_EQ(devices(), (Rows{{"9999999", "9", "61", "f", "0", longName, "0"},
                               {"10000000", "14", "61", "f", "1", longName, "9999999"},
                               {"10000001", "10", "61", "f", "2", longName, "9999999"}}));
    // The Parent ID property keeps all seven digits of the parent ID.
    EXPECT_EQ(property("Parent ID"), (Rows{{"10000000", "9999999"}, {"10000001", "9999999"}}));
}

TEST_F(DeviceMigrationTest, RefusedRowFailsTheStepWithoutTheFinishLine) {
    src(R"(INSERT INTO "Device" VALUES (1, 9, 55, false, 0);)");
    address({1}, "10.0.0.1");
    // A Device row with ID 1 already exists in the target, so writing source device 1 collides
    // with it.
    tgt(R"(INSERT INTO "Device" VALUES (1, 9, 55, false, 0, 'left over', 0);)");

    EXPECT_FALSE(migrate());
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_EQ(log->count("Finished migrating table: Device"), 0);
    // The unit stopped at its own row: no children were created for it.
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"Device\""), "1");
}

}  // namespace
