// Unit tests of setListProperty: which value each kind of stream setting takes
// from a device's property rows, how it is formatted for the device's kind, and
// whether it replaces a row or is appended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/stream_settings.hpp"

namespace {

const std::string kNull = "<NULL>";

struct Cell {
    const char* name;
    const char* value;  // null for a NULL value
};

using Rows = std::vector<std::vector<std::string>>;

class ListSettings : public ::testing::Test {
protected:
    // A device's rows as the DeviceProperty step holds them; device ID "7".
    void load(const std::vector<Cell>& cells) {
        for (const Cell& cell : cells) table.appendRow({"7", cell.name, cell.value});
    }

    Rows rows() const {
        Rows result;
        for (int r = 0; r < table.rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < table.columnCount(); ++c) {
                const char* value = table.getValue(r, c);
                row.push_back(value ? value : kNull);
            }
            result.push_back(row);
        }
        return result;
    }

    // The value of the only row named `name`; fails when there is not exactly one.
    std::string valueOf(const std::string& name) const {
        std::string found = "<missing>";
        int count = 0;
        for (const auto& row : rows())
            if (row[1] == name) found = row[2], ++count;
        EXPECT_EQ(count, 1) << name;
        return found;
    }

    void set(const std::string& settingName) {
        setListProperty(context, settingName, table, store);
    }

    const Catalogues catalogues;
    StreamContext context{catalogues};
    db::ResultTable table;
    db::TextStore store;
};

TEST_F(ListSettings, CodecSettingsTakeTheCurrentCodecOrNothing) {
    load({{"Type", "HVX-KF25"}, {"Default Video Codec", "jpeg"}});
    set("Default Video Codec");
    set("Alarm Video Codec");
    EXPECT_EQ(rows(), (Rows{{"7", "Type", "HVX-KF25"}, {"7", "Default Video Codec", "jpeg"}}));

    table.clear();
    load({{"Default Video Codec", "jpeg"}, {"Video Codec", "MPEG4"}});
    set("Default Video Codec");
    set("Schedule Video Codec");
    EXPECT_EQ(rows(), (Rows{{"7", "Default Video Codec", "MPEG4"},
                            {"7", "Video Codec", "MPEG4"},
                            {"7", "Schedule Video Codec", "MPEG4"}}));
}

TEST_F(ListSettings, ResolutionListsTakeTheLastResolutionOfTheStreamInUse) {
    // No resolution: the setting is kept, as NULL.
    load({{"Type", "HVX-KF25"}});
    set("Jpeg Resolution List");
    EXPECT_EQ(rows(), (Rows{{"7", "Type", "HVX-KF25"}, {"7", "Jpeg Resolution List", kNull}}));

    // The last resolution row counts; only the first row of the setting is set.
    table.clear();
    load({{"Default Resolution", "320x240"},
          {"Mpeg4 Resolution List", "old"},
          {"Default Resolution", "640x480"},
          {"Mpeg4 Resolution List", "older"},
          {"Default Resolution Secondary", "160x120"}});
    set("Mpeg4 Resolution List");
    EXPECT_EQ(rows(), (Rows{{"7", "Default Resolution", "320x240"},
                            {"7", "Mpeg4 Resolution List", "640x480"},
                            {"7", "Default Resolution", "640x480"},
                            {"7", "Mpeg4 Resolution List", "older"},
                            {"7", "Default Resolution Secondary", "160x120"}}));

    context.useSecondaryStream = true;
    set("Alarm Jpeg Resolution List");
    EXPECT_EQ(valueOf("Alarm Jpeg Resolution List"), "160x120");
}

