#include "diagnostics/faultreport/unwind/call_frame_info.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace faultreport {
namespace {

// A reader over [at, end) of one record; every read checks the bytes left.
class Cursor {
 public:
  Cursor(const uint8_t* begin, const uint8_t* at, const uint8_t* end) : begin_(begin), at_(at), end_(end) {}
  bool ok() const { return ok_; }
  bool done() const { return !ok_ || at_ >= end_; }
  uint64_t offset() const { return static_cast<uint64_t>(at_ - begin_); }
  const uint8_t* position() const { return at_; }
  const uint8_t* end() const { return end_; }

  uint64_t fixed(size_t size) {
    if (!ok_ || static_cast<size_t>(end_ - at_) < size) return fail();
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= uint64_t{at_[i]} << (8 * i);
    at_ += size;
    return value;
  }
  int64_t fixed_signed(size_t size) {
    uint64_t value = fixed(size);
    if (size < 8 && (value >> (8 * size - 1)) != 0) value |= ~uint64_t{0} << (8 * size);
    return static_cast<int64_t>(value);
  }
  uint64_t uleb() {
    uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
      if (!ok_ || at_ >= end_) return fail();
      uint8_t byte = *at_++;
      if (shift < 64) value |= uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return value;
    }
  }
  int64_t sleb() {
    uint64_t value = 0;
    unsigned shift = 0;
    uint8_t byte = 0;
    do {
      if (!ok_ || at_ >= end_) return static_cast<int64_t>(fail());
      byte = *at_++;
      if (shift < 64) value |= uint64_t{byte & 0x7Fu} << shift;
      shift += 7;
    } while ((byte & 0x80) != 0);
    if (shift < 64 && (byte & 0x40) != 0) value |= ~uint64_t{0} << shift;
    return static_cast<int64_t>(value);
  }
  void skip(uint64_t count) {
    if (!ok_ || static_cast<uint64_t>(end_ - at_) < count) {
      fail();
      return;
    }
    at_ += count;
  }
  // A NUL-terminated text.
  std::string_view text() {
    const uint8_t* start = at_;
    while (ok_ && at_ < end_ && *at_ != 0) ++at_;
    if (!ok_ || at_ >= end_) {
      fail();
      return {};
    }
    ++at_;
    return {reinterpret_cast<const char*>(start), static_cast<size_t>(at_ - start - 1)};
  }
  uint64_t fail() {
    ok_ = false;
    return 0;
  }

 private:
  const uint8_t* begin_;
  const uint8_t* at_;
  const uint8_t* end_;
  bool ok_ = true;
};

// A pointer in the encoding of the CIE ("R"): the low four bits its form,
// 0x10 relative to the field's own address; `section_address` places the
// section. Indirect and the other bases are not followed.
std::optional<uint64_t> encoded(Cursor& in, uint8_t encoding, uint64_t section_address, bool value_only) {
  const uint64_t field = section_address + in.offset();
  uint64_t value = 0;
  switch (encoding & 0x0F) {
    case 0x00: value = in.fixed(8); break;
    case 0x01: value = in.uleb(); break;
    case 0x02: value = in.fixed(2); break;
    case 0x03: value = in.fixed(4); break;
    case 0x04: value = in.fixed(8); break;
    case 0x09: value = static_cast<uint64_t>(in.sleb()); break;
    case 0x0A: value = static_cast<uint64_t>(in.fixed_signed(2)); break;
    case 0x0B: value = static_cast<uint64_t>(in.fixed_signed(4)); break;
    case 0x0C: value = static_cast<uint64_t>(in.fixed_signed(8)); break;
    default: return std::nullopt;
  }
  if (!in.ok() || (encoding & 0x80) != 0) return std::nullopt;
  if (value_only) return value;
  switch (encoding & 0x70) {
    case 0x00: return value;
    case 0x10: return field + value;
    default: return std::nullopt;
  }
}

// A factored operand: damaged ones wrap instead of overflowing.
int64_t scaled(uint64_t value, int64_t factor) {
  return static_cast<int64_t>(value * static_cast<uint64_t>(factor));
}

struct Cie {
  uint64_t code_alignment = 1;
  int64_t data_alignment = 1;
  uint64_t return_register = kDwarfReturnAddress;
  uint8_t pointer_encoding = 0;  // absolute 8 bytes unless "R" says otherwise
  bool has_augmentation_data = false;
  const uint8_t* instructions = nullptr;
  const uint8_t* end = nullptr;
};

