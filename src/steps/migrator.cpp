// The Migrator's lifecycle (built once per run, destroyed on every path after
// it) and its thin calls into the rules.
#include "steps/migrator.hpp"

#include "common/log.hpp"
#include "recovery/before_image.hpp"
#include "recovery/rollback.hpp"
#include "rules/device_types.hpp"
#include "rules/written_tables.hpp"

Migrator::Migrator() { writeLog("----------Begin to migrate DB data----------", nullptr, 0); }

// The finish banner is logged before either connection is released.
Migrator::~Migrator() {
    writeLog("----------Finished migrating DB data----------\r\n", nullptr, 0);
    // Source is released before target on purpose: left to member destruction, target (declared
    // later) would go first.
    source.reset();
    target.reset();
}

StreamContext Migrator::streamContext() const {
    return {catalogues, systemTvStandard, useSecondaryStream};
}

// The leading :: is needed because this member's own name hides the free function it calls; the
// count comes from the audio catalogue.
int Migrator::requiredAudioDevices(const std::string& modelName, int typeCode) const {
    return ::requiredAudioDevices(audioCountByModel, modelName, typeCode);
}

// Same as above, over the I/O box catalogue.
int Migrator::requiredIoBoxDevices(const std::string& modelName, int typeCode) const {
    return ::requiredIoBoxDevices(ioBoxCountByModel, modelName, typeCode);
}

// The rollback gets the sequence catalogue along with the target connection.
bool Migrator::rollbackTarget() { return rollback::rollbackTarget(*target, sequenceByTable); }

std::vector<std::string> Migrator::beforeImageTables() { return ::beforeImageTables(); }

bool Migrator::saveTargetBeforeImage() { return before_image::save(*target, beforeImageTables()); }
