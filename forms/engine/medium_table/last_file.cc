// The medium table's record of the last form file its loader found.
#include <cstring>

#include "forms/engine/medium_table/medium_table.h"

namespace formengine {

const char* PMedLastFile(const Medt* medt) { return medt->last_file; }

void PMedClearLastFile(Medt* medt) { std::memset(medt->last_file, 0, sizeof medt->last_file); }

void set_last_file(Medt* medt, const char* path) {
  PMedClearLastFile(medt);
  std::strncpy(medt->last_file, path, sizeof medt->last_file - 1);
}

}  // namespace formengine