// The record at `offset`: its content [body, end) after the length and the
// id; false when its length leaves the section or it is the terminator.
struct Record {
  const uint8_t* body;
  const uint8_t* end;
  uint64_t id;
  uint64_t id_offset;  // where the id field lies
  uint64_t next;       // the offset of the following record
};

std::optional<Record> record_at(const FrameSection& section, uint64_t offset) {
  const uint8_t* begin = section.bytes.data();
  const uint8_t* limit = begin + section.bytes.size();
  if (offset >= section.bytes.size()) return std::nullopt;
  Cursor in(begin, begin + offset, limit);
  uint64_t length = in.fixed(4);
  bool wide = length == 0xFFFFFFFFu;
  if (wide) length = in.fixed(8);
  if (!in.ok() || length == 0) return std::nullopt;
  const uint64_t left = static_cast<uint64_t>(limit - in.position());
  if (length > left) return std::nullopt;
  const uint8_t* end = in.position() + length;
  Cursor body(begin, in.position(), end);
  const uint64_t id_offset = body.offset();
  uint64_t id = body.fixed(wide ? 8 : 4);
  if (!body.ok()) return std::nullopt;
  return Record{body.position(), end, id, id_offset, static_cast<uint64_t>(end - begin)};
}

bool is_cie(const FrameSection& section, const Record& record) {
  return section.debug_frame ? record.id == 0xFFFFFFFFu || record.id == ~uint64_t{0} : record.id == 0;
}

std::optional<Cie> read_cie(const FrameSection& section, const Record& record) {
  const uint8_t* begin = section.bytes.data();
  Cursor in(begin, record.body, record.end);
  Cie cie;
  uint64_t version = in.fixed(1);
  if (version != 1 && version != 3 && version != 4) return std::nullopt;
  std::string_view augmentation = in.text();
  if (version == 4) {
    if (in.fixed(1) != 8) return std::nullopt;  // the address size
    in.fixed(1);                                 // the segment selector size
  }
  cie.code_alignment = in.uleb();
  cie.data_alignment = in.sleb();
  cie.return_register = version == 1 ? in.fixed(1) : in.uleb();
  if (!in.ok()) return std::nullopt;
  if (!augmentation.empty() && augmentation[0] == 'z') {
    cie.has_augmentation_data = true;
    uint64_t length = in.uleb();
    if (!in.ok() || length > static_cast<uint64_t>(record.end - in.position())) return std::nullopt;
    Cursor data(begin, in.position(), in.position() + length);
    for (char c : augmentation.substr(1)) {
      if (c == 'R') {
        cie.pointer_encoding = static_cast<uint8_t>(data.fixed(1));
      } else if (c == 'L') {
        data.fixed(1);
      } else if (c == 'P') {
        uint8_t encoding = static_cast<uint8_t>(data.fixed(1));
        if (!encoded(data, static_cast<uint8_t>(encoding & 0x0F), 0, true)) return std::nullopt;
      } else if (c != 'S' && c != 'B') {
        break;  // not known: the data length still steps over it
      }
    }
    if (!data.ok()) return std::nullopt;
    in.skip(length);
  } else if (!augmentation.empty() && augmentation != "eh") {
    return std::nullopt;  // without a data length nothing after it can be found
  }
  if (!in.ok()) return std::nullopt;
  cie.instructions = in.position();
  cie.end = record.end;
  return cie;
}

// The CIE an FDE names.
std::optional<Cie> cie_of(const FrameSection& section, const Record& fde) {
  uint64_t offset = 0;
  if (section.debug_frame) {
    offset = fde.id;
  } else {
    if (fde.id > fde.id_offset) return std::nullopt;
    offset = fde.id_offset - fde.id;
  }
  std::optional<Record> record = record_at(section, offset);
  if (!record || !is_cie(section, *record)) return std::nullopt;
  return read_cie(section, *record);
}

struct FdeRange {
  uint64_t start, end;
  const uint8_t* instructions;
  const uint8_t* instructions_end;
};

