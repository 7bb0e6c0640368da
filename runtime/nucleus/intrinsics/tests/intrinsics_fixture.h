// A run unit as the intrinsic functions see it: a PCB whose routine vector
// holds this fixture's run-unit memory (blocks from the C heap, each request
// recorded) and message service (each message recorded), an RCB and a
// program control area. Work numbers are written and read as decimal text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace intrinsics_test {

struct Message {
  uint32_t number;
  std::vector<std::string> inserts;
};

class FakeRunUnit {
 public:
  FakeRunUnit() {
    pcb_ = std::make_unique<PCB>();
    std::memset(pcb_.get(), 0, sizeof(PCB));
    pcb_->vector.QTR1TMEM = &memory;
    pcb_->vector.QTR1MESS = &message;
    pcb_->vector.QTR1ABND = &abnormal_end;
    pcb_->vector.QTR1AENV = &option;
    pcb_->vector.QTR0MBWC = &QTR0MBWC;
    rcb.pcb = pcb_.get();
    program.pcb = pcb_.get();
    program.rcb = &rcb;
    current() = this;
  }
  ~FakeRunUnit() {
    for (auto& [block, size] : live) std::free(block);
    current() = nullptr;
  }
  FakeRunUnit(const FakeRunUnit&) = delete;
  FakeRunUnit& operator=(const FakeRunUnit&) = delete;

  RCB rcb{};
  PROGRAM_CONTROL_AREA program{};
  std::vector<Message> messages;
  std::map<void*, uint32_t> live;     // blocks handed out and not freed, with their sizes
  std::vector<uint32_t> allocations;  // sizes of every allocation, in order
  std::vector<int32_t> abnormal_ends;  // codes of the abnormal ends asked for
  std::map<std::string, std::string> options;  // runtime options by name

  ListWorkArea& area() { return *rcb.list_work_area; }

 private:
  static FakeRunUnit*& current() {
    static FakeRunUnit* unit = nullptr;
    return unit;
  }
  static int32_t memory(RCB*, uint32_t request, void** where, uint32_t size) {
    FakeRunUnit* self = current();
    if (request == MEM_FREE) {
      EXPECT_EQ(self->live.erase(*where), 1u) << "freed a block that was not handed out";
      std::free(*where);
      *where = nullptr;
      return 0;
    }
    EXPECT_EQ(request, MEM_ALLOCATE_ZEROED);
    void* block = std::calloc(1, size == 0 ? 1 : size);
    self->live[block] = size;
    self->allocations.push_back(size);
    *where = block;
    return 0;
  }
  static void abnormal_end(PCB*, int32_t kind, int32_t code) {
    EXPECT_EQ(kind, 0);
    current()->abnormal_ends.push_back(code);
  }
  static int32_t option(PCB*, int32_t function, const void* name, void* value, int32_t name_length,
                        int32_t value_length, int32_t, int32_t) {
    EXPECT_EQ(function, OPTION_GET);
    const auto found = current()->options.find(std::string(static_cast<const char*>(name), name_length));
    if (found == current()->options.end()) return -1;
    std::memcpy(value, found->second.data(), std::min<size_t>(found->second.size(), value_length));
    return static_cast<int32_t>(found->second.size());
  }
  static int32_t message(PCB*, uint32_t number, int32_t mode, int32_t count, ...) {
    EXPECT_EQ(mode, 0) << "intrinsic functions go on after their messages";
    Message m{number, {}};
    va_list inserts;
    va_start(inserts, count);
    for (int32_t i = 0; i < count; ++i) m.inserts.emplace_back(va_arg(inserts, const char*));
    va_end(inserts);
    current()->messages.push_back(m);
    return 0;
  }
  std::unique_ptr<PCB> pcb_;
};

// Two's complement of 16-bit limbs held in 32-bit words.
inline void negate_limbs(uint32_t (&limbs)[kWorkLimbs]) {
    uint32_t carry = 1;
    for (uint32_t& limb : limbs) {
      const uint32_t v = (limb ^ 0xFFFF) + carry;
      limb = v & 0xFFFF;
      carry = v >> 16;
    }
}

// {M, E} from the integer text of M ("-12345") and E.
inline WorkNumber work(const std::string& m, int32_t e) {
  const bool negative = !m.empty() && m[0] == '-';
  uint32_t limbs[kWorkLimbs] = {};
  for (size_t i = negative ? 1 : 0; i < m.size(); ++i) {
    uint32_t carry = static_cast<uint32_t>(m[i] - '0');
    for (uint32_t& limb : limbs) {
      const uint32_t v = limb * 10 + carry;
      limb = v & 0xFFFF;
      carry = v >> 16;
    }
  }
  if (negative) negate_limbs(limbs);
  WorkNumber x;
  for (int i = 0; i < kWorkLimbs; ++i) x.limbs[i] = static_cast<int32_t>(limbs[i]);
  x.exponent = e;
  return x;
}

// The integer text of M, negative when bit 15 of limb 11 is set.
inline std::string mantissa(const WorkNumber& x) {
  uint32_t limbs[kWorkLimbs];
  for (int i = 0; i < kWorkLimbs; ++i) limbs[i] = static_cast<uint32_t>(x.limbs[i]) & 0xFFFF;
  const bool negative = (limbs[11] & 0x8000) != 0;
  if (negative) negate_limbs(limbs);
  std::string digits;
  bool nonzero = true;
  while (nonzero) {
    uint32_t remainder = 0;
    nonzero = false;
    for (int i = kWorkLimbs - 1; i >= 0; --i) {
      const uint32_t v = (remainder << 16) | limbs[i];
      limbs[i] = v / 10;
      remainder = v % 10;
      nonzero = nonzero || limbs[i] != 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + remainder));
  }
  return (negative ? "-" : "") + digits;
}

// "M e E", as tests compare work numbers.
inline std::string show(const WorkNumber& x) { return mantissa(x) + " e " + std::to_string(x.exponent); }

// Little-endian binary items.
inline std::vector<uint8_t> binary(int64_t value, int length) {
  std::vector<uint8_t> item(length);
  for (int i = 0; i < length; ++i) item[i] = static_cast<uint8_t>(i < 8 ? (value >> (8 * i)) : (value < 0 ? 0xFF : 0));
  return item;
}
inline int64_t binary_value(const uint8_t* item, int length) {
  uint64_t v = 0;
  for (int i = 0; i < length && i < 8; ++i) v |= static_cast<uint64_t>(item[i]) << (8 * i);
  if (length < 8 && (item[length - 1] & 0x80)) v |= ~0ull << (8 * length);
  return static_cast<int64_t>(v);
}

}  // namespace intrinsics_test
