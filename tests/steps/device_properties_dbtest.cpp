// Property and port rows of created devices: what a new encoder, audio device
// or IO box inherits from its template device and which default sets it gets.
#include <gtest/gtest.h>

#include "steps/device_properties.hpp"
#include "support/test_db.hpp"

using test_support::Rows;

namespace {

class DevicePropertiesTest : public test_support::MigrationTest {
protected:
    // The properties of device `id` as (Name, Value), in the order they were written.
    Rows propertiesOf(int id) {
        // ctid is the physical row position; in a table filled only by inserts it follows
        // insertion order, which the expected Rows depend on.
        return tgtRows("SELECT \"Name\", \"Value\" FROM \"DeviceProperty\" WHERE \"DeviceID\" = " +
                       std::to_string(id) + " ORDER BY ctid");
    }
    std::string valueOf(int id, const std::string& name) {
        // The name is spliced into the SQL unquoted, so only fixed names without quotes are
        // passed. A property the device lacks compares equal to kNull, as the library check below
        // uses.
        return tgtValue("SELECT \"Value\" FROM \"DeviceProperty\" WHERE \"DeviceID\" = " +
                        std::to_string(id) + " AND \"Name\" = '" + name + "'");
    }
    // A template device in the target, as the DeviceProperty step leaves it.
    void templateDevice(int id, const std::string& type) {
        // Writes three rows, a Name 'Gate <id>', the given Type and Category 'Camera'; id 2 gives
        // 'Gate 2'.
        tgt("INSERT INTO \"DeviceProperty\" VALUES"
            " (" +
            std::to_string(id) + ", 'Name', 'Gate " + std::to_string(id) +
            "'),"
            " (" +
            std::to_string(id) + ", 'Type', '" + type +
            "'),"
            " (" +
            std::to_string(id) + ", 'Category', 'Camera');");
    }
};

TEST_F(DevicePropertiesTest, EncoderAndAudioInheritTheTemplateAndGetTheirDefaults) {
    // Device 8 is unrelated, so none of its rows may reach the new device.
    tgt(R"(INSERT INTO "DeviceProperty" VALUES
        (7, 'Name', 'Gate 7'), (7, 'Type', 'HVE-W207'), (7, 'Type Name', 'HVE-W207'),
        (7, 'Firmware Version', '2.1'), (7, 'Manufacturer', 'Maker'),
        (7, 'User Name', 'op'), (7, 'Password', 'pw'), (7, 'Category', 'Camera'),
        (7, 'Sharing ReadOnly', '0'), (7, 'Resolution', '640x480'),
        (8, 'Name', 'Another device');)");

    // The arguments are an optional channel, the template ID, the new ID and the category; 16
    // makes an encoder.
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "7", "100", 16));
    // The template's Resolution is not inherited, and its Sharing ReadOnly '0' gives way to the
    // fixed '1'.
    const Rows encoder = {{"Name", "Gate 7"},
                          {"Type", "HVE-W207"},
                          {"Type Name", "HVE-W207"},
                          {"Firmware Version", "2.1"},
                          {"Category", "Encoder"},
                          {"Manufacturer", "Maker"},
                          // Fixed defaults win over the template's own values.
                          {"Sharing ReadOnly", "1"},
                          {"Sharing ReadOnly UserName", "guest"},
                          {"Sharing ReadOnly Password", "kovel"},
                          {"Sharing FullControl", "1"},
                          {"Sharing FullControl UserName", "admin"},
                          {"Sharing FullControl Password", "sarpe"},
                          {"Remote ServerName", ""},
                          {"Remote ID", ""},
                          {"Type Alias", ""},
                          {"Pre Rec Duration", ""},
                          {"User Name", "op"},
                          {"Password", "pw"},
                          {"Camera Max Count", "4"},
                          {"Audio Max Count", "1"},
                          {"IoBox Max Count", "4"},
                          {"Single Setting", "0"}};
    EXPECT_EQ(propertiesOf(100), encoder);

    // Category 14 makes an audio device from the same template.
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "7", "101", 14));
    const Rows audio = propertiesOf(101);
    // The first 16 rows match the encoder's, then come Parent ID, the two login rows and three
    // audio defaults: 16 + 3 + 3 = 22.
    ASSERT_EQ(audio.size(), 22u);
    EXPECT_EQ(audio[4], (std::vector<std::string>{"Category", "Audio"}));
    EXPECT_EQ(audio[16], (std::vector<std::string>{"Parent ID", "7"}));
    EXPECT_EQ(audio[17], (std::vector<std::string>{"User Name", "op"}));
    EXPECT_EQ(Rows(audio.begin() + 19, audio.end()), (Rows{{"Audio Quality", "G711 64 Kbps"},
                                                           {"Sampling Frequency", "8 kHz"},
                                                           {"Audio Record", "1"}}));

    // The template's rows are untouched and nothing else was written.
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"DeviceProperty\""), "55");
}

