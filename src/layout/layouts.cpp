// The client layout migration: the older client's monitor layouts (source
// tables "Layout", "Image", "ImageControl", "ImageControl2Camera") become the
// newer client's layouts in the client database. It runs last in both modes;
// in server mode it relies on the camera IDs the Device step has written.
#include "layout/layouts.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "common/log.hpp"
#include "db/read_snapshot.hpp"
#include "db/statements.hpp"
#include "layout/layout_values.hpp"
#include "layout/monitor_sequences.hpp"

namespace {

// Migrated layouts and items are numbered from here; lower IDs belong to the
// newer client's own layouts and are left alone.
constexpr int kFirstLayoutId = 1000;
constexpr int kLastReservedItemId = 231;
// Only this many source layouts (in name order, skipped ones included) are looked at.
constexpr int kMaxSourceLayouts = 100;

// Positions in a "Layout" row.
constexpr int kLayoutIdColumn = 0;
constexpr int kLayoutNameColumn = 1;
constexpr int kLayoutDescriptionColumn = 2;
constexpr int kLayoutColumnsColumn = 3;
constexpr int kLayoutRowsColumn = 4;
constexpr int kLayoutDisplayModeColumn = 5;
constexpr int kLayoutSkippedColumn = 20;
// Positions in an "Image" row.
constexpr int kImageStretchColumn = 7;
constexpr int kImageFileColumn = 2;
constexpr int kImageRotationColumn = 5;
constexpr int kImageAlignmentColumn = 8;
constexpr int kImageFlipColumn = 17;
constexpr int kImageGeometryColumn = 12;  // x, y, width, height follow one another
// Positions in an "ImageControl" row.
constexpr int kControlIdColumn = 0;
constexpr int kControlStyleColumn = 2;
constexpr int kControlSequenceFrameColumn = 3;
constexpr int kControlGeometryColumn = 5;  // x, y, width, height follow one another
constexpr int kControlBitsColumn = 67;

const char* const kImagesSql = "SELECT * FROM \"Image\" WHERE \"Image\".\"LayoutID\" = $1;";
const char* const kImageControlsSql = "SELECT * FROM \"ImageControl\" WHERE \"LayoutID\" = $1;";
const char* const kFrameCamerasSql =
    "SELECT \"ImageControl2Camera\".*\t\t\tFROM \"ImageControl\"\t\t\t"
    "INNER JOIN \"ImageControl2Camera\" ON \"ImageControl\".\"ID\" = "
    "\"ImageControl2Camera\".\"ImageControlID\"\t\t\t"
    "WHERE \"ImageControl\".\"LayoutID\" = $1\t\t\t"
    "ORDER BY \"ImageControl2Camera\".\"ImageControlID\" ASC, "
    "\"ImageControl2Camera\".\"Duration\" DESC;";

bool isTrue(const db::ResultTable& table, int row, int column) {
    return table.text(row, column) == "t";
}

// One migrateLayouts call: the ID counters that predict what NEXTVAL hands
// out, and the output table every insert goes through.
class LayoutMigration {
public:
    LayoutMigration(db::DbConnection& source, db::DbConnection& client, bool serverMode,
                    const std::set<int>& cameraDeviceIds)
        : source_(source),
          client_(client),
          serverMode_(serverMode),
          cameraDeviceIds_(cameraDeviceIds) {}

    bool migrateLayout(const db::ResultTable& layouts, int row) {
        const char* sourceId = layouts.getValue(row, kLayoutIdColumn);
        if (!loadContents(sourceId)) return false;
        layoutId_ = std::to_string(++layoutCounter_);
        frameItems_.clear();
        imageItems_.clear();
        itemByFrame_.clear();
        sequenceFrames_.clear();
        return writeLayout(layouts, row) && writeItems() && writeImages() && writeFrames() &&
               (!serverMode_ || writeSequences());
    }

private:
    bool loadContents(const char* sourceId) {
        return source_.execParams(kImagesSql, {sourceId}, &images_) &&
               source_.execParams(kImageControlsSql, {sourceId}, &controls_) &&
               source_.execParams(kFrameCamerasSql, {sourceId}, &frameCameras_);
    }

