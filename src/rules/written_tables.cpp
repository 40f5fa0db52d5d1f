// The lists the rollback and the before-image take from the written tables.
#include "rules/written_tables.hpp"

#include <algorithm>

std::vector<std::string> truncatedTables() {
    std::vector<const WrittenTable*> truncated;
    // Keeps the tables with a place above 0 and orders them by it, so "Device" (1) comes first and
    // "SystemAlertSetting" (13) last.
    for (const WrittenTable& table : kWrittenTables)
        if (table.truncation > 0) truncated.push_back(&table);
    std::sort(truncated.begin(), truncated.end(), [](const WrittenTable* a, const WrittenTable* b) {
        return a->truncation < b->truncation;
    });
    std::vector<std::string> names;
    names.reserve(truncated.size());
    for (const WrittenTable* table : truncated) names.push_back(table->name);
    return names;
}

std::vector<std::string> beforeImageTables() {
    std::vector<std::string> tables = truncatedTables();
    // The tables with place 0 follow in the order of kWrittenTables, so each written table is
    // listed once.
    for (const WrittenTable& table : kWrittenTables)
        if (table.truncation == 0) tables.push_back(table.name);
    return tables;
}
