#include "print/files/presdispatch/engine_status.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace presdispatch {
namespace {

bool one_of(std::string_view code, std::initializer_list<std::string_view> codes) {
  for (std::string_view listed : codes) {
    if (code == listed) return true;
  }
  return false;
}

// The class of the display destination's codes.
const char* display_class(std::string_view code, uint8_t file_status_level) {
  if (one_of(code, {"47", "48", "49", "52", "53", "54", "55", "56", "57", "58", "4A", "4B", "4C", "G2"})) return "04";
  if (one_of(code, {"A1", "A2"})) return "0A";
  if (code == "03") return "99";
  if (code == "5A") return file_status_level == 1 ? "90" : file_status_level == 2 ? "9D" : "9E";
  return "90";
}

}  // namespace

void dispatch_status_from_engine(PSCA* psca, const char engine_status[2]) {
  std::string_view code(engine_status, 2);
  const char* kind_class;
  if (code == "00") kind_class = "00";
  else if (psca->extension->destination_type == kTypeDisplay) kind_class = display_class(code, psca->extension->file_status_level);
  else kind_class = one_of(code, {"09", "13", "03"}) ? "99" : "90";
  PSCA_STATUS_AREA* status = psca->status_area;
  std::memcpy(status->detail_code, kind_class, 2);
  std::memcpy(status->detail_code + 2, engine_status, 2);
  std::memcpy(status->status, kind_class, 2);
}

}  // namespace presdispatch