    bool writeLayout(const db::ResultTable& layouts, int row) {
        append({nullptr, layouts.getValue(row, kLayoutNameColumn), "8",
                layouts.getValue(row, kLayoutDescriptionColumn), "4",
                layouts.getValue(row, kLayoutRowsColumn),
                layouts.getValue(row, kLayoutColumnsColumn),
                keep(layout::layoutDisplayMode(layouts.text(row, kLayoutDisplayModeColumn))), "0"});
        return write("CDB_T_Layout", 9, true, "Layout_ID_seq");
    }

    // Monitor frames first, then images: the order the item IDs are counted in.
    bool writeItems() {
        for (int j = 0; j < controls_.rowCount(); ++j) {
            const std::string itemId = nextItemId();
            frameItems_.push_back(itemId);
            itemByFrame_[textToInt(controls_.getValue(j, kControlIdColumn))] = itemId;
            appendItem("0", controls_, j, kControlGeometryColumn,
                       keep(formatText("L%d Monitor %d", layoutCounter_, j + 1)));
        }
        for (int i = 0; i < images_.rowCount(); ++i) {
            imageItems_.push_back(nextItemId());
            appendItem("1", images_, i, kImageGeometryColumn, "");
        }
        return write("CDB_T_LayoutItem", 13, true, "LayoutItem_ID_seq");
    }

    bool writeImages() {
        for (int i = 0; i < images_.rowCount(); ++i) {
            append({imageItems_[i].c_str(), isTrue(images_, i, kImageStretchColumn) ? "4" : "0",
                    images_.getValue(i, kImageFileColumn),
                    images_.getValue(i, kImageAlignmentColumn),
                    keep(layout::imageRotation(images_.text(i, kImageRotationColumn))),
                    isTrue(images_, i, kImageFlipColumn) ? "1" : "0"});
        }
        return write("CDB_T_LayoutItemImage", 6, false, "");
    }

    bool writeFrames() {
        for (int j = 0; j < controls_.rowCount(); ++j) {
            const std::string controlId = controls_.text(j, kControlIdColumn);
            const int style = textToInt(controls_.getValue(j, kControlStyleColumn));
            int display = layout::displayFlags(style);
            std::string camera = "0";
            if (serverMode_) {
                if (layout::frameHasSequence(frameCameras_, controlId))
                    display += layout::kSequenceDisplayFlag;
                camera = layout::frameCamera(frameCameras_, controlId, cameraDeviceIds_);
            }
            const bool sequenceFrame = isTrue(controls_, j, kControlSequenceFrameColumn);
            if (sequenceFrame) sequenceFrames_.insert(textToInt(controlId));
            append({frameItems_[j].c_str(), keep(std::to_string(display)),
                    keep(std::to_string(layout::optionFlags(controls_, j, style))),
                    keep(std::to_string(layout::controlFlags(
                        textToInt(controls_.getValue(j, kControlBitsColumn))))),
                    layoutId_.c_str(), keep(camera), serverMode_ ? "1" : nullptr,
                    sequenceFrame ? "1" : "0"});
        }
        return write("CDB_T_LayoutItemMonitorFrame", 8, false, "");
    }

    bool writeSequences() {
        appendAll(layout::monitorSequenceRows(frameCameras_, itemByFrame_, sequenceFrames_));
        if (!write("CDB_T_LayoutMonitorSequence", 4, false, "")) return false;
        appendAll(layout::monitorSequenceItemRows(frameCameras_, itemByFrame_, sequenceFrames_,
                                                  cameraDeviceIds_));
        return write("CDB_T_LayoutMonitorSequenceItem", 4, false, "");
    }

    // A layout item: kind, the four scaled geometry values from `table` at
    // `geometryColumn` on, the layout, and the frame's name.
    void appendItem(const char* kind, const db::ResultTable& table, int row, int geometryColumn,
                    const char* name) {
        const double factors[] = {layout::kHorizontalScale, layout::kVerticalScale,
                                  layout::kHorizontalScale, layout::kVerticalScale};
        db::ResultTable::Row item = {nullptr, kind};
        for (int k = 0; k < 4; ++k) {
            const int value = textToInt(table.getValue(row, geometryColumn + k));
            item.push_back(keep(std::to_string(layout::scaleGeometry(value, factors[k]))));
        }
        item.insert(item.end(), {layoutId_.c_str(), "", "", "", name, "0", "0"});
        append(item);
    }

