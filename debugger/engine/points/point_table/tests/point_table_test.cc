// Point tables: entries per program node keyed by (section, offset), their
// buckets, the kinds and flags entered at one address, the table's life,
// and what a stopped thread finds there. The program's points are lifted
// (its module away), so entering and removing makes no target call.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debugger/engine/program_model/frames/frame_record.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

class PointTableTest : public LoadedUnitTest {
 protected:
  PointTableTest() {
    qdi::Program cu = compilation_unit("PROG");
    cu.code_sections = {{1, "PROG.text"}, {2, "PROG.text2"}};
    qdi::Program inner = nested_program(2, "INNER");
    inner.named = {{1, 1, 0, 0, 0x10, "INNER"}};  // fixed entries come with named ones
    inner.fixed = {{1, 0, 0x40000}};
    qdi::Unit unit = simple_unit("PROG", {inner});
    unit.programs[0] = cu;
    root_ = adopt(unit);
    program_ = root_ == nullptr ? nullptr : root_->first_child;
    if (program_ != nullptr) program_->points_lifted = 1;
    ses_caller().message = front_end::message;  // internal errors by number
    call([&] { ses_run().threads = thr_table_create(3); });
  }

  int set(uint16_t kind, uint16_t section, uint32_t offset, uint16_t flags = 0) {
    int result = -1;
    void* data = kind >= 13 && kind <= 16 ? nullptr : &marker_;
    EXPECT_EQ(call([&] { result = pnt_set(kind, program_, section, offset, data, flags); }), 0);
    return result;
  }
  // The (section, offset) pairs of one bucket, in chain order.
  std::vector<std::pair<uint16_t, uint32_t>> bucket(uint32_t index) {
    std::vector<std::pair<uint16_t, uint32_t>> entries;
    for (pnt_entry* at = pnt_table_of(program_)->buckets[index]; at != nullptr; at = at->next)
      entries.emplace_back(at->section, at->offset);
    return entries;
  }
  // A live thread, with or without the hold flag, standing in the program
  // (its frame has no resume position) unless `in_program` is false.
  void thread(uint32_t id, bool hold, bool in_program = true) {
    call([&] {
      thr_node* node = thr_new_node(3, id, id + 100);
      if (!hold) node->entry.flags &= static_cast<uint16_t>(~kThreadHold);
      thr_classify(&node->entry);
      thr_insert(ses_run().threads, node);
      if (in_program) {
        frames_.push_back(std::make_unique<frm_frame>());
        frames_.back()->kind = kProgramFrame;
        frames_.back()->program = program_;
        frm_stack_set_head(&node->entry.state->frames, frames_.back().get());
      }
    });
  }
  // The point kinds (bit n for kind n) thread `id` finds at PROG.text+offset.
  uint32_t lookup(uint32_t id, uint32_t offset, int* result = nullptr) {
    pnt_hit hit{};
    int found = -1;
    call([&] {
      tgt_location at{svc_cstr_to_text("libprog.so", 2), svc_cstr_to_text("PROG.text", 2), nullptr, offset, 0};
      found = pnt_lookup(id, &at, &hit);
    });
    if (result != nullptr) *result = found;
    return hit.kinds;
  }

  prg_node* root_ = nullptr;
  prg_node* program_ = nullptr;
  int marker_ = 0;
  std::vector<std::unique_ptr<frm_frame>> frames_;
};

TEST_F(PointTableTest, EntriesHashByPageAndSectionAndKeepSectionThenOffsetOrder) {
  ASSERT_NE(program_, nullptr);
  EXPECT_EQ(pnt_bucket(1, 0x10), 1u);
  EXPECT_EQ(pnt_bucket(1, 0x1010), 2u);  // 0x1000 apart: the next bucket
  EXPECT_EQ(pnt_bucket(1, 0x20010), 1u); // 0x20000 apart: 32 pages, the same bucket
  EXPECT_EQ(pnt_bucket(2, 0x20010), 2u); // the section shifts it
  EXPECT_EQ(pnt_bucket(0xFFFF, 0xFFFFFFFF), (0xFFFFFu + 0xFFFF) % 32);  // unsigned, 32 bits
  for (auto [section, offset] : std::vector<std::pair<uint16_t, uint32_t>>{
           {2, 0x1F000}, {1, 0x20010}, {1, 0x10}, {1, 0x1010}, {1, 0x40010}})
    ASSERT_EQ(set(11, section, offset), 1);
  EXPECT_THAT(bucket(1), ElementsAre(std::pair<uint16_t, uint32_t>{1, 0x10}, std::pair<uint16_t, uint32_t>{1, 0x20010},
                                     std::pair<uint16_t, uint32_t>{1, 0x40010},
                                     std::pair<uint16_t, uint32_t>{2, 0x1F000}));
  EXPECT_THAT(bucket(2), ElementsAre(std::pair<uint16_t, uint32_t>{1, 0x1010}));
}

