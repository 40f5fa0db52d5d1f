// Every target table the chain writes, in the order the chain first writes
// it: the column whose values the chain would meet again in a target that
// holds an earlier migration, the source table those values come from, the
// tables the rollback empties (in its order) and the ID sequences it sets
// back by name. The site check, the rollback and the before-image all read
// this one table.
#pragma once

#include <string>
#include <vector>

// Which target rows the chain would meet again: rows with an ID (or a
// reference) that a copied row carries, or that the target hands out to the
// rows it numbers itself. Anything else a fresh target of the newer release
// holds is its own: its devices from 2000000000 up with their properties,
// addresses and pins, its alert setting (replaced by the chain) and its
// storage settings (added to).
enum class Collision {
    none,              // the chain adds to the table, whatever it holds
    copiedIds,         // the IDs of the source table
    copiedOrNumbered,  // those, and the IDs above them that the target hands out
    numbered,          // the target numbers the rows from its sequence's start
};

struct WrittenTable {
    const char* name;
    const char* column;     // the column that would collide
    const char* sourceIds;  // the source table whose "ID"s the column takes
    Collision collision;
    // Its place in the rollback's truncations (from 1), or 0: every other
    // written table refers to a truncated one and is emptied with it.
    int truncation;
    // The ID sequence the rollback sets back to 1 by name, if any.
    const char* sequence;
};

// clang-format off
inline constexpr WrittenTable kWrittenTables[] = {
    {"DeviceProperty",          "DeviceID",      "Device",                  Collision::copiedOrNumbered, 3,  nullptr},
    {"IoPin",                   "ID",            "IoPin",                   Collision::copiedIds,        4,  "IoPin_ID_seq"},
    {"IoPin2Camera",            "IoPinID",       "IoPin",                   Collision::copiedIds,        5,  nullptr},
    {"PortProperty",            "DeviceID",      "Device",                  Collision::copiedOrNumbered, 6,  nullptr},
    {"Device",                  "ID",            "Device",                  Collision::copiedOrNumbered, 1,  "Device_ID_seq"},
    {"Audio2Camera",            "AudioID",       "Device",                  Collision::copiedOrNumbered, 0,  nullptr},
    {"CameraGroup",             "ID",            "CameraGroup",             Collision::copiedIds,        7,  "CameraGroup_KeyID_seq"},
    {"CameraGroup2Camera",      "CameraGroupID", "CameraGroup",             Collision::copiedIds,        0,  nullptr},
    {"StorageLocation",         "ID",            nullptr,                   Collision::copiedIds,        2,  "StorageLocation_ID_seq"},
    {"Camera2StorageLocation",  "CameraID",      "Device",                  Collision::copiedOrNumbered, 0,  nullptr},
    {"MotionDetectionInfo",     "ID",            "MotionDetectionInfo",     Collision::copiedIds,        0,  nullptr},
    {"MotionDetectionPoint",    "ID",            "MotionDetectionPoint",    Collision::copiedIds,        0,  "MotionDetectionPoint_ID_seq"},
    {"Schedule",                "ID",            "Schedule",                Collision::copiedOrNumbered, 0,  "Schedule_ID_seq"},
    {"MotionDetectionSchedule", "ID",            "MotionDetectionSchedule", Collision::copiedOrNumbered, 0,  nullptr},
    {"CleanupJobSchedule",      "ScheduleID",    "Schedule",                Collision::copiedOrNumbered, 0,  nullptr},
    {"Schedule2IoPin",          "ScheduleID",    "Schedule",                Collision::copiedOrNumbered, 0,  nullptr},
    {"DynamicMask",             "ID",            nullptr,                   Collision::numbered,         8,  "DynamicMask_ID_seq"},
    {"Limitation",              "DeviceID",      "Device",                  Collision::copiedOrNumbered, 11, nullptr},
    {"MetaFilter",              "ID",            "MetaFilter",              Collision::copiedIds,        9,  "MetaFilter_ID_seq"},
    {"SystemOutputPin",         "ID",            "SystemOutputPin",         Collision::copiedIds,        10, "SystemOutputPin_ID_seq"},
    {"StorageSetting",          nullptr,         nullptr,                   Collision::none,             12, nullptr},
    {"SystemAlertSetting",      nullptr,         nullptr,                   Collision::none,             13, nullptr},
};
// clang-format on

// The one source table the chain writes (the TV standard rows of its first step).
inline constexpr const char* kWrittenSourceTables[] = {"DeviceProperty"};

// The tables the rollback truncates, in its order.
std::vector<std::string> truncatedTables();

// The tables whose rows a before-image holds (with every table that refers to
// them): the truncated ones in the rollback's order, then the other written
// ones in the chain's.
std::vector<std::string> beforeImageTables();
