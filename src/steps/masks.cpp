// Per-camera detection settings: dynamic masks, limitations and meta filters,
// each copied with a small rewrite of coded columns. Rows of cameras the
// Device step did not write are refused by foreign keys and left out.
#include <string>

#include "steps/migrator.hpp"
#include "steps/table_copy.hpp"

namespace {

// Mask codes the newer release numbers differently; codes mapped to 4 also
// lose their index-6 value. Codes compare as whole texts ("02" is not "2").
struct MaskCodeMapping {
    const char* sourceCode;
    const char* targetCode;
    bool resetsIndex6;
};
constexpr MaskCodeMapping kMaskCodeMappings[] = {
    {"2", "3", false},
    {"6", "4", true},
    {"7", "4", true},
};
enum MaskColumn { kMaskCode = 2, kMaskIndex6 = 6 };

void mapMaskCodes(db::ResultTable& rows) {
    for (int i = 0; i < rows.rowCount(); ++i) {
        const std::string code = rows.text(i, kMaskCode);
        for (const MaskCodeMapping& mapping : kMaskCodeMappings) {
            if (code != mapping.sourceCode) continue;
            rows.setValue(i, kMaskCode, mapping.targetCode);
            if (mapping.resetsIndex6) rows.setValue(i, kMaskIndex6, "0");
            break;
        }
    }
}

// Plain object filters (index 8 "0") with the object filter off (index 41
// "0") get it switched on.
void enablePlainObjectFilters(db::ResultTable& rows) {
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.text(i, 8) == "0" && rows.text(i, 41) == "0") rows.setValue(i, 41, "1");
}

}  // namespace

bool Migrator::migrateDynamicMask() {
    // The target numbers the masks itself; afterwards its sequence is moved to
    // the source's highest ID.
    return table_copy::runTableCopy(*this, {.table = "DynamicMask",
                                            .columns = 8,
                                            .rewrite = mapMaskCodes,
                                            .sequence = "DynamicMask_ID_seq",
                                            .numberedByTarget = true,
                                            .maximumFromSource = true});
}

bool Migrator::migrateLimitation() {
    return table_copy::runTableCopy(
        *this, {.table = "Limitation", .columns = 11, .rewrite = [](db::ResultTable& rows) {
                    table_copy::keepRowsWhere(rows, 8, "0");
                    table_copy::setColumn(rows, 9, "");
                }});
}

bool Migrator::migrateMetaFilter() {
    return table_copy::runTableCopy(*this, {.table = "MetaFilter",
                                            .columns = 49,
                                            .rewrite = enablePlainObjectFilters,
                                            .sequence = "MetaFilter_ID_seq"});
}
