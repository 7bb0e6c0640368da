// Call-frame information of an x86-64 image (".eh_frame" or
// ".debug_frame", DWARF's CIE and FDE records): where a function's caller
// keeps its frame at any address of the function. The bytes come from an
// image file of the failed process, so every length, pointer, operand and
// instruction is checked against its record; what cannot be read yields
// no row, never a read beyond the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace faultreport {

// DWARF register numbers of x86-64.
inline constexpr uint8_t kDwarfRbp = 6;
inline constexpr uint8_t kDwarfRsp = 7;
inline constexpr uint8_t kDwarfReturnAddress = 16;
inline constexpr uint8_t kDwarfRegisters = 17;

struct RegisterRule {
  enum Kind : uint8_t { kUndefined, kSameValue, kOffset, kValueOffset, kRegister, kExpression } kind = kSameValue;
  int64_t value = 0;  // the offset from the CFA, or the register
};

// The frame at one address: the CFA is a register plus an offset (an
// expression CFA is not followed), and the rules of the registers.
struct CallFrameRow {
  uint8_t cfa_register = kDwarfRsp;
  int64_t cfa_offset = 0;
  bool cfa_expression = false;  // the CFA is computed: not followed
  RegisterRule rules[kDwarfRegisters];
};

// One section of frame records and the address it is loaded at (in the
// image's own addresses).
struct FrameSection {
  std::vector<uint8_t> bytes;
  uint64_t address = 0;
  bool debug_frame = false;  // ".debug_frame" (CIE id all ones, absolute pointers)
};

// The FDEs of the sections by address range, for the lookup.
class CallFrameIndex {
 public:
  explicit CallFrameIndex(std::vector<FrameSection> sections);
  // The row at `address` (an image address): true when an FDE covers it
  // and its instructions up to the address could all be followed.
  bool row_at(uint64_t address, CallFrameRow& row) const;
  size_t size() const { return entries_.size(); }
  // The address range [first, second) of FDE `i` in address order.
  std::pair<uint64_t, uint64_t> range(size_t i) const { return {entries_[i].start, entries_[i].end}; }

 private:
  struct Entry {
    uint64_t start, end;  // [start, end)
    uint32_t section;
    uint64_t offset;      // of the FDE in its section
  };
  std::vector<FrameSection> sections_;
  std::vector<Entry> entries_;
};

}  // namespace faultreport