TEST_F(DevicePropertiesTest, IoBoxGetsTheMotionDetectionSetOfItsInheritedModel) {
    templateDevice(1, "Library Device");
    templateDevice(2, "HVE-W207");
    templateDevice(3, "HVX-KG2");
    templateDevice(4, "HVX-KH21");
    templateDevice(5, "HVX-KE201");
    templateDevice(6, "HVX-KZ99");  // a model without motion-detection defaults
    tgt(R"(INSERT INTO "DeviceProperty" VALUES (7, 'Type', 'HVX-KF25');)");  // no "Name" row

    // Category 10 makes an IO Box; only device 102 is given a channel.
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "1", "101", 10));
    ASSERT_TRUE(migrator->createDeviceProperties("3", "2", "102", 10));
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "3", "103", 10));
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "4", "104", 10));
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "5", "105", 10));
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "6", "106", 10));
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "7", "107", 10));

    // Library device: 19 common rows, the poll interval, set A without the two
    // detection rows a library device does not have.
    const Rows library = propertiesOf(101);
    // 19 common rows, one Poll Interval and 20 rows of set A give 40.
    ASSERT_EQ(library.size(), 19u + 1u + 20u);
    EXPECT_EQ(library[4], (std::vector<std::string>{"Category", "IO Box"}));
    EXPECT_EQ(library[16], (std::vector<std::string>{"Parent ID", "1"}));
    EXPECT_EQ(library[19], (std::vector<std::string>{"Poll Interval", "250"}));
    // The set begins right after the poll interval.
    EXPECT_EQ(library[20], (std::vector<std::string>{"PositionMode", "99"}));
    EXPECT_EQ(library[22], (std::vector<std::string>{"Threshold", "30"}));
    EXPECT_EQ(library.back(), (std::vector<std::string>{"AlarmStreamType", "0"}));
    // DetectionType is not written for a library device.
    EXPECT_EQ(valueOf(101, "DetectionType"), test_support::kNull);

    // A channel of the four-channel unit.
    const Rows channel = propertiesOf(102);
    // Four rows for the four-channel unit's model, then the Channel row from the first argument;
    // with the 20 rows before them the device has 25.
    EXPECT_EQ(Rows(channel.begin() + 20, channel.end()), (Rows{{"DetectionArea1", "2,2,720,480"},
                                                               {"DetectionArea2", "2,2,225,200"},
                                                               {"Sensitivity1", "10"},
                                                               {"Sensitivity2", "10"},
                                                               {"Channel", "3"}}));

    const Rows setB = propertiesOf(103);
    EXPECT_EQ(Rows(setB.begin() + 20, setB.end()),
              (Rows{{"Threshold", "104"}, {"Sensitivity", "4"}, {"Activity Area", "1,1,640,480"}}));
    // This model's set has 18 rows, written as text just as listed, dot included.
    EXPECT_EQ(propertiesOf(104).size(), 20u + 18u);
    EXPECT_EQ(valueOf(104, "DetectionArea3"), "200,1.300,100");
    // Set A in full for a listed camera model.
    EXPECT_EQ(propertiesOf(105).size(), 20u + 22u);
    EXPECT_EQ(valueOf(105, "UnattendedDetectionTime"), "40");

    // A model without a set gets only the 20 rows that end in Poll Interval.
    const Rows unlisted = propertiesOf(106);
    ASSERT_EQ(unlisted.size(), 20u);
    EXPECT_EQ(unlisted.back(), (std::vector<std::string>{"Poll Interval", "250"}));

    // A template without a name still gives the new device its (empty) name.
    EXPECT_EQ(propertiesOf(107)[0], (std::vector<std::string>{"Name", ""}));
    // The missing name does not stop the template's type from choosing the full set A.
    EXPECT_EQ(propertiesOf(107).size(), 20u + 22u);
}

