// The PortProperty copy, and the property and port rows of a device the Device
// step creates (encoder unit, audio device, IO box). Relies on the DeviceProperty
// step having written the template devices' properties into the target.
#include "steps/device_properties.hpp"

#include <map>

#include "steps/migrator.hpp"

namespace {

// The category codes a device created here may have; createDeviceProperties adds rows only for
// these three.
constexpr int kIoBoxCategory = 10;
constexpr int kAudioCategory = 14;
constexpr int kEncoderCategory = 16;

// Column indices in DeviceProperty rows, laid out as ("DeviceID", "Name", "Value"); NewRows
// appends its cells in the same order.
constexpr int kNameColumn = 1;
constexpr int kValueColumn = 2;

// The motion-detection defaults an IO box gets, by the model its unit inherited.
enum class VmdSet { A, B, C, D };

// Built once, on the first call; a model not listed here gets no motion-detection rows at all,
// since appendVmdRows returns early.
const std::map<std::string, VmdSet>& vmdSetByModel() {
    static const std::map<std::string, VmdSet> table = {
        {"Generic Camera", VmdSet::A}, {"Library Device", VmdSet::A}, {"HVX-KG27", VmdSet::A},
        {"HVX-KH23", VmdSet::A},       {"HVX-KH27", VmdSet::A},       {"HVX-KE201", VmdSet::A},
        {"HVX-KE203", VmdSet::A},      {"HVX-KE205", VmdSet::A},      {"HVX-KF25", VmdSet::A},
        {"HVX-KG2", VmdSet::B},        {"HVX-KF23", VmdSet::B},       {"HVX-L21", VmdSet::B},
        {"HVE-W203", VmdSet::B},       {"HVE-W205", VmdSet::B},       {"HVX-KG21", VmdSet::C},
        {"HVX-KG23", VmdSet::C},       {"HVX-KH21", VmdSet::C},       {"HVX-KH25", VmdSet::C},
        {"HVX-J2", VmdSet::C},         {"HVX-J4", VmdSet::C},         {"HVX-KF21", VmdSet::C},
        {"HVE-W207", VmdSet::D},
    };
    return table;
}

// Any category other than encoder or IO box yields "Audio"; only 10, 14 and 16 reach here because
// createDeviceProperties checks first.
const char* categoryText(int category) {
    switch (category) {
        case kEncoderCategory:
            return "Encoder";
        case kIoBoxCategory:
            return "IO Box";
        default:
            return "Audio";
    }
}

// The rows being built for one new device; the texts live in `store`.
class NewRows {
public:
    // deviceId_ is declared after store_, so store_ is already constructed when keep runs here;
    // swapping the two member declarations would call keep on an unbuilt store.
    explicit NewRows(const std::string& deviceId) : deviceId_(store_.keep(deviceId)) {}

