// A traced program stopped with a zero-filled data area and a known stack
// pattern above 4 GB (tests/programs/item_storage.s), and the records of
// references into it. The area is filled and read back through
// /proc/PID/mem, beside the engine's own target calls.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "debugger/engine/program_model/frames/machine_state.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/tests/target_fixture.h"

namespace debugengine::testing {

using bytes = std::vector<uint8_t>;

// Runs the debuggee to a breakpoint and then lets a test build operand records by hand that point
// into its memory. SetUp leaves the addresses of the data area and the stack in area_ and stack_,
// and an open memory file that poke and peek use. The builders hand out pointers into the
// fixture's own containers, so the records stay valid until the test ends and must not be freed by
// it.
class ItemStorageTest : public TargetTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(start(ENGINE_ITEM_STORAGE, ""), 0);
    tgt_location at{};
    at.address = nm_value(ENGINE_ITEM_STORAGE, "storage_stop");
    call([&] { eng_set_break(&at); });
    target_event stop{};
    run_to(kTargetBreakpoint, &stop);
    // The register read below uses stop.thread, which means something only if the breakpoint was
    // reached.
    ASSERT_EQ(stop.kind, kTargetBreakpoint);
    call([&] { stack_ = frm_registers(stop.thread).stack_pointer; });
    area_ = nm_value(ENGINE_ITEM_STORAGE, "storage_area");
    memory_ = open(("/proc/" + std::to_string(started_.process_id) + "/mem").c_str(), O_RDWR);
    ASSERT_GE(memory_, 0);
  }
  void TearDown() override {
    // Still -1 when SetUp failed before the open, as TearDown runs even then.
    if (memory_ >= 0) close(memory_);
  }

  // The debuggee's bytes, past the engine.
  void poke(uint64_t address, const bytes& b) {
    ASSERT_EQ(pwrite(memory_, b.data(), b.size(), static_cast<off_t>(address)), static_cast<ssize_t>(b.size()));
  }
  bytes peek(uint64_t address, size_t n) {
    bytes b(n);
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed
    // read the unread bytes are zero.
    EXPECT_EQ(pread(memory_, b.data(), n, static_cast<off_t>(address)), static_cast<ssize_t>(n));
    return b;
  }

  item_desc* desc(uint8_t category, uint32_t length, uint8_t flags_1 = 0, uint8_t flags_2 = 0,
                  uint16_t bit_offset = 0) {
    item_desc& d = descs_.emplace_back();
    d.kind_code = kItemDescRecord;
    d.category = category;
    d.length = length;
    d.declared_length = length;
    d.flags_1 = flags_1;
    d.flags_2 = flags_2;
    d.bit_offset = bit_offset;
    return &d;
  }
  // A reference named `name` (none for ""), with a description record
  // whose storage part holds `stored_length` and whose type part holds
  // digits and scale.
  data_ref* ref(uint64_t address, const std::string& name = "ITEM", uint32_t stored_length = 0, uint8_t digits = 0,
                int8_t scale = 0, uint8_t sign_byte = 0) {
    data_ref& r = refs_.emplace_back();
    r.kind_code = kDataRefRecord;
    r.address = address;
    if (!name.empty()) {
      // Three header bytes, the first the length, then the text: "ITEM" starts 04 00 00. One
      // length byte limits names to 255 characters.
      bytes& n = texts_.emplace_back(bytes{static_cast<uint8_t>(name.size()), 0, 0});
      n.insert(n.end(), name.begin(), name.end());
      // Taken after the insert, which may move the buffer.
      r.name = reinterpret_cast<name_record*>(n.data());
    }
    bytes& record = texts_.emplace_back(96, 0);
    record[8] = 96;
    record[6] = sign_byte;
    record[38] = 64;  // storage part
    // Offset 4 of the storage part at 64, low byte first: 300 is stored as 2C 01. Bits above the
    // 16th are dropped.
    record[68] = static_cast<uint8_t>(stored_length);
    record[69] = static_cast<uint8_t>(stored_length >> 8);
    record[50] = 80;  // type part
    record[82] = digits;
    // A negative scale is kept as its two's complement byte, so -2 becomes FE.
    record[83] = static_cast<uint8_t>(scale);
    r.description = record.data();
    return &r;
  }
  subscript_rec* subscript(uint32_t value, uint32_t element_length, uint32_t flags = 0, uint32_t minimum = 1,
                           uint32_t maximum = 10) {
    subscript_rec& s = subscripts_.emplace_back();
    s.kind_code = kSubscriptRecord;
    s.minimum = minimum;
    s.maximum = maximum;
    s.value = value;
    s.element_length = element_length;
    s.flags = flags;
    return &s;
  }
  // The three values are stored as given and not checked against each other, so a test can also
  // describe an inconsistent range.
  refmod_rec* refmod(uint32_t leftmost, uint32_t length, uint32_t rightmost) {
    refmod_rec& m = refmods_.emplace_back();
    m.kind_code = kRefmodRecord;
    m.leftmost = leftmost;
    m.length = length;
    m.rightmost = rightmost;
    return &m;
  }

  static std::string insert(const msg_rec* m) {
    if (m == nullptr || m->insert_count == 0) return "";
    return std::string(text_bytes(m->inserts[0]), m->inserts[0]->length);
  }

  uint64_t area_ = 0;
  uint64_t stack_ = 0;
  int memory_ = -1;
  // Deques, because adding at the end leaves earlier elements in place; a growing vector would
  // invalidate the pointers already handed out.
  std::deque<item_desc> descs_;
  std::deque<data_ref> refs_;
  std::deque<subscript_rec> subscripts_;
  std::deque<refmod_rec> refmods_;
  std::deque<bytes> texts_;
};

}  // namespace debugengine::testing
