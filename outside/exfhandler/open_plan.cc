// The stand-in handler's answer to the OPEN flags it receives.
#include "outside/exfhandler/open_plan.h"

#include <sys/stat.h>

namespace handler_store {
namespace {

// The high byte comes first whatever the host's byte order: 0x01 0x2C gives 256 + 44 = 300.
unsigned be16(const uint8_t* bytes) { return (unsigned{bytes[0]} << 8) | bytes[1]; }

bool exists(const std::string& path) {
  struct stat status {};
  // Any stat failure counts as absent, a folder that can't be searched as much as a missing file;
  // a directory counts as present.
  return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string file_path(const std::string& folder, const HandlerFileRecord* record) {
  // The length field bounds the name, so it needs no terminating zero.
  return folder + "/" + std::string(record->file_name, be16(record->file_name_length));
}

OpenPlan plan_open(const std::string& path, uint8_t operation, const HandlerFileRecord* record) {
  switch (operation) {
    case EXFH_OPEN_OUTPUT:
    case EXFH_OPEN_OUTPUT_NO_REWIND: return {OpenStep::kEmpty, "00"};
    case EXFH_OPEN_I_O:
    case EXFH_OPEN_EXTEND:
      if (exists(path)) return {OpenStep::kOpen, "00"};
      if (record->other_flags & EXFH_FLAG_NOT_OPTIONAL_UPDATE) return {OpenStep::kRefused, "35"};
      return {OpenStep::kEmpty, "05"};
    // Any operation not listed above is planned as an input OPEN, which never creates a file on
    // disk.
    default:
      if (exists(path)) return {OpenStep::kOpen, "00"};
      if (record->other_flags & EXFH_FLAG_OPTIONAL_INPUT) return {OpenStep::kNoFile, "05"};
      return {OpenStep::kRefused, "35"};
  }
}

}  // namespace handler_store
