// Tests of the SORT and MERGE statement entries in a program linked with
// runcore: a run unit, a program's control area, and the blocks a compiled
// SORT or MERGE builds, called in the order compiled code calls them.
#pragma once

#include <gtest/gtest.h>

#include <thread>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/recorded_program_test.h"
#include "sort/sortstatements.h"
#include "sort/statements/statement_context.h"

namespace sortstatements_testing {

using AbnormalEnd = core_testing::RecordedAbnormalEnd;
inline std::vector<std::string>& messages() { return core_testing::recorded_messages(); }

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

class StatementTest : public core_testing::RecordedProgramTest {
 protected:
  void SetUp() override {
    RecordedProgramTest::SetUp();
    pcb_->sort_library = nullptr;
  }
  void TearDown() override {
    if (rcb_->sort_statements != nullptr) rcb_->sort_statements->end_routine(rcb_);
    RecordedProgramTest::TearDown();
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
};

}  // namespace sortstatements_testing
