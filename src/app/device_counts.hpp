// The devices a finished server migration left in the target, counted there:
// live cameras, the devices the migration created by kind, and the source's
// live devices it marked deleted because they belong to another server.
#pragma once

#include <optional>

class Migrator;

struct DeviceCounts {
    long long cameras = 0;
    long long encoderUnits = 0;
    long long ioBoxes = 0;
    long long audioDevices = 0;
    long long markedDeleted = 0;
};

// Reads the source's devices and the target's; no value when a statement
// failed (logged as every failed statement is).
std::optional<DeviceCounts> countTargetDevices(Migrator& migrator);