    // Each cell is kept in store_, so the pointers in rows_ stay valid only as long as this
    // NewRows object lives.
    void append(const std::string& name, const std::string& value) {
        rows_.appendRow({deviceId_, store_.keep(name), store_.keep(value)});
    }
    void appendAll(const PropertyDefaults& defaults) {
        for (const auto& [name, value] : defaults) append(name, value);
    }
    db::ResultTable& table() { return rows_; }

private:
    db::TextStore store_;
    const char* deviceId_;
    db::ResultTable rows_;
};

// Rows follow the order of commonPropertyDefaults. An empty default means the value comes from the
// template's row of that name, or "" when the template has none.
void appendCommonRows(const Migrator& migrator, NewRows& rows, const db::ResultTable& templ,
                      const std::string& templateDeviceId, int category) {
    for (const auto& [name, defaultValue] : migrator.commonPropertyDefaults) {
        if (name == "Category") {
            rows.append(name, categoryText(category));
        } else if (name == "Parent ID") {
            // An encoder is a top-level unit: it has no parent to name.
            if (category != kEncoderCategory) rows.append(name, templateDeviceId);
        } else if (defaultValue.empty()) {
            // For example, a "Type" entry with an empty default takes the template device's own
            // "Type" value.
            rows.append(name, propertyValue(templ, name));
        } else {
            rows.append(name, defaultValue);
        }
    }
}

// A four-channel unit's IO box watches one channel; its two detection areas
// get the unit's fixed full-frame and quarter-frame rectangles. A box given no
// channel gets an empty one rather than a NULL property value.
void appendChannelVmdRows(const Migrator& migrator, NewRows& rows, const char* channel) {
    // For example, "DetectionArea1" gets the full-frame "2,2,720,480", while "DetectionArea2" or
    // any other name containing "DetectionArea" gets "2,2,225,200".
    for (const auto& [name, defaultValue] : migrator.vmdPropertyDefaultsD) {
        if (name == "Channel")
            rows.append(name, channel ? channel : "");
        else if (name.find("DetectionArea") != std::string::npos)
            rows.append(name, name == "DetectionArea1" ? "2,2,720,480" : "2,2,225,200");
        else
            rows.append(name, defaultValue);
    }
}

void appendVmdRows(const Migrator& migrator, NewRows& rows, const char* channel) {
    // Reads "Type" from the rows already appended, so the common rows must be added first. Without
    // a "Type" row, the model is "" and no VMD rows are added.
    const std::string model = propertyValue(rows.table(), "Type");
    const auto found = vmdSetByModel().find(model);
    if (found == vmdSetByModel().end()) return;
    switch (found->second) {
        case VmdSet::A:
            for (const auto& [name, value] : migrator.vmdPropertyDefaultsA) {
                // Library devices report no detection type and no unattended-object time.
                if (model == "Library Device" &&
                    (name == "DetectionType" || name == "UnattendedDetectionTime"))
                    continue;
                rows.append(name, value);
            }
            break;
        case VmdSet::B:
            rows.appendAll(migrator.vmdPropertyDefaultsB);
            break;
        case VmdSet::C:
            rows.appendAll(migrator.vmdPropertyDefaultsC);
            break;
        case VmdSet::D:
            appendChannelVmdRows(migrator, rows, channel);
            break;
    }
}

}  // namespace

// A linear scan in which cells with a null name are skipped.
std::string propertyValue(const db::ResultTable& table, const std::string& name) {
    for (int row = 0; row < table.rowCount(); ++row) {
        const char* rowName = table.getValue(row, kNameColumn);
        if (rowName && name == rowName) return table.text(row, kValueColumn);
    }
    return "";
}

// Copies three columns per row; the ID sequence is re-seated only if sequenceByTable lists this
// table.
bool Migrator::migratePortProperty() { return migrateTable("PortProperty", 3); }

bool Migrator::createDeviceProperties(const char* channel, const std::string& templateDeviceId,
                                      const std::string& newDeviceId, int category) {
    db::ResultTable templ;
    // The template's rows are read from the target, not the source, which is why the
    // DeviceProperty step must run first.
    if (!target->execParams("SELECT * FROM \"DeviceProperty\" WHERE \"DeviceID\" = $1;",
                            {templateDeviceId.c_str()}, &templ))
        return false;

    NewRows rows(newDeviceId);
    // For any other category no rows are built, and the queued copy gets an empty table.
    if (category == kEncoderCategory || category == kIoBoxCategory || category == kAudioCategory) {
        appendCommonRows(*this, rows, templ, templateDeviceId, category);
        if (category == kEncoderCategory) {
            rows.appendAll(encoderPropertyDefaults);
        } else if (category == kAudioCategory) {
            rows.appendAll(audioPropertyDefaults);
        } else {
            rows.appendAll(ioBoxPropertyDefaults);
            appendVmdRows(*this, rows, channel);
        }
    }
    // Queued, not awaited: a refused row shows up only when the target is next drained.
    return queueCopyRows(rows.table(), "DeviceProperty", 3);
}

bool Migrator::copyPortProperties(const std::string& sourceDeviceId,
                                  const std::string& newDeviceId) {
    db::ResultTable ports;
    // The && stops the queueing when the read from the source fails.
    return readPortProperties(sourceDeviceId, ports) && queuePortProperties(ports, newDeviceId);
}

bool Migrator::readPortProperties(const std::string& sourceDeviceId, db::ResultTable& ports) {
    return source->execParams("SELECT * FROM \"PortProperty\" WHERE \"DeviceID\" = $1;",
                              {sourceDeviceId.c_str()}, &ports);
}

bool Migrator::queuePortProperties(db::ResultTable& ports, const std::string& newDeviceId) {
    // Column 0, the DeviceID, is overwritten in every row so the source device's ports are
    // inserted under the new device.
    for (int row = 0; row < ports.rowCount(); ++row) ports.setValue(row, 0, newDeviceId.c_str());
    return queueCopyRows(ports, "PortProperty", 3);
}