std::optional<FdeRange> read_fde(const FrameSection& section, const Record& record, const Cie& cie) {
  Cursor in(section.bytes.data(), record.body, record.end);
  const uint8_t encoding = section.debug_frame ? 0 : cie.pointer_encoding;
  std::optional<uint64_t> start = encoded(in, encoding, section.address, false);
  std::optional<uint64_t> range = encoded(in, static_cast<uint8_t>(encoding & 0x0F), section.address, true);
  if (!start || !range || *start + *range < *start) return std::nullopt;
  if (cie.has_augmentation_data) in.skip(in.uleb());
  if (!in.ok()) return std::nullopt;
  return FdeRange{*start, *start + *range, in.position(), record.end};
}

// Runs the instructions of a CIE or an FDE up to `target`; false on an
// instruction that cannot be followed.
class RowMachine {
 public:
  RowMachine(const Cie& cie, uint64_t location, uint64_t target, uint64_t section_address)
      : cie_(cie), location_(location), target_(target), section_address_(section_address) {}

  bool run(const uint8_t* begin, const uint8_t* from, const uint8_t* end, CallFrameRow& row) {
    Cursor in(begin, from, end);
    while (!in.done()) {
      uint8_t op = static_cast<uint8_t>(in.fixed(1));
      uint8_t low = op & 0x3F;
      switch (op & 0xC0) {
        case 0x40:
          if (!advance(low * cie_.code_alignment)) return true;
          continue;
        case 0x80: {
          int64_t offset = scaled(in.uleb(), cie_.data_alignment);
          set(row, low, {RegisterRule::kOffset, offset});
          continue;
        }
        case 0xC0:
          restore(row, low);
          continue;
        default: break;
      }
      if (!extended(in, op, row)) return false;
      if (stopped_) return true;
    }
    return in.ok();
  }
  void keep_initial(const CallFrameRow& row) { initial_ = row; }

 private:
  bool advance(uint64_t delta) {
    location_ += delta;
    if (location_ > target_) stopped_ = true;
    return !stopped_;
  }
  static void set(CallFrameRow& row, uint64_t reg, RegisterRule rule) {
    if (reg < kDwarfRegisters) row.rules[reg] = rule;
  }
  void restore(CallFrameRow& row, uint64_t reg) {
    if (reg < kDwarfRegisters) row.rules[reg] = initial_.rules[reg];
  }

  bool extended(Cursor& in, uint8_t op, CallFrameRow& row) {
    switch (op) {
      case 0x00: return true;  // nop
      case 0x01: {             // set_loc
        std::optional<uint64_t> to = encoded(in, cie_.pointer_encoding, section_address_, false);
        if (!to) return false;
        if (*to > target_) stopped_ = true;
        location_ = *to;
        return true;
      }
      case 0x02: advance(in.fixed(1) * cie_.code_alignment); return in.ok();
      case 0x03: advance(in.fixed(2) * cie_.code_alignment); return in.ok();
      case 0x04: advance(in.fixed(4) * cie_.code_alignment); return in.ok();
      case 0x05: {  // offset_extended
        uint64_t reg = in.uleb();
        set(row, reg, {RegisterRule::kOffset, scaled(in.uleb(), cie_.data_alignment)});
        return in.ok();
      }
      case 0x06: restore(row, in.uleb()); return in.ok();
      case 0x07: set(row, in.uleb(), {RegisterRule::kUndefined, 0}); return in.ok();
      case 0x08: set(row, in.uleb(), {RegisterRule::kSameValue, 0}); return in.ok();
      case 0x09: {
        uint64_t reg = in.uleb();
        set(row, reg, {RegisterRule::kRegister, static_cast<int64_t>(in.uleb())});
        return in.ok();
      }
      case 0x0A:  // remember_state
        if (saved_.size() >= kMostSavedRows) return false;
        saved_.push_back(row);
        return true;
      case 0x0B:  // restore_state: the whole row, its CFA too
        if (saved_.empty()) return false;
        row = saved_.back();
        saved_.pop_back();
        return true;
      case 0x0C:
        row.cfa_register = static_cast<uint8_t>(std::min<uint64_t>(in.uleb(), 0xFF));
        row.cfa_offset = static_cast<int64_t>(in.uleb());
        row.cfa_expression = false;
        return in.ok();
      case 0x0D: row.cfa_register = static_cast<uint8_t>(std::min<uint64_t>(in.uleb(), 0xFF)); return in.ok();
      case 0x0E: row.cfa_offset = static_cast<int64_t>(in.uleb()); return in.ok();
      case 0x0F:  // def_cfa_expression
        in.skip(in.uleb());
        row.cfa_expression = true;
        return in.ok();
      case 0x10:
      case 0x16: {  // expression, val_expression
        uint64_t reg = in.uleb();
        in.skip(in.uleb());
        set(row, reg, {RegisterRule::kExpression, 0});
        return in.ok();
      }
      case 0x11: {
        uint64_t reg = in.uleb();
        set(row, reg, {RegisterRule::kOffset, scaled(static_cast<uint64_t>(in.sleb()), cie_.data_alignment)});
        return in.ok();
      }
      case 0x12:
        row.cfa_register = static_cast<uint8_t>(std::min<uint64_t>(in.uleb(), 0xFF));
        row.cfa_offset = scaled(static_cast<uint64_t>(in.sleb()), cie_.data_alignment);
        row.cfa_expression = false;
        return in.ok();
      case 0x13: row.cfa_offset = scaled(static_cast<uint64_t>(in.sleb()), cie_.data_alignment); return in.ok();
      case 0x14: {
        uint64_t reg = in.uleb();
        set(row, reg, {RegisterRule::kValueOffset, scaled(in.uleb(), cie_.data_alignment)});
        return in.ok();
      }
      case 0x15: {
        uint64_t reg = in.uleb();
        set(row, reg, {RegisterRule::kValueOffset, scaled(static_cast<uint64_t>(in.sleb()), cie_.data_alignment)});
        return in.ok();
      }
      case 0x2E: in.uleb(); return in.ok();  // GNU_args_size
      case 0x2F: {                           // GNU_negative_offset_extended
        uint64_t reg = in.uleb();
        set(row, reg, {RegisterRule::kOffset, scaled(0 - in.uleb(), cie_.data_alignment)});
        return in.ok();
      }
      default: return false;
    }
  }

