// The fixture of the compiled-program tests of files in Btrieve: a
// program's control area on the real core, QTR5VIXD in its vector (it
// hands files whose ASSIGN value names BTRV to QTR5VIDB), files in the
// test's folder, the access method's FWAs still handed out, and a count of
// the requests that reach the access method through slot 39.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/tests/compiled_program_test.h"
#include "testing/temp_dir.h"

namespace btrieve_programs {

using namespace indexed_testing;

inline std::string result_text(const FileControlBlock* file) {
  return std::to_string(file->result_code) + " " + std::string(file->detail_text, 10);
}

// The requests that reached slot 39 while a test counted them.
inline std::vector<intptr_t>& requests() {
  static std::vector<intptr_t> seen;
  return seen;
}
inline VectorRoutine& bound_access_method() {
  static VectorRoutine bound = nullptr;
  return bound;
}
inline intptr_t counting(intptr_t first, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7,
                  intptr_t a8) {
  requests().push_back(request);
  return bound_access_method()(first, request, a3, a4, a5, a6, a7, a8);
}

class BtrieveProgramTest : public recdrivers_testing::CompiledProgramTest {
 protected:
  void SetUp() override {
    CompiledProgramTest::SetUp();
    pcb_->vector.QTR5VIXD = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VIXD));
  }
  // A file in Btrieve: its path, then BTRV.
  FileSpec in_btrieve(const std::string& name, uint8_t access = 3) const {
    FileSpec spec;
    spec.name = "F" + name.substr(0, 3);
    spec.path = folder_.file(name) + ",BTRV";
    spec.access_mode = access;
    return spec;
  }
  // The access method's FWAs still handed out.
  uint32_t work_areas_out() const {
    const auto* vwa = static_cast<const btreedriver::VWA*>(pcb_->btrieve_access_area);
    return vwa != nullptr ? vwa->fwa_count : 0;
  }
  // Counts the requests of slot 39 from now on (the library is bound by
  // then: some file of Btrieve was opened).
  void count_requests() {
    ASSERT_NE(pcb_->vector.driver_library_39, nullptr);
    if (pcb_->vector.driver_library_39 != counting) bound_access_method() = pcb_->vector.driver_library_39;
    pcb_->vector.driver_library_39 = counting;
    requests().clear();
  }
  size_t count_of(intptr_t request) const {
    return static_cast<size_t>(std::count(requests().begin(), requests().end(), request));
  }

  testing_support::TempDir folder_;
};

}  // namespace btrieve_programs
