// The OPEN of a stand-in file's SQLite database.
#include "outside/exfhandler/sqlite_store.h"

#include "outside/exfhandler/open_plan.h"

namespace handler_store {

sqlite3* open_database(const std::string& folder, uint8_t operation, HandlerFileRecord* record,
                       const std::string& schema) {
  std::string path = file_path(folder, record);
  OpenPlan plan = plan_open(path, operation, record);
  if (plan.step == OpenStep::kRefused) {
    answer(record, plan.status);
    return nullptr;
  }
  // An absent OPTIONAL input file: an empty database in memory stands in.
  if (plan.step == OpenStep::kNoFile) path = ":memory:";
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | (plan.step == OpenStep::kOpen ? 0 : SQLITE_OPEN_CREATE);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    answer(record, "35");
    return nullptr;
  }
  sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
  bool output = operation == EXFH_OPEN_OUTPUT || operation == EXFH_OPEN_OUTPUT_NO_REWIND;
  if (output) sqlite3_exec(db, "DELETE FROM records", nullptr, nullptr, nullptr);
  answer(record, plan.status);
  return db;
}

}  // namespace handler_store