  static constexpr size_t kMostSavedRows = 64;
  const Cie& cie_;
  uint64_t location_;
  uint64_t target_;
  uint64_t section_address_;
  bool stopped_ = false;
  CallFrameRow initial_{};
  std::vector<CallFrameRow> saved_;
};

}  // namespace

CallFrameIndex::CallFrameIndex(std::vector<FrameSection> sections) : sections_(std::move(sections)) {
  for (uint32_t s = 0; s < sections_.size(); ++s) {
    const FrameSection& section = sections_[s];
    for (uint64_t offset = 0; offset < section.bytes.size();) {
      std::optional<Record> record = record_at(section, offset);
      if (!record) break;
      if (!is_cie(section, *record)) {
        std::optional<Cie> cie = cie_of(section, *record);
        std::optional<FdeRange> range = cie ? read_fde(section, *record, *cie) : std::nullopt;
        if (range && range->end > range->start) entries_.push_back({range->start, range->end, s, offset});
      }
      offset = record->next;
    }
  }
  // .eh_frame before .debug_frame for the same address: stable by section.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
}

bool CallFrameIndex::row_at(uint64_t address, CallFrameRow& row) const {
  auto after = std::upper_bound(entries_.begin(), entries_.end(), address,
                                [](uint64_t value, const Entry& entry) { return value < entry.start; });
  // Ranges may overlap in damaged tables: the nearest few below are tried.
  int tries = 0;
  for (auto at = after; at != entries_.begin() && tries < 8; ++tries) {
    --at;
    if (address >= at->end) continue;
    const FrameSection& section = sections_[at->section];
    std::optional<Record> record = record_at(section, at->offset);
    std::optional<Cie> cie = record ? cie_of(section, *record) : std::nullopt;
    std::optional<FdeRange> range = cie ? read_fde(section, *record, *cie) : std::nullopt;
    if (!range) continue;
    CallFrameRow result{};
    result.rules[kDwarfRsp] = {RegisterRule::kValueOffset, 0};  // the caller's stack pointer is the CFA
    RowMachine initial(*cie, range->start, ~uint64_t{0}, section.address);
    if (!initial.run(section.bytes.data(), cie->instructions, cie->end, result)) return false;
    RowMachine machine(*cie, range->start, address, section.address);
    machine.keep_initial(result);
    if (!machine.run(section.bytes.data(), range->instructions, range->instructions_end, result)) return false;
    if (result.cfa_expression) return false;
    row = result;
    return true;
  }
  return false;
}

}  // namespace faultreport
