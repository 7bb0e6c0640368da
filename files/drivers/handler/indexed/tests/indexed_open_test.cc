// OPEN of indexed files at the handler where the access method reports
// what the stand-in never does: failed alternate keys after request 56,
// failed closes while a failed OPEN is undone, and the prime key's rows.
// The frame's requests go to QTR5VISF through a layer that answers the
// scripted ACB errors in its place.
#include <iterator>
#include <map>
#include <random>

#include "files/drivers/handler/indexed/indexed_handler.h"
#include "files/drivers/handler/tests/handler_test_fixture.h"
#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace handler_testing {
namespace {

using indexed_testing::FileSpec;
using indexed_testing::IndexedProgram;
using recdrivers_testing::record_report;
using recdrivers_testing::reports;

// The layer's script: the error request 32 shows per ACB, and the ACBs
// whose close (request 48) fails.
struct LayerScript {
  bool alternates_fail = false;
  std::map<const ACB*, int32_t> open_errors;
  std::map<const ACB*, int32_t> close_errors;
  std::vector<const ACB*> closed;
};
LayerScript layer_script;

int32_t scripted_layer(void* first, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6) {
  auto* acb = reinterpret_cast<ACB*>(a3);
  if (request == AM_OPEN_ALTERNATES) {
    QTR5VISF(first, request, a3, a4, a5, a6);
    return layer_script.alternates_fail ? -1 : 0;
  }
  if (request == AM_QUERY_ACB && acb->sub_code == AM_QUERY_RESULT) {
    auto& errors = layer_script.close_errors.count(acb) ? layer_script.close_errors : layer_script.open_errors;
    if (auto found = errors.find(acb); found != errors.end()) {
      acb->answer = found->second;
      return 0;
    }
  }
  if (request == AM_ACB_ERROR_TEXT && (layer_script.open_errors.count(acb) || layer_script.close_errors.count(acb))) {
    std::memcpy(acb->detail_text, "LAYER-TEXT", 10);
    return 99;
  }
  if (request == AM_CLOSE) {
    auto* list = reinterpret_cast<ACB_LIST*>(a3);
    for (uint32_t i = 0; i < list->count; ++i) layer_script.closed.push_back(list->acbs[i]);
    if (list->count == 1 && layer_script.close_errors.count(list->acbs[0])) return -1;
  }
  return QTR5VISF(first, request, a3, a4, a5, a6);
}

int32_t report_any(PROGRAM_CONTROL_AREA* area, int32_t code, void* block) {
  record_report(area, code, block);
  return 3;
}

class IndexedHandlerOpenTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    layer_script = LayerScript{};
    pcb_->vector.QTR5IOER = report_any;
    reports().clear();
  }
  // A file with a prime key and two alternate keys.
  static FileSpec three_keys(const std::string& name) {
    FileSpec spec;
    spec.path = name + ",EXFH";
    spec.record_length = 12;
    spec.keys = {{{{0, 4}}}, {{{4, 4}}, true}, {{{8, 4}}, true}};
    return spec;
  }
};

