// The merge of presorted inputs: the engine asks for the inputs' first
// records in turn (input 0 first), then, after each record it hands out,
// for the next record of the input that record came from.
#include <cstring>

#include "sort/collator/sort_engine.h"

namespace recordcollator {
namespace {

constexpr uint16_t kInputEnded = 0x100;

}  // namespace

bool SortEngine::prepare_merge() {
  inputs_ = io_->merge_inputs;
  input_slots_.assign(size_t{inputs_} * slot_, 0);
  tournament_.reset(inputs_);
  expected_input_ = 0;
  phase_ = Phase::kCollecting;
  return true;
}

SortEngine::Step SortEngine::merge_step() {
  uint32_t input = (io_->merge_input & 0xFF) - 1u;
  bool ended = (io_->merge_input & kInputEnded) != 0;
  if (input != expected_input_) return fail(kStatusBadBlock, kIoBlock);
  uint8_t* slot = input_slots_.data() + size_t{input} * slot_;
  if (!ended) {
    fill_slot(slot, input + 1);
    io_->input_count = ++taken_;
  }
  tournament_.set_leaf(input, ended ? nullptr : slot, ended ? Tournament::kExhausted : Tournament::kCurrent);
  if (phase_ == Phase::kCollecting) {
    if (input + 1 < inputs_) {
      expected_input_ = input + 1;
      io_->merge_request = static_cast<uint16_t>((input + 2) | kInputEnded);
      return Step::kOk;
    }
    phase_ = Phase::kMerging;
    tournament_.build();
  } else {
    if (!ended && comparer_.compare(output_slot_.data(), slot) == kSecondGoesFirst) return fail(kStatusOutOfOrder);
    tournament_.replay(input);
  }
  const Tournament::Entry& root = tournament_.root();
  if (root.state == Tournament::kExhausted) return Step::kEnd;
  std::memcpy(output_slot_.data(), root.record, slot_);
  expected_input_ = root.leaf;
  io_->merge_request = static_cast<uint16_t>(root.leaf + 1);
  return hand_out(output_slot_.data());
}

}  // namespace recordcollator
