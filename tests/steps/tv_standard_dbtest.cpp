// Tests of the TV standard normalisation against the private server: which
// value becomes the system's standard and which source rows it rewrites.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

namespace {

using test_support::Rows;

class TvStandard : public test_support::MigrationTest {
protected:
    // Devices 1 and 2 are Type-17 cameras, 3 a Type-17 IO box; their rows are
    // the ones the step may rewrite.
    void addType17Devices() {
        src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES
                 (1, 9, 17), (2, 9, 17), (3, 10, 17);
               INSERT INTO "DeviceProperty" VALUES
                 (1, 'TV Standard', 'NTSC'), (2, 'TV Standard', 'pal'),
                 (3, 'TV Standard', 'NTSC'), (1, 'Name', 'NTSC');)");
    }

    Rows type17Standards() {
        return srcRows(R"(SELECT "DeviceID", "Name", "Value" FROM "DeviceProperty"
                          WHERE "DeviceID" IN (1, 2, 3) ORDER BY "DeviceID", "Name")");
    }
};

TEST_F(TvStandard, OnlyType17ValuesGiveNoSystemStandardAndPal) {
    addType17Devices();
    // Empty and NULL values of other devices are never chosen.
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (4, 9, 15), (5, 9, 15);
           INSERT INTO "DeviceProperty" VALUES (4, 'TV Standard', ''), (5, 'TV Standard', NULL);)");

    ASSERT_TRUE(migrator->normaliseTvStandard());
    EXPECT_FALSE(migrator->systemTvStandard.has_value());
    EXPECT_EQ(type17Standards(), (Rows{{"1", "Name", "NTSC"},
                                       {"1", "TV Standard", "PAL"},
                                       {"2", "TV Standard", "PAL"},
                                       {"3", "TV Standard", "NTSC"}}));
    EXPECT_EQ(srcRows(R"(SELECT "Value" FROM "DeviceProperty" WHERE "DeviceID" IN (4, 5)
                         ORDER BY "DeviceID")"),
              (Rows{{""}, {test_support::kNull}}));
}

TEST_F(TvStandard, NtscOfAnotherDeviceSetsType17CamerasToNtsc) {
    addType17Devices();
    src(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (4, 9, 15);
           INSERT INTO "DeviceProperty" VALUES (4, 'TV Standard', 'NTSC');)");

    ASSERT_TRUE(migrator->normaliseTvStandard());
    EXPECT_EQ(migrator->systemTvStandard, "NTSC");
    // The IO box of Type 17 is not a camera and keeps its value.
    EXPECT_EQ(type17Standards(), (Rows{{"1", "Name", "NTSC"},
                                       {"1", "TV Standard", "NTSC"},
                                       {"2", "TV Standard", "NTSC"},
                                       {"3", "TV Standard", "NTSC"}}));
    EXPECT_EQ(srcValue(R"(SELECT "Value" FROM "DeviceProperty" WHERE "DeviceID" = 4)"), "NTSC");
}

TEST_F(TvStandard, AnyStandardButNtscSetsType17CamerasToPal) {
    // Only the exact text "NTSC" means NTSC anywhere in the system, so neither a
    // lower-case "pal" nor an unknown standard may turn the cameras to NTSC.
    for (const char* standard : {"pal", "SECAM-L"}) {
        SCOPED_TRACE(standard);
        src(R"(DELETE FROM "DeviceProperty"; DELETE FROM "Device";)");
        addType17Devices();
        src(std::string(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES (4, 9, 15);
                           INSERT INTO "DeviceProperty" VALUES (4, 'TV Standard', ')") +
            standard + "');");
        migrator->systemTvStandard.reset();

        ASSERT_TRUE(migrator->normaliseTvStandard());
        // A value longer than the usual four characters is kept whole.
        EXPECT_EQ(migrator->systemTvStandard, standard);
        EXPECT_EQ(type17Standards(), (Rows{{"1", "Name", "NTSC"},
                                           {"1", "TV Standard", "PAL"},
                                           {"2", "TV Standard", "PAL"},
                                           {"3", "TV Standard", "NTSC"}}));
    }
}

TEST_F(TvStandard, MixedStandardsAreDecidedByTheLowestDeviceIdWhateverTheRowOrder) {
    // The same PAL and NTSC cameras stored in both orders: the server hands the
    // rows back in storage order, the choice must not follow it.
    const struct {
        const char* order;
        const char* rows;
        const char* expected;
    } cases[] = {
        {"PAL of 4 stored last", "(5, 'TV Standard', 'NTSC'), (4, 'TV Standard', 'PAL')", "PAL"},
        {"PAL of 4 stored first", "(4, 'TV Standard', 'PAL'), (5, 'TV Standard', 'NTSC')", "PAL"},
        {"NTSC of 4 stored last", "(5, 'TV Standard', 'PAL'), (4, 'TV Standard', 'NTSC')", "NTSC"},
        // A clean site whose cameras agree keeps its standard.
        {"all NTSC", "(5, 'TV Standard', 'NTSC'), (4, 'TV Standard', 'NTSC')", "NTSC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        src(R"(DELETE FROM "DeviceProperty"; DELETE FROM "Device";)");
        addType17Devices();
        src(std::string(R"(INSERT INTO "Device" ("ID", "Category", "Type") VALUES
                             (4, 9, 15), (5, 9, 15);
                           INSERT INTO "DeviceProperty" VALUES )") +
            c.rows + ";");
        migrator->systemTvStandard.reset();

        ASSERT_TRUE(migrator->normaliseTvStandard());
        EXPECT_EQ(migrator->systemTvStandard, std::string(c.expected));
        EXPECT_EQ(srcValue(R"(SELECT "Value" FROM "DeviceProperty" WHERE "DeviceID" = 2)"),
                  c.expected);
    }
}

TEST_F(TvStandard, FailedQueryStopsTheChain) {
    src(R"(DROP TABLE "Device" CASCADE;)");
    EXPECT_FALSE(migrator->normaliseTvStandard());
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 1);
    EXPECT_FALSE(migrator->systemTvStandard.has_value());
}

}  // namespace