    std::string nextItemId() { return std::to_string(++itemCounter_); }

    void append(const db::ResultTable::Row& row) { out_.appendRow(row); }
    void appendAll(const layout::TextRows& rows) {
        for (const std::vector<std::string>& row : rows) {
            db::ResultTable::Row cells;
            for (const std::string& text : row) cells.push_back(keep(text));
            append(cells);
        }
    }
    const char* keep(const std::string& text) { return texts_.keep(text); }

    bool write(const std::string& table, int columnCount, bool useNextval,
               const std::string& sequence) {
        const bool written = db::insertRows(
            out_, client_, db::insertStatement(table, columnCount, useNextval, sequence),
            useNextval);
        out_.clear();
        texts_.clear();  // only the rows just written pointed into it
        return written;
    }

    db::DbConnection& source_;
    db::DbConnection& client_;
    const bool serverMode_;
    const std::set<int>& cameraDeviceIds_;
    int layoutCounter_ = kFirstLayoutId - 1;
    int itemCounter_ = kLastReservedItemId;
    std::string layoutId_;
    db::ResultTable images_, controls_, frameCameras_, out_;
    // Item IDs of the current layout's frames and images, in query order.
    std::vector<std::string> frameItems_, imageItems_;
    std::map<int, std::string> itemByFrame_;
    // Image controls marked as sequence frames: the frame row carries the
    // mark, and they get no sequence rows of their own.
    std::set<int> sequenceFrames_;
    db::TextStore texts_;
};

}  // namespace

namespace layout {

bool migrateLayouts(db::DbConnection& source, db::DbConnection& client, bool serverMode,
                    const std::set<int>& cameraDeviceIds, LayoutCounts& counts) {
    // Layouts written over what an earlier run left would collide with it or
    // be numbered after it: a clean-up that failed fails the step.
    if (!removeLayouts(client)) return false;
    // The source as the server chain read it (its picture is still open), or
    // in client mode a picture of the layouts' own, ended with them.
    std::optional<db::ReadSnapshotEnd> ownPicture;
    if (!source.inTransaction()) ownPicture.emplace(source);
    if (!db::beginReadSnapshot(source)) return false;

    db::ResultTable layouts;
    if (!source.exec(db::selectAllStatement("Layout", "Name"), &layouts)) return false;
    LayoutMigration migration(source, client, serverMode, cameraDeviceIds);
    counts = {};
    const int considered = std::min(layouts.rowCount(), kMaxSourceLayouts);
    for (int row = 0; row < considered; ++row) {
        printProgress();
        if (isTrue(layouts, row, kLayoutSkippedColumn)) continue;
        if (!migration.migrateLayout(layouts, row)) return false;
        ++counts.migrated;
    }
    if (considered > 0) endProgressLine();
    // The newer client takes no more layouts; the ones past the limit that
    // would have been migrated are named, so the operator knows what is missing.
    const std::string leftOut =
        formatText("Layout past the first %d not migrated, Name: ", kMaxSourceLayouts);
    for (int row = considered; row < layouts.rowCount(); ++row)
        if (!isTrue(layouts, row, kLayoutSkippedColumn)) {
            writeLog(leftOut.c_str(), layouts.getValue(row, kLayoutNameColumn), 0);
            ++counts.leftOut;
        }
    return true;
}

bool removeLayouts(db::DbConnection& client) {
    // Every statement is tried: after a failure the rest still clears what it can.
    bool removed = true;
    const bool reached = client.runCleanup([&client, &removed] {
        removed = client.exec("DELETE FROM \"CDB_T_Layout\" WHERE \"ID\" >= '1000';");
        removed &= db::truncateTable(client, "CDB_T_LayoutMonitorSequence");
        removed &= db::setSequence(client, "Layout_ID_seq", std::to_string(kFirstLayoutId), false);
        removed &=
            db::setSequence(client, "LayoutItem_ID_seq", std::to_string(kLastReservedItemId), true);
    });
    if (!reached) {
        const std::string& name = client.databaseName();
        writeLog("The migrated layouts could not be removed from " + name +
                     ": the connection to it is lost. Restore " + name +
                     " or delete its layouts from ID 1000 on before running the migration again.",
                 1);
    }
    return reached && removed;
}

}  // namespace layout
