// What the stand-in handler's SQLite files share: statements, the numbers
// of the handler's record, and the OPEN of a file's database.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/drivers/handler/external_file_handler.h"

namespace handler_store {

using Bytes = std::vector<uint8_t>;

inline unsigned be16(const uint8_t* bytes) { return (unsigned{bytes[0]} << 8) | bytes[1]; }
inline unsigned be32(const uint8_t* bytes) { return (be16(bytes) << 16) | be16(bytes + 2); }
inline void put_be16(uint8_t* bytes, unsigned value) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}
inline void put_be32(uint8_t* bytes, unsigned value) {
  put_be16(bytes, value >> 16);
  put_be16(bytes + 2, value);
}
inline void answer(HandlerFileRecord* record, const char* status) { std::memcpy(record->status, status, 2); }

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& blob(int at, const Bytes& bytes) {
    // An empty vector's data may be null, which SQLite binds as NULL.
    if (bytes.empty()) {
      sqlite3_bind_zeroblob(stmt, at, 0);
    } else {
      sqlite3_bind_blob(stmt, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    return *this;
  }
  Statement& integer(int at, sqlite3_int64 value) {
    sqlite3_bind_int64(stmt, at, value);
    return *this;
  }
  bool row() { return sqlite3_step(stmt) == SQLITE_ROW; }
  int done() { return sqlite3_step(stmt); }
  Bytes bytes(int at) {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, at));
    return Bytes(data, data + sqlite3_column_bytes(stmt, at));
  }
  sqlite3_int64 number(int at) { return sqlite3_column_int64(stmt, at); }
};

// The database of the file the record names, in `folder`, opened for the
// OPEN `operation` as open_plan.h says (an absent OPTIONAL input file gets
// an empty database in memory), emptied by OUTPUT (`schema` creates the
// table `records` where it is missing), with the OPEN's status in the
// record. Null, with "35" in the record, when the file is not there.
sqlite3* open_database(const std::string& folder, uint8_t operation, HandlerFileRecord* record,
                       const std::string& schema);

}  // namespace handler_store