TEST_F(PointTableTest, KindsShareOneEntryAndTheLastDeleteFreesTheTable) {
  ASSERT_NE(program_, nullptr);
  ASSERT_EQ(set(11, 1, 0x40), 1);
  ASSERT_EQ(set(3, 1, 0x40), 1);
  pnt_entry* entry = pnt_table_of(program_)->buckets[1];
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->next, nullptr);
  EXPECT_EQ(entry->kinds, 0x0400 | 0x0004);
  EXPECT_EQ(entry->data[10], &marker_);
  EXPECT_EQ(entry->data[2], &marker_);
  EXPECT_EQ(entry->planted, 0);  // the module is away

  EXPECT_EQ(call([&] { pnt_delete(11, program_, 1, 0x40); }), 0);
  EXPECT_EQ(entry->kinds, 0x0004);
  EXPECT_EQ(entry->data[10], nullptr);
  EXPECT_EQ(call([&] { pnt_delete(3, program_, 1, 0x40); }), 0);
  EXPECT_EQ(program_->point_table, nullptr);

  ASSERT_EQ(set(12, 1, 0x40), 1);  // a new table
  ASSERT_NE(program_->point_table, nullptr);
  EXPECT_EQ(pnt_table_of(program_)->buckets[1]->kinds, 0x0800);
}

TEST_F(PointTableTest, RequestsThatDoNotFitAreInternalErrors) {
  ASSERT_NE(program_, nullptr);
  ASSERT_EQ(set(11, 1, 0x40), 1);
  ASSERT_EQ(set(14, 1, 0x40), 1);
  EXPECT_EQ(set(14, 1, 0x40, kPointAgain), 1);  // flag 1: collections may come again
  EXPECT_TRUE(internal_errors().empty());
  struct row {
    const char* what;
    std::function<void()> work;
    uintptr_t code;
  } rows[] = {
      {"kind 10", [&] { pnt_set(10, program_, 1, 0, &marker_, 0); }, 10703},
      {"kind 17", [&] { pnt_set(17, program_, 1, 0, &marker_, 0); }, 10703},
      {"kind 19", [&] { pnt_set(19, program_, 1, 0, &marker_, 0); }, 10703},
      {"no storage entry for the section", [&] { pnt_set(11, program_, 5, 0, &marker_, 0); }, 10704},
      {"no program", [&] { pnt_set(11, nullptr, 1, 0, &marker_, 0); }, 10700},
      {"collection with data", [&] { pnt_set(13, program_, 1, 0, &marker_, 0); }, 10701},
      {"breakpoint without data", [&] { pnt_set(11, program_, 1, 0, nullptr, 0); }, 10702},
      {"kind 14 again without flag 1", [&] { pnt_set(14, program_, 1, 0x40, nullptr, 0); }, 10719},
      {"kind 11 twice", [&] { pnt_set(11, program_, 1, 0x40, &marker_, kPointAgain); }, 10716},
      {"delete without program", [&] { pnt_delete(11, nullptr, 1, 0x40); }, 10740},
      {"delete, no entry there", [&] { pnt_delete(11, program_, 1, 0x44); }, 10742},
      {"delete kind 12, absent", [&] { pnt_delete(12, program_, 1, 0x40); }, 10744},
      {"delete kind 5, absent", [&] { pnt_delete(5, program_, 1, 0x40); }, 10753},
      {"delete kind 18, absent", [&] { pnt_delete(18, program_, 1, 0x40); }, 10758},
      {"delete kind 10", [&] { pnt_delete(10, program_, 1, 0x40); }, 10759},
      {"plant, already lifted", [&] { pnt_plant_program(0, program_); }, 10732},
      {"plant 2", [&] { pnt_plant_program(2, program_); }, 10731},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    front_end::messages.clear();
    EXPECT_EQ(call(r.work), -1);
    EXPECT_THAT(internal_errors(), ElementsAre(r.code));
  }
  // The entry is as it was, and the refused one left nothing behind.
  EXPECT_EQ(pnt_table_of(program_)->buckets[1]->kinds, 0x0400 | 0x2000);
  EXPECT_EQ(pnt_table_of(program_)->buckets[pnt_bucket(5, 0)], nullptr);
}

