// The OPEN of a stand-in file's SQLite database.
#include "outside/exfhandler/sqlite_store.h"

namespace handler_store {

sqlite3* open_database(const std::string& folder, uint8_t operation, HandlerFileRecord* record,
                       const std::string& schema) {
  std::string path = folder + "/" + std::string(record->file_name, be16(record->file_name_length));
  bool output = operation == EXFH_OPEN_OUTPUT || operation == EXFH_OPEN_OUTPUT_NO_REWIND;
  bool create = output || ((operation == EXFH_OPEN_I_O || operation == EXFH_OPEN_EXTEND) &&
                           !(record->other_flags & EXFH_FLAG_NOT_OPTIONAL_UPDATE));
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    answer(record, "35");
    return nullptr;
  }
  sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
  if (output) sqlite3_exec(db, "DELETE FROM records", nullptr, nullptr, nullptr);
  return db;
}

}  // namespace handler_store
