// ResultTable: the in-memory grid every migration step reads, edits and inserts.
#include "db/result_table.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>

namespace db {

void PgResultDeleter::operator()(PGresult* result) const { PQclear(result); }

// The previous result and rows are released first; cells are then read straight from the held
// result until a change forces materialise(), and the cursor restarts at row 0.
void ResultTable::load(PgResultPtr result) {
    clear();
    result_ = std::move(result);
    rowCount_ = PQntuples(result_.get());
    columnCount_ = PQnfields(result_.get());
    cursor_ = 0;
    lazy_ = true;
}

// Only the pointers are copied, so the cells still point into result_, which stays held; they stay
// valid until clear() or the next load().
void ResultTable::materialise() {
    if (!lazy_) return;
    rows_.reserve(rowCount_);
    for (int i = 0; i < rowCount_; ++i) {
        Row row(columnCount_);
        for (int j = 0; j < columnCount_; ++j) row[j] = PQgetvalue(result_.get(), i, j);
        rows_.push_back(std::move(row));
    }
    lazy_ = false;
}

bool ResultTable::nextRow(Row& row) {
    // The bound is rowCount_, which deleteRow lowers; rows deleted before the cursor shift the
    // remaining rows under it, so one row may be skipped.
    if (cursor_ < 0 || cursor_ >= rowCount_) return false;
    if (lazy_) {
        row.resize(columnCount_);
        for (int j = 0; j < columnCount_; ++j) row[j] = PQgetvalue(result_.get(), cursor_, j);
    } else {
        row = rows_[cursor_];
    }
    ++cursor_;
    return true;
}

const char* ResultTable::getValue(int rowIndex, int columnIndex) const {
    if (rowIndex < 0 || rowIndex >= rowCount_ || columnIndex < 0 || columnIndex >= columnCount_)
        return nullptr;
    if (lazy_) return PQgetvalue(result_.get(), rowIndex, columnIndex);
    const Row& row = rows_[rowIndex];
    // appendRow sets columnCount_ to the appended row's length, so an earlier, shorter row can be
    // narrower. With 3-column rows and an appended 5-column row, getValue(0, 4) passes the check
    // above but finds row.size() == 3 and returns null.
    if (static_cast<size_t>(columnIndex) >= row.size()) return nullptr;
    return row[columnIndex];
}

std::string ResultTable::text(int rowIndex, int columnIndex) const {
    const char* value = getValue(rowIndex, columnIndex);
    return value ? std::string(value) : std::string();
}

void ResultTable::setValue(int rowIndex, int columnIndex, const char* text) {
    if (rowIndex < 0 || rowIndex >= rowCount_ || columnIndex < 0 || columnIndex >= columnCount_)
        return;
    // The cells of a libpq result cannot be replaced, so the rows are copied out before the first
    // change.
    materialise();
    Row& row = rows_[rowIndex];
    if (static_cast<size_t>(columnIndex) >= row.size()) return;
    row[columnIndex] = text;
}

void ResultTable::deleteRow(int rowIndex) {
    if (rowIndex < 0 || rowIndex >= rowCount_) return;
    materialise();
    rows_.erase(rows_.begin() + rowIndex);
    // rowCount_ is kept apart from rows_, so it is lowered here by hand.
    --rowCount_;
}

void ResultTable::appendRow(const Row& row) {
    materialise();
    rows_.push_back(row);
    rowCount_ = static_cast<int>(rows_.size());
    columnCount_ = static_cast<int>(row.size());
}

void ResultTable::clear() {
    rows_.clear();
    // After clear() the table reads from the empty rows_, not from a result.
    lazy_ = false;
    result_.reset();
    rowCount_ = 0;
    columnCount_ = 0;
    cursor_ = 0;
}

const char* TextStore::keep(std::string_view text) {
    // The size counts the terminating zero. A text over 32768 bytes (half of kLargestBlock) gets a
    // block of exactly its size.
    const size_t size = text.size() + 1;
    char* place;
    if (size > kLargestBlock / 2) {
        // Its own block: the packed block stays open for the short texts after it.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        place = blocks_.back().get();
    } else {
        if (size > left_) {
            while (nextBlockSize_ < size) nextBlockSize_ *= 2;
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(nextBlockSize_));
            next_ = blocks_.back().get();
            left_ = nextBlockSize_;
            nextBlockSize_ = std::min(nextBlockSize_ * 2, kLargestBlock);
        }
        place = next_;
        next_ += size;
        left_ -= size;
    }
    std::memcpy(place, text.data(), text.size());
    place[text.size()] = '\0';
    return place;
}

// Frees every block: each pointer keep() returned is invalid from here on.
void TextStore::clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    nextBlockSize_ = kFirstBlock;
}

}  // namespace db
