// A PDF session for control writes: form F with one field A (line 3,
// column 4, four bytes), control writes of a word, its argument and data
// record, the status with its detail, and the little-endian numbers of
// data records.
#pragma once

#include <cstdio>
#include <string>

#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {

class ControlSession : public RecordsSession {
 public:
  // For the state set-ups of tables of cases.
  using RecordsSession::ditbl;
  using RecordsSession::session;
  using RecordsSession::write;

 protected:
  void SetUp() override {
    RecordsSession::SetUp();
    FormFileBuilder f = plain_form();
    f.field({.name = "A", .type = 0x22, .line = 2, .column = 4, .width = 4, .length = 4});
    form("F", f);
  }
  // A control write on form F (none with `form_name` "").
  int32_t ct(const char* word, const char* argument = "  ", const std::string& data = "",
             const char* form_name = "F") {
    set_padded(22, argument, 2);
    return write("CT", "", form_name, word, data);
  }
  // "status detail", as "26 3040".
  std::string result() const {
    char text[16];
    std::snprintf(text, sizeof text, "%s %04X", status().c_str(), detail());
    return text;
  }
  static std::string i32(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
  static std::string u16(uint16_t value) { return std::string(reinterpret_cast<const char*>(&value), 2); }
};

}  // namespace records_testing
