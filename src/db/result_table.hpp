// ResultTable: a query result held in memory as rows of text cells.
//
// Cells are pointers the table does not own. After load() they point into the
// libpq result the table holds; setValue()/appendRow() store the caller's
// pointers as they are, so the caller keeps that text alive (for instance in a
// TextStore) until the table has been inserted. A null cell is sent as SQL
// NULL by the bulk insert; a SQL NULL read from the server is the empty text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct pg_result PGresult;

namespace db {

struct PgResultDeleter {
    void operator()(PGresult* result) const;
};
using PgResultPtr = std::unique_ptr<PGresult, PgResultDeleter>;

class ResultTable {
public:
    using Row = std::vector<const char*>;

    ResultTable() = default;
    ResultTable(const ResultTable&) = delete;
    ResultTable& operator=(const ResultTable&) = delete;
    ResultTable(ResultTable&&) = default;
    ResultTable& operator=(ResultTable&&) = default;

    // Takes ownership of `result`; the previous result is released first.
    void load(PgResultPtr result);

    // Copies row `cursor` into `row` and advances; false (row untouched) past the end.
    bool nextRow(Row& row);

    // The cell, or null outside the table (negative indices included).
    const char* getValue(int rowIndex, int columnIndex) const;
    // The cell as a string; "" for null or out of range.
    std::string text(int rowIndex, int columnIndex) const;
    // Stores the pointer (no copy); ignored outside the table.
    void setValue(int rowIndex, int columnIndex, const char* text);
    // Removes the row; rows behind it move up. The cursor keeps its index.
    void deleteRow(int rowIndex);
    // Appends a copy of the pointers; columnCount becomes the row's length.
    void appendRow(const Row& row);
    // Drops all rows and releases the held result.
    void clear();

    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    int cursor() const { return cursor_; }

private:
    // A loaded table is read straight from its result until a row is changed,
    // deleted or appended: only then are the rows copied out as pointer lists
    // (a large read-only result would otherwise be held twice in memory).
    void materialise();

    PgResultPtr result_;
    // True while the cells are read from result_ rather than rows_.
    bool lazy_ = false;
    std::vector<Row> rows_;
    int rowCount_ = 0;
    int columnCount_ = 0;
    int cursor_ = 0;
};

// Owned text whose addresses stay fixed while more is added: the storage a step
// keeps for the cells it rewrites until its insert has run. The texts are
// packed one after another into blocks that grow as the store does, so a cell
// costs its own bytes and not an object of its own (a step may keep millions);
// a text too long for a block is given a block of its own, whatever its length.
class TextStore {
public:
    const char* keep(std::string_view text);
    void clear();

private:
    static constexpr size_t kFirstBlock = 1024;
    static constexpr size_t kLargestBlock = size_t{64} * 1024;

    std::vector<std::unique_ptr<char[]>> blocks_;
    // Where the next text goes in the newest packed block, and what is left there.
    char* next_ = nullptr;
    size_t left_ = 0;
    size_t nextBlockSize_ = kFirstBlock;
};

}  // namespace db
