// The VMD mode adjustment against the server: default filters, meta-data and
// motion-pin cameras, enabled pins of IO boxes and of encoder channels, pins
// that name no camera, and values holding apostrophes.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

class AdjustVmdModesTest : public test_support::MigrationTest {
protected:
    // Each camera's detection properties as (ID, name, value), for the cameras given.
    Rows properties(const std::string& ids) {
        return tgtRows(R"(SELECT "DeviceID", "Name", "Value" FROM "DeviceProperty"
                          WHERE "Name" IN ('Use Meta Data', 'Default Active VMF ID', 'Use VMD',
                                           'Last IoBox Id') AND "DeviceID" IN ()" +
                       ids + R"() ORDER BY "DeviceID", "Name")");
    }
    std::vector<std::string> stepLog() {
        std::vector<std::string> lines = log->messages();
        const auto begin = std::find(lines.begin(), lines.end(), "Begin to adjust VMD modes");
        return std::vector<std::string>(begin, lines.end());
    }
    // The four detection properties of a camera, as one row of VALUES.
    static std::string camera(int id, const char* metaData, const char* vmf, const char* vmd,
                              const char* lastIoBox) {
        const std::string d = std::to_string(id);
        return "(" + d + ", 'Use Meta Data', '" + metaData + "'), (" + d +
               ", 'Default Active VMF ID', '" + vmf + "'), (" + d + ", 'Use VMD', '" + vmd +
               "'), (" + d + ", 'Last IoBox Id', '" + lastIoBox + "')";
    }
};

TEST_F(AdjustVmdModesTest, DerivesDetectionModesFromFiltersAndPins) {
    tgt(R"sql(
        INSERT INTO "Device" ("ID", "Category", "Type", "ParentID") VALUES
            (101, 9, 20, 0), (102, 9, 20, 0), (103, 9, 20, 0), (104, 9, 20, 0),
            (105, 9, 20, 0), (106, 9, 20, 0), (107, 9, 20, 0), (108, 9, 20, 0),
            (200, 16, 30, 0),                      -- four-channel unit
            (201, 10, 48, 200), (204, 10, 48, 200), (205, 10, 48, 200), (206, 10, 48, 200),
            (202, 9, 48, 200), (203, 9, 48, 200), (207, 9, 48, 200),
            (301, 10, 33, 106), (302, 10, 33, 107), (303, 10, 33, 0), (304, 10, 33, 108);
        INSERT INTO "MetaFilter" ("DeviceID", "PackNo") VALUES (101, 5), (101, 3), (103, 1);
        -- Channel devices: 201 on channel 2, 204 without a channel, 205 on a
        -- channel no camera uses, 206 on a channel whose text holds an apostrophe.
        INSERT INTO "DeviceProperty" VALUES
            (201, 'Channel', '2'), (205, 'Channel', '3'), (206, 'Channel', '4''x'),
            (202, 'Video Source', 'Input 1'), (203, 'Video Source', 'Input 2'),
            (207, 'Video Source', 'Input 4''x');
        INSERT INTO "IoPin" ("IoBoxID", "PinNumber", "Type", "Enable") VALUES
            (0, 103, 1001, TRUE),   -- motion pin of a meta-data camera
            (0, 104, 1001, TRUE),   -- motion pin of a camera without meta data
            (0, 105, 1001, FALSE),  -- disabled motion pin
            (105, 1, 1003, TRUE),   -- a type that switches nothing on
            (201, 1, 1002, TRUE),   -- channel 2 -> camera 203
            (204, 1, 1004, TRUE),   -- channel device without a channel
            (205, 1, 1, TRUE),      -- no camera on channel 3
            (206, 1, 1, TRUE),      -- channel 4'x -> camera 207
            (301, 1, 1, TRUE), (301, 2, 1004, TRUE),  -- IO box of camera 106, twice
            (302, 1, 1002, TRUE),   -- IO box of camera 107, already on
            (303, 1, 1, TRUE),      -- IO box without parent
            (304, 1, 1002, FALSE);  -- disabled pin of camera 108's box
    )sql");
    tgt("INSERT INTO \"DeviceProperty\" VALUES " + camera(101, "1", "0", "0", "2") + ", " +
        camera(102, "1", "0", "0", "2") + ", " + camera(103, "1", "7", "0", "2") + ", " +
        camera(104, "0", "0", "0", "5") + ", " + camera(105, "0", "0", "0", "5") + ", " +
        camera(106, "0", "0", "0", "5") + ", " + camera(107, "0", "0", "1", "5") + ", " +
        camera(108, "0", "0", "0", "5") + ", " + camera(202, "0", "0", "0", "5") + ", " +
        camera(203, "0", "0", "0", "5") + ", " + camera(207, "0", "0", "0", "5") + ";");

    // The step brings the statistics of the tables its lookups join up to date.
    const std::string analysed =
        R"(SELECT coalesce(string_agg(DISTINCT tablename, ',' ORDER BY tablename), '') FROM pg_stats
           WHERE tablename IN ('Device', 'DeviceProperty'))";
    EXPECT_EQ(tgtValue(analysed), "");
    ASSERT_TRUE(migrator->adjustVmdModes());
    EXPECT_EQ(tgtValue(analysed), "Device,DeviceProperty");

    const Rows expected = {
        // Meta data, no filter chosen: the lowest pack; VMD on, no IO box.
        {"101", "Default Active VMF ID", "3"},
        {"101", "Last IoBox Id", "0"},
        {"101", "Use Meta Data", "1"},
        {"101", "Use VMD", "1"},
        // Meta data without any filter: meta data off, VMD stays off.
        {"102", "Default Active VMF ID", "0"},
        {"102", "Last IoBox Id", "2"},
        {"102", "Use Meta Data", "0"},
        {"102", "Use VMD", "0"},
        // Filter already chosen: kept; the motion pin does not set the IO box.
        {"103", "Default Active VMF ID", "7"},
        {"103", "Last IoBox Id", "0"},
        {"103", "Use Meta Data", "1"},
        {"103", "Use VMD", "1"},
        // Motion pin, no meta data: VMD through the pin.
        {"104", "Default Active VMF ID", "0"},
        {"104", "Last IoBox Id", "2"},
        {"104", "Use Meta Data", "0"},
        {"104", "Use VMD", "1"},
        // Disabled motion pin and a pin of another type: unchanged.
        {"105", "Default Active VMF ID", "0"},
        {"105", "Last IoBox Id", "5"},
        {"105", "Use Meta Data", "0"},
        {"105", "Use VMD", "0"},
        // Enabled pins of its IO box: VMD on.
        {"106", "Default Active VMF ID", "0"},
        {"106", "Last IoBox Id", "5"},
        {"106", "Use Meta Data", "0"},
        {"106", "Use VMD", "1"},
        {"107", "Default Active VMF ID", "0"},
        {"107", "Last IoBox Id", "5"},
        {"107", "Use Meta Data", "0"},
        {"107", "Use VMD", "1"},
        // Only a disabled pin: unchanged.
        {"108", "Default Active VMF ID", "0"},
        {"108", "Last IoBox Id", "5"},
        {"108", "Use Meta Data", "0"},
        {"108", "Use VMD", "0"},
        // Channel cameras: only those on an enabled pin's channel.
        {"202", "Default Active VMF ID", "0"},
        {"202", "Last IoBox Id", "5"},
        {"202", "Use Meta Data", "0"},
        {"202", "Use VMD", "0"},
        {"203", "Default Active VMF ID", "0"},
        {"203", "Last IoBox Id", "5"},
        {"203", "Use Meta Data", "0"},
        {"203", "Use VMD", "1"},
        {"207", "Default Active VMF ID", "0"},
        {"207", "Last IoBox Id", "5"},
        {"207", "Use Meta Data", "0"},
        {"207", "Use VMD", "1"},
    };
    EXPECT_EQ(properties("101, 102, 103, 104, 105, 106, 107, 108, 202, 203, 207"), expected);
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
    EXPECT_EQ(stepLog(), (std::vector<std::string>{"Begin to adjust VMD modes",
                                                   "Finished adjusting VMD modes"}));
}