TEST_F(DevicePropertiesTest, UnknownCategoryOrMissingTemplateStillSucceeds) {
    // Category 9 is not one this creates: nothing is written and the call still returns true.
    EXPECT_TRUE(migrator->createDeviceProperties(nullptr, "1", "100", 9));
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"DeviceProperty\""), "0");

    // No template rows: every inherited value is empty, the defaults are there.
    ASSERT_TRUE(migrator->createDeviceProperties(nullptr, "55", "101", 14));
    EXPECT_EQ(propertiesOf(101).size(), 22u);
    EXPECT_EQ(valueOf(101, "Type"), "");
    // Parent ID comes from the template ID argument, not from any template row.
    EXPECT_EQ(valueOf(101, "Parent ID"), "55");
}

TEST_F(DevicePropertiesTest, PortPropertiesAreCopiedUnderTheNewId) {
    src(R"(INSERT INTO "PortProperty" VALUES
        (5, 'Server Name', '10.0.0.5'), (5, 'Server Port', '80'), (5, 'Protocol', NULL),
        (6, 'Server Name', '10.0.0.6');)");

    // Copies device 5's source rows into the target under ID 100, in source order; device 6's row
    // stays behind.
    ASSERT_TRUE(migrator->copyPortProperties("5", "100"));
    // The NULL value arrives as empty text.
    EXPECT_EQ(
        tgtRows("SELECT \"DeviceID\", \"Name\", \"Value\" FROM \"PortProperty\" ORDER BY ctid"),
        (Rows{{"100", "Server Name", "10.0.0.5"},
              {"100", "Server Port", "80"},
              {"100", "Protocol", ""}}));

    // A camera without port properties gives the new device none.
    EXPECT_TRUE(migrator->copyPortProperties("9", "101"));
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"PortProperty\""), "3");
}

TEST_F(DevicePropertiesTest, PortPropertyStepCopiesTheWholeTable) {
    src(R"(INSERT INTO "PortProperty" VALUES
        (5, 'Server Name', '10.0.0.5'), (5, 'Server Port', '80'), (2000000001, 'Port', '9');)");
    // Copies every row with its ID unchanged, including 2000000001, which still fits a 32-bit
    // signed integer.
    ASSERT_TRUE(migrator->migratePortProperty());
    EXPECT_EQ(tgtRows("SELECT * FROM \"PortProperty\" ORDER BY \"DeviceID\", \"Name\""),
              (Rows{{"5", "Server Name", "10.0.0.5"},
                    {"5", "Server Port", "80"},
                    {"2000000001", "Port", "9"}}));
    // The begin and finish lines appear once each, named after the table.
    EXPECT_EQ(log->count("Begin to migrate table: PortProperty"), 1);
    EXPECT_EQ(log->count("Finished migrating table: PortProperty"), 1);
}

TEST(PropertyValueTest, FirstExactMatchOrEmpty) {
    // An empty table gives empty text.
    db::ResultTable rows;
    EXPECT_EQ(propertyValue(rows, "Type"), "");
    rows.appendRow({"1", "Type Name", "HVX-KB21U"});
    rows.appendRow({"1", "type", "lower"});
    rows.appendRow({"1", "Type", "HVX-KG21"});
    rows.appendRow({"1", "Type", "second"});
    rows.appendRow({"1", "Null", nullptr});
    // The match is on the name column and is exact and case-sensitive. The first match wins over a
    // later duplicate, and neither 'Type Name' nor 'type' counts.
    EXPECT_EQ(propertyValue(rows, "Type"), "HVX-KG21");
    // A NULL value reads as empty text.
    EXPECT_EQ(propertyValue(rows, "Null"), "");
    // A prefix of a name is not a match.
    EXPECT_EQ(propertyValue(rows, "Typ"), "");
}

}  // namespace
