// Where the logging wrappers hand their records: the operation log of the
// data file they belong to. The log's writer installs itself here; until one
// is installed the records go nowhere.
#pragma once

#include <cstdint>

namespace filekeeper {

struct OsFile;

inline constexpr uint32_t kLogClassSystemCall = 2;

using OperationLogWriter = void (*)(const uint8_t* record, uint32_t record_class, OsFile* file,
                                    uint32_t phase, uint32_t length);
void set_operation_log_writer(OperationLogWriter writer);
void write_operation_log(const uint8_t* record, uint32_t record_class, OsFile* file, uint32_t phase,
                         uint32_t length);

}  // namespace filekeeper