TEST_F(IndexedHandlerOpenTest, TheLastFailingAlternateKeyGivesTheResult) {
  IndexedProgram program(&area_, {three_keys("ALT.DAT")});
  FileControlBlock* file = program.block();
  layer_script.alternates_fail = true;
  struct Row {
    int32_t first, second;
    int16_t result;
    const char* detail;
    bool alternates_closed;
  };
  const Row rows[] = {
      {0x7F02, 0, 64, "EXCL-ERROR", true}, {0, 0x7F04, 92, "NON-FILE  ", false},
      {0x7F02, 0x7F13, 27, "INV-KEYSTR", true},  // the first key's 0x10 stays
      {0x7F04, 0x7F05, 40, "NOT-ASSIGN", true},
      {0x7F03, 0, 28, "ACC-METHOD", true},  // 28 in OUTPUT
      {0, 0x7F44, 99, "LAYER-TEXT", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.detail);
    layer_script.closed.clear();
    layer_script.open_errors.clear();
    reports().clear();
    // The errors go to the ACBs of this OPEN's FWA, known once it is
    // made: request 56 answers them.
    static const Row* current;
    current = &row;
    auto layer = [](void* first, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6) -> int32_t {
      if (request == AM_OPEN_ALTERNATES) {
        auto* list = reinterpret_cast<ACB_LIST*>(a3);
        if (current->first != 0) layer_script.open_errors[list->acbs[0]] = current->first;
        if (current->second != 0) layer_script.open_errors[list->acbs[1]] = current->second;
      }
      return scripted_layer(first, request, a3, a4, a5, a6);
    };
    file->open_mode = indexed_testing::kOutput;
    file->statement_code = FILE_OPEN;
    file->request_flags = 0;
    FILE_CONTROL_BLOCK_LIST list{1, {file}};
    recdrivers::open_files(handlerdrivers::kIndexedHandlerDriver, recdrivers::frame_through(&area_, DRIVER_OPEN, layer),
                           &list);
    ASSERT_FALSE(reports().empty());
    EXPECT_EQ(file->result_code, row.result);
    EXPECT_EQ(std::string(file->detail_text, 10), row.detail);
    EXPECT_EQ(file->work_area, nullptr) << "the FWA goes";
    // The prime key is closed again; the alternates only where the row
    // says so.
    EXPECT_EQ(layer_script.closed.size(), row.alternates_closed ? 3u : 1u);
  }
}

TEST_F(IndexedHandlerOpenTest, AnAlternateKeyAtItsEndIsNoCloseFailure) {
  IndexedProgram program(&area_, {three_keys("END.DAT")});
  FileControlBlock* file = program.block();
  layer_script.alternates_fail = true;
  static std::vector<ACB*> alternates;
  alternates.clear();
  auto layer = [](void* first, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6) -> int32_t {
    if (request == AM_OPEN_ALTERNATES) {
      auto* list = reinterpret_cast<ACB_LIST*>(a3);
      alternates.assign(list->acbs, list->acbs + list->count);
      layer_script.open_errors[list->acbs[1]] = 0x7F02;
      // Closing the first alternate key fails with "end of file".
      layer_script.close_errors[list->acbs[0]] = 0x7F01;
    }
    return scripted_layer(first, request, a3, a4, a5, a6);
  };
  file->open_mode = indexed_testing::kOutput;
  file->statement_code = FILE_OPEN;
  FILE_CONTROL_BLOCK_LIST list{1, {file}};
  recdrivers::open_files(handlerdrivers::kIndexedHandlerDriver, recdrivers::frame_through(&area_, DRIVER_OPEN, layer),
                         &list);
  // The prime key, the first alternate key (whose close answered 0x7F01),
  // and still the second; the OPEN's failure is reported once and the FWA
  // goes.
  ASSERT_EQ(layer_script.closed.size(), 3u);
  EXPECT_EQ(layer_script.closed[1], alternates[0]);
  EXPECT_EQ(layer_script.closed[2], alternates[1]);
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_EQ(file->result_code, 64);
  EXPECT_EQ(file->work_area, nullptr);
}

