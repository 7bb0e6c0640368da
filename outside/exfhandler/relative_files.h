// The stand-in handler's relative files: one SQLite database per file.
#pragma once

#include <string>

#include "files/drivers/handler/external_file_handler.h"

namespace handler_store {

// One operation on a relative file kept in `folder`; the status goes into
// the record ("00" stays when it succeeded).
void operate_relative(const std::string& folder, uint8_t operation, HandlerFileRecord* record);

}  // namespace handler_store