TEST_F(ListSettings, FrameRateTextsFollowTheDeviceKind) {
    // 66 ms is 15 fps whether or not the model has a catalogued list.
    struct Case {
        std::vector<Cell> cells;
        const char* jpeg;
        const char* mpeg4;
    };
    const std::vector<Case> cases = {
        {{{"Type", "Generic Camera"}, {"Type Name", "HVX-KH29U"}, {"Default Interval", "66"}},
         "15 fps",
         "15 fps"},
        {{{"Type", "Generic Camera"}, {"Type Name", "HVX-KP201"}, {"Default Interval", "66"}},
         "15",
         "15"},
        {{{"Type", "Library Device"}, {"Type Name", "HVX-KB25"}, {"Default Interval", "66"}},
         "15fps",
         "15fps"},
        {{{"Type", "HVX-KF25"}, {"TV Standard", "NTSC"}, {"Default Interval", "66"}},
         "15 fps",
         "15 fps"},
        // Neither "Type" nor "Type Name": no model, 1000 / interval.
        {{{"Default Interval", "66"}}, "15 fps", "15 fps"},
        // HVE-W207 at PAL offers 12 and 25 around 15: the closer is 12; its
        // JPEG and MPEG4 lists are the same.
        {{{"Type", "HVE-W207"}, {"TV Standard", "PAL"}, {"Default Interval", "66"}},
         "12 fps",
         "12 fps"},
    };
    for (const Case& c : cases) {
        table.clear();
        load(c.cells);
        set("Jpeg Frame Rate List");
        set("Schedule Mpeg4 Frame Rate List");
        EXPECT_EQ(valueOf("Jpeg Frame Rate List"), c.jpeg) << c.cells[0].value;
        EXPECT_EQ(valueOf("Schedule Mpeg4 Frame Rate List"), c.mpeg4) << c.cells[0].value;
    }
}

TEST_F(ListSettings, FrameRatesUseTheStreamInUseAndTheSystemStandard) {
    // 70 ms is 14.3 fps: the NTSC list offers 15, the PAL list only 12 and 16.
    load({{"Type", "HVX-KF25"}, {"Default Interval", "70"}, {"Default Interval Secondary", "200"}});
    set("Jpeg Frame Rate List");
    EXPECT_EQ(valueOf("Jpeg Frame Rate List"), "12 fps");

    context.systemTvStandard = "NTSC";
    set("Jpeg Frame Rate List");
    EXPECT_EQ(valueOf("Jpeg Frame Rate List"), "15 fps");

    context.useSecondaryStream = true;
    set("Alarm Jpeg Frame Rate List");
    EXPECT_EQ(valueOf("Alarm Jpeg Frame Rate List"), "5 fps");
}

TEST_F(ListSettings, QualityLevelsAndBitRates) {
    struct Case {
        std::vector<Cell> cells;
        const char* level;
        const char* bitRate;
    };
    const std::vector<Case> cases = {
        {{{"Type", "HVX-KM21"}, {"Default Image Quality", "100"}}, "Level 19", "2048 kbps"},
        {{{"Type", "HVX-J2"}, {"Default Image Quality", "50"}}, "Level 3", "1024 kbps"},
        {{{"Type", "HVX-KE201"}}, "Level 1", "0 kbps"},
        {{{"Type", "Library Device"}, {"Default Image Quality", "50"}}, "Level 6", "1024kbit/s"},
        {{{"Type", "HVX-KF25"}, {"Default Image Quality Secondary", "25"}}, "Level 1", "0 kbps"},
    };
    for (const Case& c : cases) {
        table.clear();
        load(c.cells);
        set("Schedule Jpeg Quality List");
        set("Mpeg4 BitRate List");
        EXPECT_EQ(valueOf("Schedule Jpeg Quality List"), c.level) << c.cells[0].value;
        EXPECT_EQ(valueOf("Mpeg4 BitRate List"), c.bitRate) << c.cells[0].value;
    }

    // The secondary stream's quality when that stream is in use.
    table.clear();
    load({{"Type", "HVX-KF25"},
          {"Default Image Quality", "100"},
          {"Default Image Quality Secondary", "25"}});
    context.useSecondaryStream = true;
    set("Alarm Mpeg4 BitRate List");
    set("Jpeg Quality List");
    EXPECT_EQ(valueOf("Alarm Mpeg4 BitRate List"), "512 kbps");
    EXPECT_EQ(valueOf("Jpeg Quality List"), "Level 3");
}

TEST_F(ListSettings, ExistingRowIsSetInPlaceAndTableWithoutRowsStaysEmpty) {
    load({{"Type", "HVX-J2"}, {"Jpeg Quality List", "Level 9"}, {"Default Image Quality", "0"}});
    set("Jpeg Quality List");
    EXPECT_EQ(rows(), (Rows{{"7", "Type", "HVX-J2"},
                            {"7", "Jpeg Quality List", "Level 1"},
                            {"7", "Default Image Quality", "0"}}));

    // Without rows there is no device to give a new row to.
    table.clear();
    set("Jpeg Quality List");
    set("Jpeg Resolution List");
    EXPECT_EQ(table.rowCount(), 0);
}

}  // namespace
