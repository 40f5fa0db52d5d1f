// Tests of the DeviceProperty step against the private server: a source of
// several kinds of devices and the exact property rows each leaves in the
// target, plus the failure of a query part-way through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_db.hpp"

namespace {

using test_support::kNull;
using test_support::Rows;

// One expected (Name, Value) pair; rowsFor adds the device ID in front.
struct Property {
    std::string name;
    std::string value;
};

// The expected target rows of device `id`, in insertion order.
Rows rowsFor(const std::string& id, const std::vector<Property>& properties) {
    Rows rows;
    for (const Property& p : properties) rows.push_back({id, p.name, p.value});
    return rows;
}

// The four rows every camera gets after its own.
std::vector<Property> cameraRows(const std::string& motionDetectionId) {
    // The motion-detection value is the ID of the MotionDetectionInfo row whose CameraID is this
    // camera, or '0' when there is none: device 2 below gets '7' from the row (7, 2), device 3
    // gets '0'.
    return {{"Eflip Mode", "0"},
            {"Use VMD", "0"},
            {"Last IoBox Id", "1"},
            {"MotionDetection Active ID", motionDetectionId}};
}

// The appended frame-rate, resolution and quality lists: JPEG for the plain,
// schedule and alarm streams, then the same for MPEG4 when the type has it.
std::vector<Property> streamLists(const std::string& frameRate, const std::string& resolution,
                                  const std::string& level, const std::string& bitRate,
                                  bool withMpeg4) {
    // Nine JPEG rows always come first, then nine MPEG4 rows when withMpeg4 is set. The quality
    // level goes only to the JPEG quality lists and the bit rate only to the MPEG4 bit-rate lists,
    // so a JPEG-only type passes an unused bit rate.
    std::vector<Property> lists;
    for (const char* stream : {"", "Schedule ", "Alarm "}) {
        lists.push_back({std::string(stream) + "Jpeg Frame Rate List", frameRate});
        lists.push_back({std::string(stream) + "Jpeg Resolution List", resolution});
        lists.push_back({std::string(stream) + "Jpeg Quality List", level});
    }
    if (withMpeg4) {
        for (const char* stream : {"", "Schedule ", "Alarm "}) {
            lists.push_back({std::string(stream) + "Mpeg4 Frame Rate List", frameRate});
            lists.push_back({std::string(stream) + "Mpeg4 Resolution List", resolution});
            lists.push_back({std::string(stream) + "Mpeg4 BitRate List", bitRate});
        }
    }
    return lists;
}

// head is taken by value, so chained + on temporaries appends without touching the operands.
std::vector<Property> operator+(std::vector<Property> head, const std::vector<Property>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class DeviceProperty : public test_support::MigrationTest {
protected:
    Rows targetRowsOf(int id) {
        // The tables are freshly filled, so ctid order is write order, and the expected rows must
        // be listed in the order the step writes them.
        return tgtRows(R"(SELECT "DeviceID", "Name", "Value" FROM "DeviceProperty"
                          WHERE "DeviceID" = )" +
                       std::to_string(id) + " ORDER BY ctid");
    }
};

TEST_F(DeviceProperty, RowsOfEachKindOfDevice) {
    // Devices 1, 7 and 10 share one Server Name and Port, which ties the second channel and its IO
    // box to the unit of device 1. Device 11 has no Device row.
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES
             (1, 9, 48), (2, 9, 51), (3, 9, 60), (4, 9, 51), (5, 9, 60), (6, 9, 41),
             (7, 9, 48), (9, 10, 17), (10, 10, 48), (12, 16, 48);
           INSERT INTO "MotionDetectionInfo" ("ID", "CameraID") VALUES (7, 2);
           INSERT INTO "PortProperty" VALUES
             (1, 'Server Name', 'enc1'), (1, 'Server Port', '80'),
             (7, 'Server Name', 'enc1'), (7, 'Server Port', '80'),
             (10, 'Server Name', 'enc1'), (10, 'Server Port', '80');)");
    // 1: a camera of another server, the first input of the encoder unit.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (1, 'Remote ID', '3'), (1, 'Category', 'Camera'),
             (1, 'Video Source', 'Input 1'), (1, 'Protocol', 'UDP');)");
    // 2: a cut model name that is not a generic model: a library device.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (2, 'Remote ID', '0'), (2, 'Category', 'Camera'), (2, 'Type', 'HVX-KF25'),
             (2, 'Type Name', 'HVX-KB25U'), (2, 'Video Codec', 'mpeg4'),
             (2, 'Default Video Codec', 'jpeg'), (2, 'Use Meta Data', '1'),
             (2, 'Light Funnel Mode', '1'), (2, 'TV Standard', 'NTSC'),
             (2, 'Default Interval', '70'), (2, 'Default Image Quality', '50'),
             (2, 'Default Resolution', '640'), (2, 'Mount Angle', '270 degrees'),
             (2, 'UserName', 'bob');)");
    // 3: a generic camera with an empty model name and no TV standard.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (3, 'Remote ID', '0'), (3, 'Category', 'Camera'), (3, 'Type', 'Generic Camera'),
             (3, 'Type Name', ''), (3, 'Video Codec', 'jpeg'), (3, 'Default Interval', '200'),
             (3, 'Default Image Quality', '100');)");
    // 4: a dual-codec camera streaming its second codec.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (4, 'Remote ID', '0'), (4, 'Category', 'Camera'), (4, 'Type', 'HVX-KF25'),
             (4, 'TV Standard', 'PAL'), (4, 'Default Video Codec', 'JPEG-MPEG4'),
             (4, 'Video Codec', 'MPEG4'), (4, 'Default Interval', '100'),
             (4, 'Default Interval Secondary', '70'),
             (4, 'Default Image Quality Secondary', '25'),
             (4, 'Default Resolution', '320x240'), (4, 'Default Resolution Secondary', '640x480'),
             (4, 'Mount Angle', '180 degrees');)");
    // 5: the standard variant of a generic model.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (5, 'Remote ID', '0'), (5, 'Category', 'Camera'), (5, 'Type', 'Generic Camera'),
             (5, 'Type Name', 'HVX-KH29R'), (5, 'Video Codec', 'h.264'),
             (5, 'Default Video Codec', 'jpeg'), (5, 'Schedule Video Codec', 'mpeg4'),
             (5, 'Alarm Video Codec', 'H264x'), (5, 'TV Standard', 'PAL'),
             (5, 'Mount Angle', '90 degrees'), (5, 'Use Meta Data', '1'),
             (5, 'Light Funnel Mode', '1'), (5, 'Default Interval', '40');)");
    // 6: a JPEG-only type.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (6, 'Remote ID', '0'), (6, 'Category', 'Camera'), (6, 'Type', 'HVE-W205'),
             (6, 'TV Standard', 'NTSC'), (6, 'Video Codec', 'jpeg'),
             (6, 'Default Video Codec', 'jpeg'), (6, 'Default Interval', '70'),
             (6, 'Default Image Quality', '100'),
             (6, 'Default Resolution', '640x480 (Frame)');)");
    // 7: the second channel of the encoder unit of device 1.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (7, 'Remote ID', '0'), (7, 'Category', 'Camera'), (7, 'Type', 'HVE-W207'),
             (7, 'TV Standard', 'PAL'), (7, 'Video Codec', 'mpeg4'),
             (7, 'Default Video Codec', 'mpeg4'), (7, 'Protocol', 'TCP'),
             (7, 'Video Source', 'Input 2'), (7, 'Default Resolution', '320x240'),
             (7, 'Default Interval', '70');)");
    // 9: a Type-17 IO box with two poll intervals.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (9, 'Remote ID', '0'), (9, 'Category', 'IO Box'), (9, 'Poll Interval', '1000'),
             (9, 'Poll Interval', '2000'), (9, 'Activity Area', '1,1,2,2'),
             (9, 'Threshold1', '5'), (9, 'Sensitivity1', '3'), (9, 'PositionMode', '1'),
             (9, 'DetectionArea1', '0,0,320,240'), (9, 'Foo', 'x');)");
    // 10: the IO box of the encoder's second channel (device 7, 320x240).
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (10, 'Remote ID', '0'), (10, 'Category', 'IO Box'), (10, 'Channel', '2'),
             (10, 'DetectionArea1', '10,15,320,240'), (10, 'DetectionArea2', '10,20,30'),
             (10, 'Threshold', '30'), (10, 'Poll Interval', '500');)");
    // 11: an IO box without a "Device" row.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (11, 'Remote ID', '0'), (11, 'Category', 'IO Box'), (11, 'Poll Interval', '1000'),
             (11, 'Manufacturer', 'M'), (11, 'DetectionArea1', '1,1,2,2'),
             (11, 'Sensitivity1', '3');)");
    // 12: an encoder, a category the filter keeps nothing of.
    src(R"(INSERT INTO "DeviceProperty" VALUES
             (12, 'Remote ID', '0'), (12, 'Category', 'Encoder'), (12, 'UserName', 'u'),
             (12, 'Sharing ReadOnly Password', 'secret'), (12, 'Camera Max Count', '4');)");
    // Used when a camera has no TV Standard row: device 3 gets NTSC appended after its own rows.
    migrator->systemTvStandard = "NTSC";

    ASSERT_TRUE(migrator->migrateDeviceProperty());

    // Device 1, the only one with a Remote ID other than 0, leaves no rows, yet its protocol still
    // reaches device 7.
    EXPECT_EQ(targetRowsOf(1), Rows{});
    // Device 2's type becomes 'Library Device' and its model name loses its last letter. Both
    // codecs become 'MPEG4', Light Funnel Mode is dropped, the interval 70 becomes 67 and the
    // mount angle 270 degrees becomes 0. UserName is renamed, and the list texts take this type's
    // own format, '14fps' and '1024kbit/s'.
    EXPECT_EQ(targetRowsOf(2),
              rowsFor("2", std::vector<Property>{{"Remote ID", "0"},
                                                 {"Category", "Camera"},
                                                 {"Type", "Library Device"},
                                                 {"Type Name", "HVX-KB25"},
                                                 {"Video Codec", "MPEG4"},
                                                 {"Default Video Codec", "MPEG4"},
                                                 {"Use Meta Data", "1"},
                                                 {"TV Standard", "NTSC"},
                                                 {"Default Interval", "67"},
                                                 {"Default Image Quality", "50"},
                                                 {"Default Resolution", "640"},
                                                 {"Mount Angle", "0 degrees"},
                                                 {"User Name", "bob"}} +
                               cameraRows("7") +
                               std::vector<Property>{{"Schedule Video Codec", "MPEG4"},
                                                     {"Alarm Video Codec", "MPEG4"}} +
                               streamLists("14fps", "640", "Level 6", "1024kbit/s", true)));
    // Device 3's empty Type Name takes the type's text, and the codec rows missing from the source
    // are appended after the camera rows. With no Default Resolution, its resolution lists are
    // NULL; interval 200 and quality 100 are kept and give '5' and 'Level 10'.
    EXPECT_EQ(targetRowsOf(3),
              rowsFor("3", std::vector<Property>{{"Remote ID", "0"},
                                                 {"Category", "Camera"},
                                                 {"Type", "Generic Camera"},
                                                 {"Type Name", "Generic Camera"},
                                                 {"Video Codec", "jpeg"},
                                                 {"Default Interval", "200"},
                                                 {"Default Image Quality", "100"},
                                                 {"TV Standard", "NTSC"}} +
                               cameraRows("0") +
                               std::vector<Property>{{"Default Video Codec", "jpeg"},
                                                     {"Schedule Video Codec", "jpeg"},
                                                     {"Alarm Video Codec", "jpeg"}} +
                               streamLists("5", kNull, "Level 10", "2048 kbps", true)));
    // Device 4 streams its secondary settings: 'JPEG-MPEG4' becomes 'MPEG4', and the secondary
    // interval 70 becomes 63 while the primary 100 is kept. The lists take the secondary
    // resolution '640x480' and quality 25 as 'Level 3'; 180 degrees is kept.
    EXPECT_EQ(targetRowsOf(4),
              rowsFor("4", std::vector<Property>{{"Remote ID", "0"},
                                                 {"Category", "Camera"},
                                                 {"Type", "HVX-KF25"},
                                                 {"TV Standard", "PAL"},
                                                 {"Default Video Codec", "MPEG4"},
                                                 {"Video Codec", "MPEG4"},
                                                 {"Default Interval", "100"},
                                                 {"Default Interval Secondary", "63"},
                                                 {"Default Image Quality Secondary", "25"},
                                                 {"Default Resolution", "320x240"},
                                                 {"Default Resolution Secondary", "640x480"},
                                                 {"Mount Angle", "180 degrees"}} +
                               cameraRows("0") +
                               std::vector<Property>{{"Schedule Video Codec", "MPEG4"},
                                                     {"Alarm Video Codec", "MPEG4"}} +
                               streamLists("16 fps", "640x480", "Level 3", "512 kbps", true)));
    // Every codec row of device 5, 'mpeg4' and 'H264x' included, becomes 'H.264' after its 'h.264'
    // Video Codec. 90 degrees becomes 0 and Light Funnel Mode is dropped. No codec rows are
    // appended because all four exist, and with no quality or resolution the lists hold 'Level 1',
    // '0 kbps' and NULL.
    EXPECT_EQ(targetRowsOf(5),
              rowsFor("5", std::vector<Property>{{"Remote ID", "0"},
                                                 {"Category", "Camera"},
                                                 {"Type", "Generic Camera"},
                                                 {"Type Name", "HVX-KH29R"},
                                                 {"Video Codec", "H.264"},
                                                 {"Default Video Codec", "H.264"},
                                                 {"Schedule Video Codec", "H.264"},
                                                 {"Alarm Video Codec", "H.264"},
                                                 {"TV Standard", "PAL"},
                                                 {"Mount Angle", "0 degrees"},
                                                 {"Use Meta Data", "1"},
                                                 {"Default Interval", "40"}} +
                               cameraRows("0") +
                               streamLists("25 fps", kNull, "Level 1", "0 kbps", true)));
    // Type 41 has no "Default Video Codec" and no MPEG4 lists.
    EXPECT_EQ(targetRowsOf(6),
              rowsFor("6", std::vector<Property>{{"Remote ID", "0"},
                                                 {"Category", "Camera"},
                                                 {"Type", "HVE-W205"},
                                                 {"TV Standard", "NTSC"},
                                                 {"Video Codec", "jpeg"},
                                                 {"Default Interval", "67"},
                                                 {"Default Image Quality", "100"},
                                                 {"Default Resolution", "640x480 (Frame)"}} +
                               cameraRows("0") +
                               std::vector<Property>{{"Schedule Video Codec", "jpeg"},
                                                     {"Alarm Video Codec", "jpeg"}} +
                               streamLists("15 fps", "640x480 (Frame)", "Level 10", "", false)));
    // Type 48: the unit's protocol, MPEG4 lists, no "Default Video Codec".
    EXPECT_EQ(targetRowsOf(7),
              rowsFor("7", std::vector<Property>{{"Remote ID", "0"},
                                                 {"Category", "Camera"},
                                                 {"Type", "HVE-W207"},
                                                 {"TV Standard", "PAL"},
                                                 {"Video Codec", "mpeg4"},
                                                 {"Protocol", "UDP"},
                                                 {"Video Source", "Input 2"},
                                                 {"Default Resolution", "320x240"},
                                                 {"Default Interval", "83"}} +
                               cameraRows("0") +
                               std::vector<Property>{{"Schedule Video Codec", "mpeg4"},
                                                     {"Alarm Video Codec", "mpeg4"}} +
                               streamLists("12 fps", "320x240", "Level 1", "0 kbps", true)));
    // Type 17 sets only the first Poll Interval to 250 and keeps the second. PositionMode and the
    // unknown Foo are dropped, and the detection area is copied without rescaling.
    EXPECT_EQ(targetRowsOf(9), rowsFor("9", {{"Remote ID", "0"},
                                             {"Category", "IO Box"},
                                             {"Poll Interval", "250"},
                                             {"Poll Interval", "2000"},
                                             {"Activity Area", "1,1,2,2"},
                                             {"Threshold1", "5"},
                                             {"Sensitivity1", "3"},
                                             {"DetectionArea1", "0,0,320,240"}}));
    // Areas rescaled from the 320x240 camera image; one without four
    // coordinates is kept as it was.
    EXPECT_EQ(targetRowsOf(10), rowsFor("10", {{"Remote ID", "0"},
                                               {"Category", "IO Box"},
                                               {"Channel", "2"},
                                               {"DetectionArea1", "22,30,720,480"},
                                               {"DetectionArea2", "10,20,30"},
                                               {"Poll Interval", "250"}}));
    // With no Device row, device 11 keeps Manufacturer but loses the detection rows that device 9
    // kept; its Poll Interval still becomes 250.
    EXPECT_EQ(targetRowsOf(11), rowsFor("11", {{"Remote ID", "0"},
                                               {"Category", "IO Box"},
                                               {"Poll Interval", "250"},
                                               {"Manufacturer", "M"}}));
    // Of the encoder's rows only the renamed login row and the password row remain, and the
    // password value is replaced by the fixed default.
    EXPECT_EQ(targetRowsOf(12),
              rowsFor("12", {{"User Name", "u"}, {"Sharing ReadOnly Password", "kovel"}}));

    EXPECT_EQ(log->count("Begin to migrate table: DeviceProperty"), 1);
    EXPECT_EQ(log->count("Finished migrating table: DeviceProperty"), 1);
    // No statement of the step failed.
    EXPECT_EQ(log->count("Failed"), 0);
}

