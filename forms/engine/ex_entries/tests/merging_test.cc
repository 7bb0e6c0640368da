// The merge rules of a distributed call, over destinations whose answers
// are scripted: which destinations are called, which control record and
// data the caller gets back, and which result.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "forms/engine/distribution/dis_calls.h"

namespace {

using distribution::Destination;
using distribution::Operation;

struct Answer {
  int32_t result;
  const char* status;
  char data_mark;  // written to the first data byte when not 0
};

struct Script {
  std::map<intptr_t, Answer> answers;  // by destination handle
  std::vector<std::string> calls;
};
Script* script = nullptr;

int32_t answer(const char* what, intptr_t handle, forms::ZelpCtlRec* control, void* data) {
  script->calls.push_back(std::string(what) + " " + std::to_string(handle));
  Answer a = script->answers.count(handle) != 0 ? script->answers[handle] : Answer{0, "00", 0};
  std::memcpy(forms::control_field(*control, 80), a.status, 2);
  std::memcpy(forms::control_field(*control, 84), &handle, 4);
  if (data != nullptr && a.data_mark != 0) static_cast<char*>(data)[0] = a.data_mark;
  return a.result;
}

int32_t call(Operation op, const Destination& d, forms::ZelpCtlRec* control, void* argument) {
  return answer(op == Operation::kRead ? "read" : "write", d.handle, control, argument);
}
void cancel(distribution::ZQDisCtl* block, uint16_t index, forms::ZelpCtlRec*) {
  script->calls.push_back("cancel " + std::to_string(block->destinations[index].handle));
}
int32_t close(const Destination& d, forms::ZelpCtlRec* control) { return answer("close", d.handle, control, nullptr); }
int32_t window(const Destination& d, void*) {
  script->calls.push_back("window " + std::to_string(d.handle));
  return script->answers.count(d.handle) != 0 ? script->answers[d.handle].result : 0;
}

intptr_t open(const distribution::OpenTarget& target, forms::ZelpOpenBlk* open, forms::ZelpCtlRec* control,
              void*) {
  const intptr_t handle = target.index + 1;
  script->calls.push_back("open " + std::to_string(handle) + " index " +
                          std::to_string(distribution::destination_index(*open)));
  return answer("opened", handle, control, nullptr) == 0 ? handle : -1;
}

class MergingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = &script_;
    uint32_t error = 0;
    block_ = distribution::allocate_block(3, &error);
    ASSERT_NE(block_, nullptr);
    for (uint16_t i = 0; i < 3; ++i) block_->destinations[i] = Destination{i + 1, 3};
  }
  void TearDown() override {
    if (block_ != nullptr) distribution::free_block(block_);
  }
  std::string status() { return std::string(reinterpret_cast<char*>(forms::control_field(ctl_, 80)), 2); }
  intptr_t answered_by() {
    intptr_t handle = 0;
    std::memcpy(&handle, forms::control_field(ctl_, 84), 4);
    return handle;
  }
  std::string calls() {
    std::string all;
    for (auto& c : script_.calls) all += c + ";";
    return all;
  }

  Script script_;
  distribution::Layer layer_{call, cancel, close, window, false};
  distribution::ZQDisCtl* block_ = nullptr;
  forms::ZelpCtlRec ctl_{};
};