TEST_F(PointTableTest, DeletingAKindFromTheProgramKeepsOrFreesEntries) {
  ASSERT_NE(program_, nullptr);
  ASSERT_EQ(set(11, 1, 0x40), 1);
  ASSERT_EQ(set(11, 1, 0x2040), 1);
  ASSERT_EQ(set(13, 1, 0x2040), 1);
  EXPECT_EQ(call([&] { pnt_delete_program(11, program_, false); }), 0);
  EXPECT_EQ(bucket(1).size(), 1u);  // emptied, but kept without lift
  EXPECT_EQ(pnt_table_of(program_)->buckets[1]->kinds, 0);
  EXPECT_EQ(call([&] { pnt_delete_program(0, program_, true); }), 0);
  EXPECT_EQ(program_->point_table, nullptr);
}

TEST_F(PointTableTest, ThreadsSeeTheirKindsByTheHoldFlag) {
  ASSERT_NE(program_, nullptr);
  thread(1, true);
  thread(2, false);
  ASSERT_EQ(set(11, 1, 0x40), 1);
  ASSERT_EQ(set(4, 1, 0x40, kPointAllThreads), 1);
  ASSERT_EQ(set(16, 1, 0x1040), 1);
  EXPECT_EQ(lookup(1, 0x40), (1u << 11) | (1u << 4));
  EXPECT_EQ(lookup(2, 0x40), 1u << 4);  // only what stops every thread
  EXPECT_EQ(lookup(1, 0x1040), 1u << 16);
  EXPECT_EQ(pnt_table_of(program_)->cache->offset, 0x1040u);
  int result = -1;
  EXPECT_EQ(lookup(1, 0x44, &result), 0u);  // same page as the cached entry, no entry
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lookup(1, 0x40), (1u << 11) | (1u << 4));  // found again from its bucket
  // A point before the cached one in its page is found too: a program
  // passes its earlier statements again after a later one was hit.
  ASSERT_EQ(set(11, 1, 0x60), 1);
  EXPECT_EQ(lookup(1, 0x60), 1u << 11);
  EXPECT_EQ(lookup(1, 0x40), (1u << 11) | (1u << 4));
  EXPECT_EQ(lookup(1, 0x50000, &result), 0u);  // outside the program's code
  EXPECT_EQ(result, 0);
  // Deleting the cached entry moves the cache to its predecessor (none).
  EXPECT_EQ(lookup(1, 0x1040), 1u << 16);
  EXPECT_EQ(call([&] { pnt_delete(16, program_, 1, 0x1040); }), 0);
  EXPECT_EQ(pnt_table_of(program_)->cache, nullptr);
}

TEST_F(PointTableTest, AThreadOutsideAnyProgramOrAtAResumePositionSeesOnlyTheSwitchKinds) {
  ASSERT_NE(program_, nullptr);
  thread(1, true);
  thread(2, true, false);
  ASSERT_EQ(set(11, 1, 0x40), 1);
  ASSERT_EQ(set(1, 1, 0x40), 1);
  constexpr uint32_t kBoth = (1u << 11) | (1u << 1);
  EXPECT_EQ(lookup(1, 0x40), kBoth);
  EXPECT_EQ(lookup(2, 0x40), 1u << 1);  // no program frame
  frames_[0]->resume = {1, 0x30};
  EXPECT_EQ(lookup(1, 0x40), 1u << 1);
  frames_[0]->program = root_;  // the resume position of another program hides nothing
  EXPECT_EQ(lookup(1, 0x40), kBoth);
}

TEST_F(PointTableTest, AResumePositionShowsOnlyTheSwitchKindsItNeeds) {
  pnt_entry entry{};
  entry.offset = 0x40;
  entry.section = 1;
  uint16_t bits = 0;
  for (uint16_t kind = 1; kind <= 18; ++kind) {
    bits |= pnt_kind_bit(kind);
    if (pnt_data_index(kind) >= 0) entry.data[pnt_data_index(kind)] = &entry.data[pnt_data_index(kind)];
  }
  pnt_hit all{}, resume{};
  pnt_fill_hit(nullptr, &entry, bits, false, &all);
  pnt_fill_hit(nullptr, &entry, bits, true, &resume);
  EXPECT_EQ(all.kinds, 0x5FBFEu);  // kinds 1-9, 11-16, 18
  EXPECT_EQ(resume.kinds, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 18));
  EXPECT_EQ(resume.data[18], &entry.data[9]);
  EXPECT_EQ(resume.data[4], &entry.data[3]);
  EXPECT_EQ(resume.data[11], nullptr);
  EXPECT_EQ(all.data[11], &entry.data[10]);
  EXPECT_EQ(all.data[12], &entry.data[11]);
}

}  // namespace
}  // namespace debugengine::testing
