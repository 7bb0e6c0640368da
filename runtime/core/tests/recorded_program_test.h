// A test that plays a compiled program calling a runtime library: a run
// unit and the program's control area, with the messages the library
// issues recorded ("613 I|name|CODE= 126": the number, then the inserts)
// and an abnormal end recorded and thrown, so that the test sees where the
// run unit would have ended.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "runtime/core/tests/run_unit_test.h"

namespace core_testing {

struct RecordedAbnormalEnd {
  int32_t code;
};

inline std::vector<std::string>& recorded_messages() {
  static std::vector<std::string> issued;
  return issued;
}

inline int32_t record_message(PCB*, uint32_t number, int32_t, int32_t count, ...) {
  std::string text = std::to_string(number);
  va_list inserts;
  va_start(inserts, count);
  for (int32_t i = 0; i < count; ++i) text += (i == 0 ? " " : "|") + std::string(va_arg(inserts, const char*));
  va_end(inserts);
  recorded_messages().push_back(text);
  return 0;
}

inline void throw_abnormal_end(PCB*, int32_t, int32_t code) { throw RecordedAbnormalEnd{code}; }

class RecordedProgramTest : public RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    pcb_->vector.QTR1MESS = record_message;
    pcb_->vector.QTR1MESM = record_message;
    pcb_->vector.QTR1ABND = throw_abnormal_end;
    recorded_messages().clear();
  }
};

}  // namespace core_testing