TEST_F(DeviceProperty, CameraWithoutAnyTvStandardGetsPal) {
    // Camera 5 has two motion-detection rows and the value 1234 is the one written, all four
    // digits.
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (5, 9, 58);
           INSERT INTO "MotionDetectionInfo" ("ID", "CameraID") VALUES (1234, 5), (1300, 5);
           INSERT INTO "DeviceProperty" VALUES
             (5, 'Remote ID', '0'), (5, 'Category', 'Camera'), (5, 'Type', 'HVX-KE201'),
             (5, 'TV Standard', NULL), (5, 'Video Codec', 'jpeg');)");
    ASSERT_TRUE(migrator->migrateDeviceProperty());
    // The NULL "TV Standard" row is read as the empty text, copied and counted:
    // no second row is added. A four-digit motion-detection ID is kept whole.
    EXPECT_EQ(tgtRows(R"(SELECT "Name", "Value" FROM "DeviceProperty"
                         WHERE "Name" IN ('TV Standard', 'MotionDetection Active ID')
                         ORDER BY ctid)"),
              (Rows{{"TV Standard", ""}, {"MotionDetection Active ID", "1234"}}));

    // Empties the target so the second run writes into a clean table.
    tgt(R"(DELETE FROM "DeviceProperty";)");
    // With the row gone and systemTvStandard not set by this test, the appended TV Standard is
    // PAL.
    src(R"(DELETE FROM "DeviceProperty" WHERE "Name" = 'TV Standard';)");
    ASSERT_TRUE(migrator->migrateDeviceProperty());
    EXPECT_EQ(tgtRows(R"(SELECT "Value" FROM "DeviceProperty" WHERE "Name" = 'TV Standard')"),
              (Rows{{"PAL"}}));
}