TEST_F(MergingTest, WritesMergeByTheFixedRules) {
  struct Case {
    const char* name;
    std::map<intptr_t, Answer> answers;
    bool page_end_succeeds;
    int32_t result;
    const char* status;
    intptr_t answered_by;
    const char* calls;
    bool page_end;
  };
  const Case cases[] = {
      {"all succeed: the last one's record", {}, false, 0, "00", 3, "write 1;write 2;write 3;", false},
      {"the second fails, the third is still written",
       {{2, {-1, "26", 0}}}, false, -1, "26", 2, "write 1;write 2;write 3;", false},
      {"the first failure wins over a later one",
       {{1, {-1, "24", 0}}, {3, {-1, "26", 0}}}, false, -1, "24", 1, "write 1;write 2;write 3;", false},
      {"a first 92 cancels and ends the call",
       {{1, {-1, "92", 0}}}, false, -1, "92", 1, "write 1;cancel 1;", false},
      {"a 92 after a failure still ends with the 92 record",
       {{1, {-1, "26", 0}}, {2, {-1, "92", 0}}}, false, -1, "92", 2, "write 1;write 2;cancel 2;", false},
      {"page end of the last counts as success in the engine",
       {{3, {99, "00", 0}}}, true, 0, "00", 3, "write 1;write 2;write 3;", true},
      {"page end of a middle one only",
       {{2, {99, "00", 0}}}, true, 0, "00", 3, "write 1;write 2;write 3;", false},
      {"page end is a failure in printapi", {{3, {99, "00", 0}}}, false, 99, "00", 3,
       "write 1;write 2;write 3;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = Script{c.answers, {}};
    layer_.page_end_succeeds = c.page_end_succeeds;
    bool page_end = false;
    EXPECT_EQ(distribution::distribute_request(block_, Operation::kWrite, &ctl_, nullptr, layer_, &page_end),
              c.result);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(answered_by(), c.answered_by);
    EXPECT_EQ(calls(), c.calls);
    EXPECT_EQ(page_end, c.page_end);
  }
}

TEST_F(MergingTest, ReadsCarryTheDataOfTheRecordThatWins) {
  char data[8] = "abcdefg";
  uint32_t length = 4;
  std::memcpy(forms::control_field(ctl_, 92), &length, 4);
  script_.answers = {{1, {0, "00", 'P'}}, {2, {-1, "24", 'Q'}}, {3, {0, "00", 'R'}}};
  bool buffered = false;
  EXPECT_EQ(distribution::distribute_read(block_, &ctl_, data, layer_, &buffered), -1);
  EXPECT_TRUE(buffered);
  EXPECT_EQ(std::string(data), "Qbcdefg");
  EXPECT_EQ(status(), "24");

  // Length 0: nothing is copied in or out.
  length = 0;
  std::memcpy(forms::control_field(ctl_, 92), &length, 4);
  script_.answers = {{3, {0, "00", 'Z'}}};
  std::strcpy(data, "abcdefg");
  EXPECT_EQ(distribution::distribute_read(block_, &ctl_, data, layer_, &buffered), 0);
  EXPECT_EQ(std::string(data), "abcdefg");
}

TEST_F(MergingTest, ALongRecordGrowsTheBuffers) {
  std::vector<char> data(200000, 'a');
  const uint32_t length = static_cast<uint32_t>(data.size());
  std::memcpy(forms::control_field(ctl_, 92), &length, 4);
  script_.answers = {{2, {-1, "24", 'Q'}}};
  bool buffered = false;
  EXPECT_EQ(distribution::distribute_read(block_, &ctl_, data.data(), layer_, &buffered), -1);
  EXPECT_TRUE(buffered);
  EXPECT_EQ(data[0], 'Q');
  EXPECT_EQ(data[199999], 'a');
}

TEST_F(MergingTest, CloseCallsEveryDestinationAndALater92Replaces) {
  script_.answers = {{1, {-1, "26", 0}}, {3, {-1, "92", 0}}};
  EXPECT_EQ(distribution::distribute_to_all(block_, &ctl_, close, true), -1);
  EXPECT_EQ(calls(), "close 1;close 2;close 3;");
  EXPECT_EQ(answered_by(), 3);
  script_ = Script{{{1, {-1, "26", 0}}, {3, {-1, "92", 0}}}, {}};
  distribution::distribute_to_all(block_, &ctl_, close, false);
  EXPECT_EQ(answered_by(), 1);
}

TEST_F(MergingTest, WindowGivesTheFirstNonzeroElseTheLast) {
  script_.answers = {{2, {5, "00", 0}}, {3, {7, "00", 0}}};
  EXPECT_EQ(distribution::distribute_window(block_, nullptr, layer_), 5);
  EXPECT_EQ(calls(), "window 1;window 2;window 3;");
  script_.answers = {};
  EXPECT_EQ(distribution::distribute_window(block_, nullptr, layer_), 0);
}

TEST_F(MergingTest, AFailedOpenClosesTheOpenedOnesAndShowsTheFailingOpen) {
  forms::ZelpOpenBlk open{};
  const distribution::OpenTarget targets[] = {{"a", nullptr, 3, 0}, {"b", nullptr, 3, 1}, {"c", nullptr, 3, 2}};
  script_.answers = {{2, {-1, "C3", 0}}};
  EXPECT_FALSE(distribution::open_destinations(block_, &open, &ctl_, targets, 3, ::open, nullptr, layer_));
  EXPECT_EQ(calls(), "open 1 index 0;opened 1;open 2 index 1;opened 2;close 1;");
  EXPECT_EQ(status(), "C3");
  EXPECT_EQ(distribution::destination_index(open), 1);

  script_ = Script{};
  EXPECT_TRUE(distribution::open_destinations(block_, &open, &ctl_, targets, 3, ::open, nullptr, layer_));
  EXPECT_EQ(distribution::destination_index(open), 2);
  EXPECT_EQ(block_->destinations[2].handle, 3);
}

TEST_F(MergingTest, OnlyLiveBlocksAreEntered) {
  distribution::ZQDisCtl* entered = nullptr;
  EXPECT_EQ(distribution::enter_block(0, &entered), distribution::HandleCheck::kNullHandle);
  EXPECT_EQ(distribution::enter_block(-1, &entered), distribution::HandleCheck::kNullHandle);
  // A wild address is refused without being read.
  EXPECT_EQ(distribution::enter_block(0x10, &entered), distribution::HandleCheck::kNotBlock);
  const intptr_t handle = reinterpret_cast<intptr_t>(block_);
  ASSERT_EQ(distribution::enter_block(handle, &entered), distribution::HandleCheck::kBlock);
  EXPECT_EQ(distribution::enter_block(handle, &entered), distribution::HandleCheck::kBusy);
  distribution::leave_block(block_);
  std::memcpy(block_->eye_catcher, "ZQDisCtx", 8);
  EXPECT_EQ(distribution::enter_block(handle, &entered), distribution::HandleCheck::kNotBlock);
  std::memcpy(block_->eye_catcher, "ZQDisCtl", 8);
  distribution::free_block(block_);
  EXPECT_FALSE(distribution::is_live_block(handle));
  block_ = nullptr;
}

}  // namespace