// The schema stores pack numbers as integers; a text column stands in for a
// pack number that arrives with an apostrophe.
TEST_F(AdjustVmdModesTest, PackNumberWithApostropheIsWrittenAsData) {
    tgt(R"sql(
        ALTER TABLE "MetaFilter" ALTER COLUMN "PackNo" TYPE text;
        INSERT INTO "Device" ("ID", "Category", "Type", "ParentID") VALUES (1, 9, 20, 0);
        INSERT INTO "MetaFilter" ("DeviceID", "PackNo") VALUES (1, '9'), (1, '2''; --');)sql");
    tgt("INSERT INTO \"DeviceProperty\" VALUES " + camera(1, "1", "0", "0", "2") + ";");

    ASSERT_TRUE(migrator->adjustVmdModes());

    EXPECT_EQ(properties("1"), (Rows{{"1", "Default Active VMF ID", "2'; --"},
                                     {"1", "Last IoBox Id", "0"},
                                     {"1", "Use Meta Data", "1"},
                                     {"1", "Use VMD", "1"}}));
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
}

// A failing statement, the statistics' own included, stops the step with the
// server's text and without its finish line; a queued update that fails is
// reported the same way.
TEST_F(AdjustVmdModesTest, AFailingStatementStopsTheStepWithoutItsFinishLine) {
    struct Case {
        const char* sabotage;
        const char* serverText;
        const char* useVmd;  // camera 1's 'Use VMD' afterwards
    };
    const Case cases[] = {
        {R"(DROP TABLE "MetaFilter";)", "\"MetaFilter\" does not exist", "0"},
        {R"(ALTER TABLE "Device" RENAME TO "Gone";)", "\"Device\" does not exist", "0"},
        {R"(CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
              IF NEW."Name" = 'Last IoBox Id' THEN RAISE EXCEPTION 'refused here'; END IF;
              RETURN NEW; END $$;
            CREATE TRIGGER refuse BEFORE UPDATE ON "DeviceProperty" FOR EACH ROW
              EXECUTE FUNCTION refuse();
            INSERT INTO "Device" ("ID", "Category", "Type", "ParentID") VALUES (1, 9, 20, 0);
            INSERT INTO "MetaFilter" ("DeviceID", "PackNo") VALUES (1, 4);)",
         "refused here", "1"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        tgt(c.sabotage);
        tgt("INSERT INTO \"DeviceProperty\" VALUES " + camera(1, "1", "0", "0", "2") + ";");

        EXPECT_FALSE(migrator->adjustVmdModes()) << c.sabotage;

        EXPECT_EQ(log->count("Failed to Execute SQL: "), 1) << log->contents();
        EXPECT_NE(log->contents().find(c.serverText), std::string::npos) << log->contents();
        EXPECT_EQ(log->count("Begin to adjust VMD modes"), 1);
        EXPECT_EQ(log->count("Finished adjusting VMD modes"), 0);
        EXPECT_EQ(properties("1")[3], (std::vector<std::string>{"1", "Use VMD", c.useVmd}));
    }
}

}  // namespace