TEST_F(DeviceProperty, FailedQueryStopsTheStep) {
    // Dropping MotionDetectionInfo makes the camera's motion-detection query fail.
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (5, 9, 58);
           INSERT INTO "DeviceProperty" VALUES (5, 'Remote ID', '0'), (5, 'Category', 'Camera');
           DROP TABLE "MotionDetectionInfo";)");
    EXPECT_FALSE(migrator->migrateDeviceProperty());
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    // A failed step logs no finishing line.
    EXPECT_EQ(log->count("Finished migrating table: "), 0);
    // The camera whose query failed has no rows written.
    EXPECT_EQ(tgtValue(R"(SELECT COUNT(*) FROM "DeviceProperty")"), "0");
}

// The rows of the devices before the failing one were queued; they are
// written, and answered, by the time the step gives up.
TEST_F(DeviceProperty, RowsOfTheDevicesBeforeAFailureAreWrittenWhenTheStepReturns) {
    // IO box 4 comes before camera 5, whose motion-detection query fails.
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (4, 10, 17), (5, 9, 58);
           INSERT INTO "DeviceProperty" VALUES (4, 'Remote ID', '0'), (4, 'Category', 'IO Box'),
             (4, 'Poll Interval', '1000'), (5, 'Remote ID', '0'), (5, 'Category', 'Camera');
           DROP TABLE "MotionDetectionInfo";)");
    EXPECT_FALSE(migrator->migrateDeviceProperty());
    // No queued target statement is left waiting when the step returns.
    EXPECT_EQ(migrator->target->inFlight(), 0);
    // Device 4's rows, poll interval reset, are in the target despite the later failure.
    EXPECT_EQ(targetRowsOf(4),
              rowsFor("4", {{"Remote ID", "0"}, {"Category", "IO Box"}, {"Poll Interval", "250"}}));
    EXPECT_EQ(targetRowsOf(5), Rows{});
}