TEST_F(IndexedHandlerOpenTest, ThePrimeKeyRowsOfTheIndexedTable) {
  struct Row {
    int32_t error;
    uint8_t mode;
    int16_t result;
    const char* detail;
  };
  const Row rows[] = {
      {0x7F10, indexed_testing::kOutput, 28, "NOT-UNIQUE"}, {0x7F11, indexed_testing::kInputOutput, 27, "INV-RKP   "},
      {0x7F12, indexed_testing::kOutput, 28, "INV-KEYLEN"}, {0x7F13, indexed_testing::kOutput, 27, "INV-KEYSTR"},
      {0x7F30, indexed_testing::kOutput, 27, "INV-KEYRCS"}, {0x7F19, indexed_testing::kOutput, 108, "FILE-LOCK "},
      {0x7F17, indexed_testing::kOutput, 99, "LAYER-TEXT"}, {0x7F22, indexed_testing::kOutput, 99, "LAYER-TEXT"},
  };
  IndexedProgram program(&area_, {three_keys("PRIME.DAT")});
  FileControlBlock* file = program.block();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.detail);
    static int32_t error;
    error = row.error;
    layer_script.open_errors.clear();
    auto layer = [](void* first, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6) -> int32_t {
      if (request == AM_OPEN) {
        auto* list = reinterpret_cast<ACB_LIST*>(a3);
        QTR5VISF(first, request, a3, a4, a5, a6);
        layer_script.open_errors[list->acbs[0]] = error;
        return -1;
      }
      return scripted_layer(first, request, a3, a4, a5, a6);
    };
    file->open_mode = row.mode;
    file->statement_code = FILE_OPEN;
    file->request_flags = 0;
    FILE_CONTROL_BLOCK_LIST list{1, {file}};
    recdrivers::open_files(handlerdrivers::kIndexedHandlerDriver, recdrivers::frame_through(&area_, DRIVER_OPEN, layer),
                           &list);
    EXPECT_EQ(file->result_code, row.result);
    EXPECT_EQ(std::string(file->detail_text, 10), row.detail);
    EXPECT_EQ(file->work_area, nullptr);
  }
}

}  // namespace
}  // namespace handler_testing

namespace handler_testing {
namespace {

// A handler that answers random statuses, and programs with random keys,
// lengths and key numbers, through every entry of the driver: every
// statement ends with a result, nothing is written past the record area
// or the key buffers (the sanitizer build watches the FWA), no crash.
TEST_F(IndexedHandlerOpenTest, RandomStatusesKeysAndLengthsGiveResultsOnly) {
  ScopedEnv files("EXFHANDLER_FILES", folder_.path().c_str());
  pcb_->vector.QTR5VIXD = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VIDF));
  std::mt19937 random(20261218);
  const char* statuses[] = {"00", "00", "00", "00", "02", "10", "22", "23", "21", "30", "35", "9A", "46"};
  int opened = 0;
  for (int round = 0; round < 30; ++round) {
    std::string answers;
    for (int call = 0; call < 60; ++call) answers += statuses[random() % std::size(statuses)];
    std::remove(log_path().c_str());
    script(answers.c_str());
    FileSpec spec = three_keys("RANDOM.DAT");
    spec.access_mode = static_cast<uint8_t>(1 + random() % 3);
    spec.record_flags = static_cast<uint8_t>(random() % 2 ? 0x40 | 0x08 | 0x04 : 0);
    spec.lock_mode = static_cast<uint8_t>(random() % 4);
    IndexedProgram program(&area_, {spec});
    FileControlBlock* file = program.block();
    char* padding = program.record() + 12;   // up to the FILE STATUS item
    std::memset(padding, 0x5A, 4);
    uint8_t mode = static_cast<uint8_t>(1 + random() % 4);
    program.open(mode);
    if (file->work_area == nullptr) continue;
    ++opened;
    for (int step = 0; step < 12; ++step) {
      reports().clear();
      for (int i = 0; i < 12; ++i) program.record()[i] = static_cast<char>('0' + random() % 4);
      file->record_length = static_cast<int32_t>(random() % 20) - 2;
      file->key_of_reference = static_cast<uint8_t>(random() % 4);
      file->start_key_length = static_cast<uint8_t>(random());
      file->phrase_flags = static_cast<uint8_t>(random());
      file->statement_code = static_cast<uint8_t>(FILE_WRITE + random() % 5);
      int slot = file->statement_code - FILE_WRITE;   // WRITE, READ, REWRITE, START, DELETE
      if (file->slots[slot](&area_, file) != 0) {
        EXPECT_FALSE(reports().empty()) << "round " << round << " step " << step;
      }
      ASSERT_EQ(std::string(padding, 4), "ZZZZ") << "round " << round << " step " << step;
    }
    program.unlock();
    program.close();
  }
  EXPECT_GT(opened, 10);
}

}  // namespace
}  // namespace handler_testing
