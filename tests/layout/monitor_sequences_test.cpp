// Monitor frame cameras and camera sequences, built from image-control-camera
// rows (image control ID, camera ID, sequence marker) without a database.
#include "layout/monitor_sequences.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace {

using layout::TextRows;

// Image-control-camera rows as the layout query returns them.
class FrameCameras {
public:
    FrameCameras(std::initializer_list<std::vector<std::string>> rows) {
        for (const auto& row : rows) add(row[0], row[1], row[2]);
    }
    void add(const std::string& frame, const std::string& camera, const std::string& marker) {
        db::ResultTable::Row row;
        for (const std::string& cell : {frame, camera, marker, std::string("10")})
            row.push_back(texts_.emplace_back(cell).c_str());
        table.appendRow(row);
    }
    db::ResultTable table;

private:
    std::deque<std::string> texts_;
};

TEST(FrameCamera, FirstKnownFixedCameraOfTheFrame) {
    const FrameCameras cameras = {
        {"7", "50", "1"},  // sequence camera: never the fixed one
        {"7", "51", "0"},  // unknown
        {"7", "52", "0"}, {"7", "53", "0"}, {"8", "60", "0"},
    };
    EXPECT_EQ(layout::frameCamera(cameras.table, "7", {50, 52, 53, 60}), "52");
    EXPECT_EQ(layout::frameCamera(cameras.table, "8", {60}), "60");
    EXPECT_EQ(layout::frameCamera(cameras.table, "8", {52}), "0");
    EXPECT_EQ(layout::frameCamera(cameras.table, "9", {50, 52, 60}), "0");
    // Image control IDs compare as text.
    EXPECT_EQ(layout::frameCamera(cameras.table, "07", {52}), "0");

    EXPECT_TRUE(layout::frameHasSequence(cameras.table, "7"));
    EXPECT_FALSE(layout::frameHasSequence(cameras.table, "8"));
    EXPECT_FALSE(layout::frameHasSequence(cameras.table, "9"));
}

TEST(MonitorSequences, OneSequencePerFrameWithSequenceCameras) {
    const FrameCameras cameras = {
        {"7", "50", "0"},  {"7", "51", "2"}, {"7", "52", "2"},  // frame 7: one sequence
        {"8", "60", "0"},                                       // fixed camera only
        {"9", "70", "1"},                                       // excluded frame
        {"10", "80", "1"},                                      // not a frame of this layout
        {"11", "90", "1"},
    };
    const std::map<int, std::string> itemByFrame = {
        {7, "232"}, {8, "233"}, {9, "234"}, {11, "235"}};
    const TextRows expected = {{"232", "0", "10", "30"}, {"235", "0", "10", "30"}};
    EXPECT_EQ(layout::monitorSequenceRows(cameras.table, itemByFrame, {9}), expected);
}

TEST(MonitorSequences, ItemsKeepKnownCamerasAtGaplessPositionsUpToSixteen) {
    FrameCameras cameras = {{"7", "1", "0"}};
    std::set<int> known;
    // Frame 7: 20 known sequence cameras with 3 unknown ones among them.
    for (int camera = 100; camera < 123; ++camera) {
        cameras.add("7", std::to_string(camera), "1");
        if (camera != 101 && camera != 105 && camera != 110) known.insert(camera);
    }
    // Frame 8: two known cameras, an unknown one between them.
    cameras.add("8", "100", "1");
    cameras.add("8", "999", "1");
    cameras.add("8", "102", "1");
    const std::map<int, std::string> itemByFrame = {{7, "300"}, {8, "301"}};

    TextRows expected;
    int position = 0;
    for (int camera = 100; camera < 123 && position < 16; ++camera) {
        if (known.count(camera) == 0) continue;
        expected.push_back({"300", std::to_string(position++), "1", std::to_string(camera)});
    }
    ASSERT_EQ(expected.back()[3], "118");  // 16 of the 20 known cameras
    expected.push_back({"301", "0", "1", "100"});
    expected.push_back({"301", "1", "1", "102"});

    EXPECT_EQ(layout::monitorSequenceItemRows(cameras.table, itemByFrame, {}, known), expected);
    // An excluded frame contributes no items.
    expected.resize(16);
    EXPECT_EQ(layout::monitorSequenceItemRows(cameras.table, itemByFrame, {8}, known), expected);
}

}  // namespace