// Every detection area of a four-channel IO box is drawn on the image of the
// camera on the box's own channel, whichever boxes came before it: one whose
// channel no camera watches leaves both its areas empty.
TEST_F(DeviceProperty, EachBoxsAreasAreScaledForItsOwnCamera) {
    // Cameras 21 (Input 1, 320x240) and 24 (Input 3, 640x480) share the address of the three
    // boxes; no camera watches Input 2.
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES
             (21, 9, 48), (24, 9, 48), (20, 10, 48), (22, 10, 48), (23, 10, 48);
           INSERT INTO "PortProperty"
             SELECT id, 'Server Name', 'enc1' FROM generate_series(20, 24) AS id
             UNION ALL SELECT id, 'Server Port', '80' FROM generate_series(20, 24) AS id;
           INSERT INTO "DeviceProperty" VALUES
             (21, 'Remote ID', '3'), (21, 'Video Source', 'Input 1'),
             (21, 'Default Resolution', '320x240'),
             (24, 'Remote ID', '3'), (24, 'Video Source', 'Input 3'),
             (24, 'Default Resolution', '640x480');)");
    // Box 20 on channel 1 scales x by 720/320 and y by 480/240, dropping fractions: 10,15,320,240
    // gives 22,30,720,480 and 1,1,100,100 gives 2,2,225,200. Box 23 on channel 3 scales by 720/640
    // and 480/480: 11,15,360,240 and 1,1,112,100. Box 22 lies between them to show no resolution
    // carries over.
    const struct {
        int box;
        const char* channel;
        const char* firstArea;
        const char* secondArea;
    } boxes[] = {
        {20, "1", "22,30,720,480", "2,2,225,200"},
        {22, "2", "", ""},
        {23, "3", "11,15,360,240", "1,1,112,100"},
    };
    for (const auto& b : boxes) {
        const std::string id = std::to_string(b.box);
        // Every box gets the same two areas, drawn on a 320x240 image.
        src("INSERT INTO \"DeviceProperty\" VALUES (" + id + ", 'Remote ID', '0'), (" + id +
            ", 'Category', 'IO Box'), (" + id + ", 'Channel', '" + b.channel + "'), (" + id +
            ", 'DetectionArea1', '10,15,320,240'), (" + id + ", 'DetectionArea2', '1,1,100,100');");
    }

    ASSERT_TRUE(migrator->migrateDeviceProperty());
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        EXPECT_EQ(targetRowsOf(b.box),
                  rowsFor(std::to_string(b.box), {{"Remote ID", "0"},
                                                  {"Category", "IO Box"},
                                                  {"Channel", b.channel},
                                                  {"DetectionArea1", b.firstArea},
                                                  {"DetectionArea2", b.secondArea}}));
    }
}

