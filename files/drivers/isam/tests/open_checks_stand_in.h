// A stand-in access method for the OPEN sequences of the ISAM drivers: it
// answers each inquiry and test as a case asks (the opened file's result,
// record form and size, kind, whether this OPEN made it) and counts the
// closes, so that the drivers' OPEN results and checks can be tried where
// the outside libraries never answer that way.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "files/drivers/native/native_frame.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace isam_open_checks {

struct MemberAnswers {
  int32_t open = 0, result = 0;
  intptr_t variable = 0, record_size = 10;
  bool kind_matches = true, created = false;
  int closes = 0;
  uint8_t kind_asked = 0;  // the kind the driver's test named
};

inline MemberAnswers& member_answers() {
  static MemberAnswers kept;
  return kept;
}

inline int32_t open_checks_stand_in(void*, intptr_t request, intptr_t third, intptr_t fourth, intptr_t, intptr_t) {
  MemberAnswers& a = member_answers();
  auto* acb = reinterpret_cast<ACB*>(third);
  switch (request) {
    case AM_ALLOCATE_FWA: *reinterpret_cast<void**>(third) = std::calloc(1, static_cast<size_t>(fourth)); return 0;
    case AM_FREE_FWA: std::free(reinterpret_cast<void*>(third)); return 0;
    case AM_OPEN: {
      // The members open unless the case fails them.
      auto* list = reinterpret_cast<ACB_LIST*>(third);
      for (uint32_t i = 0; a.open == 0 && i < list->count; ++i) list->acbs[i]->state |= ACB_STATE_OPEN;
      return a.open;
    }
    case AM_CLOSE: ++a.closes; return 0;
    case AM_QUERY_ACB:
      switch (acb->sub_code) {
        case AM_QUERY_RESULT: acb->answer = a.result; break;
        case AM_QUERY_RECORD_LENGTH: acb->answer = a.record_size; break;
        default: acb->answer = a.variable; break;
      }
      return 0;
    case AM_TEST_ACB:
      if (acb->sub_code == AM_TEST_OPEN_INFO) return a.created ? 0 : -1;
      a.kind_asked = acb->type_code;
      return a.kind_matches ? 0 : -1;
    case AM_ACB_ERROR_TEXT:
      std::memcpy(reinterpret_cast<char*>(third), "ERFLD=", 6);
      return 2;
    default: return 0;
  }
}

// A case of an OPEN: the answers, the open mode, the result text and how
// many closes undid it.
struct OpenCase {
  const char* what;
  MemberAnswers answers;
  uint8_t mode;
  const char* result;
  int closes;
};

// Answers as given but for what `change` changes.
template <typename Change>
MemberAnswers with(Change change) {
  MemberAnswers changed;
  change(changed);
  return changed;
}

// The core's report, which takes a completed OPEN's result 7.
inline int32_t record_opened(PROGRAM_CONTROL_AREA* area, int32_t code, void* block) {
  int32_t handled = recdrivers_testing::record_report(area, code, block);
  return static_cast<FileControlBlock*>(block)->result_code == 7 ? 0 : handled;
}

class OpenChecksTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    pcb_->vector.QTR5IOER = record_opened;
  }
  // OPEN of `file` in `mode` by `driver` with the answers of a case: its
  // result text, "open" appended when the file was left open.
  std::string open_with(const recdrivers::NativeDriver& driver, FileControlBlock* file, const MemberAnswers& given,
                        uint8_t mode) {
    member_answers() = given;
    file->open_mode = mode;
    file->record_length = 10;
    file->statement_code = FILE_OPEN;
    FILE_CONTROL_BLOCK_LIST list{1, {file}};
    recdrivers::Frame frame{&area_, pcb_, rcb_, {rcb_, open_checks_stand_in}, DRIVER_OPEN};
    recdrivers::open_files(driver, frame, &list);
    std::string text = std::to_string(file->result_code) + " " + std::string(file->detail_text, 10);
    if (file->work_area == nullptr) return text;
    std::free(file->work_area);
    file->work_area = nullptr;
    file->state_flags = 0;
    return text + " open";
  }
};

}  // namespace isam_open_checks
