// The file a message of FU0FCPY is about: its one insert names the source
// or the target, by the message.
#pragma once

#include <cstdint>
#include <string>

namespace filetools {

inline bool copy_message_names_target(int32_t message) {
  switch (message) {
    case 1123:  // the target's name missing or its path not found
    case 1126:  // the target exists already
    case 1127:
    case 1129:
    case 1131:
    case 1133:
    case 1135:
    case 1136: return true;
    default: return false;
  }
}

// The insert of a copy's message.
inline const std::string& copy_message_file(int32_t message, const std::string& source, const std::string& target) {
  return copy_message_names_target(message) ? target : source;
}

}  // namespace filetools
