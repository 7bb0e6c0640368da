// Tests of the SORT and MERGE statement entries in a program linked with
// runcore: a run unit, a program's control area, and the blocks a compiled
// SORT or MERGE builds, called in the order compiled code calls them.
// Messages are recorded; an abnormal end is recorded and thrown, so that
// the test sees where the run unit would have ended.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <thread>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/core_test_fixture.h"
#include "sort/sortstatements.h"
#include "sort/statements/statement_context.h"

namespace sortstatements_testing {

struct AbnormalEnd {
  int32_t code;
};

inline std::vector<std::string>& messages() {
  static std::vector<std::string> issued;
  return issued;
}

// "613 I|libx.so|CODE= 126": the number and the inserts.
inline int32_t record_message(PCB*, uint32_t number, int32_t, int32_t count, ...) {
  std::string text = std::to_string(number);
  va_list inserts;
  va_start(inserts, count);
  for (int32_t i = 0; i < count; ++i) text += (i == 0 ? " " : "|") + std::string(va_arg(inserts, const char*));
  va_end(inserts);
  messages().push_back(text);
  return 0;
}

inline void throw_abnormal_end(PCB*, int32_t, int32_t code) { throw AbnormalEnd{code}; }

// One SORT or MERGE file of a compiled program and its three descriptions.
struct CompiledSort {
  struct RecordPart {
    SortRecordDescription description{};
    SortFileEntry file{};
  } record;
  SortStatusArea status{};
  struct KeyPart {
    SortKeyDescription description{};
    SortKeyItem items[8]{};
  } keys;
  SortStatementBlock block{};
  std::vector<uint8_t> own_area;

  CompiledSort(bool sort, uint32_t record_length, uint8_t record_flags, uint8_t key_flags) {
    record.description.flags = record_flags;
    record.description.record_length = record_length;
    std::memset(record.file.destination, ' ', 8);
    std::memset(status.destination, ' ', 8);
    keys.description.flags = key_flags;
    keys.description.items_offset = sizeof(SortKeyDescription);
    block.record_description = &record.description;
    block.status_area = &status;
    block.key_description = &keys.description;
    block.flags = sort ? kSortIsSort : 0;
    if (record_flags & kSortOwnRecordArea) {
      own_area.resize(record_length);
      block.record_area = own_area.data();
    }
  }
  CompiledSort(const CompiledSort&) = delete;
  CompiledSort& operator=(const CompiledSort&) = delete;

  void key(uint32_t position, uint32_t length, uint8_t item_type, uint8_t order = 0, uint8_t flags = 0) {
    keys.items[keys.description.key_count++] = {position, length, order, item_type, flags, 0};
  }
  int32_t request(PROGRAM_CONTROL_AREA* area, uint8_t flag) {
    block.flags |= flag;
    return QTR6SOMG(area, &block);
  }
};

class StatementTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    area_.pcb = pcb_;
    area_.rcb = rcb_;
    area_.code_set = CODE_SET_ANSI;
    area_.format_level = 70;
    pcb_->vector.QTR1MESS = record_message;
    pcb_->vector.QTR1MESM = record_message;
    pcb_->vector.QTR1ABND = throw_abnormal_end;
    pcb_->sort_library = nullptr;
    messages().clear();
  }
  void TearDown() override {
    if (rcb_->sort_statements != nullptr) rcb_->sort_statements->end_routine(rcb_);
    QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    CoreTest::TearDown();
  }

  // A whole SORT with RELEASE and RETURN: the records out, or what failed.
  std::vector<std::string> sort_records(CompiledSort& sort, const std::vector<std::string>& records) {
    std::vector<std::string> out;
    EXPECT_EQ(sort.request(&area_, kSortStartRequest), 0) << testing::PrintToString(messages());
    for (const std::string& record : records) {
      sort.block.record_length = static_cast<uint32_t>(record.size());
      void* area = sort.block.record_area;
      std::memcpy(area, record.data(), record.size());
      EXPECT_EQ(QTR6RELS(&area_, &sort.block, area), 0);
    }
    sort.request(&area_, kSortEndOfInput);
    while (void* record = QTR6RETN(&area_, &sort.block)) {
      out.emplace_back(static_cast<const char*>(record), sort.block.record_length);
    }
    EXPECT_EQ(sort.request(&area_, kSortEndRequest), 0);
    return out;
  }

  RCB* rcb_ = nullptr;
  PROGRAM_CONTROL_AREA area_{};
};

}  // namespace sortstatements_testing