// A four-channel IO box's detection areas are drawn on the image of the
// camera at its address and channel. No such camera (a read without a row)
// leaves them empty and the step goes on; a read that fails fails the step.
TEST_F(DeviceProperty, TheWatchingCamerasResolutionIsReadOrTheStepFails) {
    const struct {
        const char* name;
        const char* sourceChange;
        bool succeeds;
    } cases[] = {
        {"no camera on the box's channel", "", true},
        {"the camera's resolution cannot be read",
         "REVOKE SELECT ON \"PortProperty\" FROM lumencourtvault;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is reset for each case, and the GRANT undoes a REVOKE left by an earlier
        // case.
        src(R"(TRUNCATE "Device", "DeviceProperty", "PortProperty";
               GRANT SELECT ON "PortProperty" TO lumencourtvault;
               INSERT INTO "Device" ("ID", "Category", "Type") VALUES (10, 10, 48);
               INSERT INTO "PortProperty" VALUES (10, 'Server Name', 'enc1'), (10, 'Server Port', '80');
               INSERT INTO "DeviceProperty" VALUES
                 (10, 'Remote ID', '0'), (10, 'Category', 'IO Box'), (10, 'Channel', '3'),
                 (10, 'DetectionArea1', '10,15,320,240');)");
        // The target is emptied so each case sees only its own rows.
        tgt(R"(TRUNCATE "DeviceProperty";)");
        // The first case changes nothing: channel 3 has no camera at that address.
        if (*c.sourceChange) src(c.sourceChange);
        // The counts below see only this case's log.
        log->clear();

        EXPECT_EQ(migrator->migrateDeviceProperty(), c.succeeds);
        // A failed read is logged once and stops the step.
        EXPECT_EQ(log->count("Failed to Execute SQL: "), c.succeeds ? 0 : 1);
        EXPECT_EQ(log->count("Finished migrating table: DeviceProperty"), c.succeeds ? 1 : 0);
        // A channel without a camera writes the area as empty text; a failed read writes none of
        // the box's rows.
        EXPECT_EQ(
            tgtRows(R"(SELECT "Value" FROM "DeviceProperty" WHERE "Name" = 'DetectionArea1')"),
            c.succeeds ? Rows{{""}} : Rows{});
    }
    // Read access is given back so later tests can read PortProperty.
    src(R"(GRANT SELECT ON "PortProperty" TO lumencourtvault;)");
}

}  // namespace
