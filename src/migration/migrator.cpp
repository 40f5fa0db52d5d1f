// The Migrator's lifecycle: built once per run, destroyed on every path after it.
#include "migration/migrator.hpp"

#include "common/log.hpp"

Migrator::Migrator() { writeLog("----------Begin to migrate DB data----------", nullptr, 0); }

Migrator::~Migrator() {
    writeLog("----------Finished migrating DB data----------\r\n", nullptr, 0);
    source.reset();
    target.reset();
}
