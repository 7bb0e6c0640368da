// DBQ_LIST and DBQ_IF played by a front end on the data references
// debuggee (tests/programs/data_refs.s stopped at drefs_stop): a live
// session over INNER's items and a few more (a group with members of
// every member kind, a 13-bit bit item), one selected thread, and the
// debuggee's bytes read through /proc/PID/mem.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/tests/data_refs_fixture.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/query_fixture.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {

// The indexes of the items the display tests add.
namespace shown {
inline constexpr int kBase = drefs::kAfterItems;
enum : int {
  kGroup = kBase, kObject1, kObject0, kUnnamed, kFixedGroup, kFixedMember, kOpenGroup, kOpenBinary, kOpenText,
  kTable, kObject2, kBits13, kNativeThree, kAfterShown,
};
// The items compared with GnuCOBOL's, over the data area's first 46 bytes
// (the tests that use them put their values there).
struct compared_item {
  std::string name;
  uint32_t offset, length;
  uint16_t type;
  uint8_t digits;
  int8_t scale;
  std::string picture;  // the same item in COBOL, after its name
  std::string bytes;    // its value as stored here
};
}  // namespace shown

inline std::string stored_integer(int64_t value, size_t length) {
  std::string bytes(length, '\0');
  for (size_t n = 0; n < length; ++n) bytes[n] = static_cast<char>(static_cast<uint64_t>(value) >> (8 * n));
  return bytes;
}
inline std::string double_bytes(double value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}
inline const std::vector<shown::compared_item>& compared_items() {
  static const std::vector<shown::compared_item> items = {
      {"CS1", 0, 4, 2, 9, 2, "PIC S9(7)V99 COMP-5 VALUE 1.50", stored_integer(150, 4)},
      {"CS2", 4, 4, 2, 9, 0, "PIC S9(9) COMP-5 VALUE 2", stored_integer(2, 4)},
      {"CP1", 8, 4, 8, 7, 2, "PIC S9(5)V99 COMP-3 VALUE 123.45", std::string("\x00\x12\x34\x5C", 4)},
      {"C8A", 12, 8, 2, 18, 2, "PIC S9(16)V99 COMP-5 VALUE 1234567890123456.78",
       stored_integer(123456789012345678, 8)},
      {"C8B", 20, 8, 2, 18, 0, "PIC S9(18) COMP-5 VALUE 1234567890123456", stored_integer(1234567890123456, 8)},
      {"CX1", 28, 1, 130, 0, 0, "PIC X VALUE \"A\"", "A"},
      {"CX2", 29, 2, 130, 0, 0, "PIC XX VALUE \"A \"", "A "},
      {"CF1", 32, 8, 17, 0, 0, "COMP-2 VALUE 2.5", double_bytes(2.5)},
      {"CZ1", 40, 4, 12, 4, 1, "PIC 9(3)V9 VALUE 12.5", "0125"},
      {"CB1", 44, 2, 1, 4, 0, "PIC S9(4) COMP VALUE -12", std::string("\xFF\xF4", 2)},
      // Binaries holding more than their pictures' digits (put there as
      // bytes): 12345 in both byte orders.
      {"CBIG", 46, 2, 2, 4, 0, "PIC S9(4) COMP-5", std::string("\x39\x30", 2)},
      {"CBE", 112, 2, 1, 4, 0, "PIC S9(4) COMP", std::string("\x30\x39", 2)},
  };
  return items;
}

inline std::vector<item> shown_items() {
  using namespace shown;
  std::vector<item> items;
  item g = typed(1, "GRP", in_data(48, 48), 192);
  g.byte1 = 0x40;  // the group flag
  items.push_back(g);
  item o1 = typed(5, "GO1", in_data(48, 8), 141, 0, kGroup);
  o1.form = 0x20;  // reference kind 1: the class NOCLASS names
  o1.class_record = drefs::kNoClass;
  items.push_back(o1);
  items.push_back(typed(5, "GO0", in_data(56, 8), 141, 0, kGroup));  // kind 0: a universal reference
  item unnamed = typed(5, "FILL", in_data(64, 8), 130, 0, kGroup);
  unnamed.byte2 = 0x04;  // no name
  items.push_back(unnamed);
  item fixed = typed(5, "GN", in_data(72, 10), 192, 0, kGroup);
  fixed.byte2 = 0x02;  // not expandable
  items.push_back(fixed);
  items.push_back(typed(10, "GNX", in_data(72, 10), 132, 0, kFixedGroup));
  items.push_back(typed(5, "GE", in_data(82, 6), 192, 0, kGroup));
  items.push_back(typed(10, "GEB", in_data(82, 2), 2, 4, kOpenGroup));
  items.push_back(typed(10, "GEO", in_data(84, 4), 130, 0, kOpenGroup));
  items.push_back(table_of(typed(5, "GT", in_data(88, 2), 130, 0, kGroup), 0x80, -1, 3, 3));
  item o2 = typed(5, "GO2", in_data(56, 8), 141, 0, kGroup);
  o2.form = 0x40;  // kind 2: the innermost class definition
  items.push_back(o2);
  items.push_back(typed(1, "BITS13", in_data(84, 13), 136));
  items.push_back(typed(1, "BIN3N", in_data(108, 3), 2, 7));  // BIN3's bytes as a native binary
  for (const compared_item& c : compared_items()) {
    item i = typed(1, c.name, in_data(c.offset, c.length), c.type, c.digits);
    i.scale = c.scale;
    if (c.picture.find("S9") != std::string::npos) i.sign = 0x10;  // signed
    items.push_back(i);
  }
  return items;
}

// What DBQ_LIST gave.
struct listed {
  int result = -9;
  std::vector<message> messages;
  std::string program, owner;
  uint16_t kind = 0;
  uint32_t generation = 0xFFFFFFFF;
  std::vector<uint32_t> dat;                // words
  bool has_names = false, has_classes = false, has_dat = false, has_data = false;
  uint16_t names_flags = 0;
  std::vector<std::string> names;           // "(null)" for a null entry; entry 0 up to its last part
  std::vector<std::string> classes;
  std::string data;                         // as many bytes as DAT word 1 says
};

class DisplayTest : public LiveFrontEnd<DataRefsTest> {
 protected:
  void SetUp() override {
    extra_items_ = shown_items();
    for (const item& more : more_items()) extra_items_.push_back(more);
    DataRefsTest::SetUp();
    if (HasFatalFailure()) return;
    for (uint16_t c = 1; c <= 28; ++c)
      if (c != 25) every_.codes[every_.count++] = c;
    ses_run().ccd = &every_;
    one_thread_table(started_.process_id);
  }
  void TearDown() override {
    restore_threads();
    ses_run().ccd = nullptr;
  }

  // LIST of the operand in INNER with the data attribute format.
  listed list(const std::string& operand, uint16_t format, std::vector<std::string> keywords = {"IN(INNER)"}) {
    test_block block("LIST", operand, keywords);
    listed out;
    ERR* err = nullptr;
    program_name_record* program = nullptr;
    caller_name_list* dnm = nullptr;
    caller_name_list* onm = nullptr;
    uint32_t* dat = nullptr;
    void* data = nullptr;
    out.result = DBQ_LIST(session_, block.block(), &err, format, &program, &out.generation, &dnm, &onm, &dat, &data);
    out.messages = messages_of(err);
    if (program != nullptr) {
      out.program = program->first != nullptr ? program->first : "";
      out.owner = program->second != nullptr ? program->second : "";
      out.kind = program->kind;
    }
    out.has_dat = dat != nullptr;
    out.has_names = dnm != nullptr;
    out.has_classes = onm != nullptr;
    out.has_data = data != nullptr;
    if (dat != nullptr) out.dat.assign(dat, dat + dat[0] / 4);
    if (dnm != nullptr) {
      out.names_flags = dnm->flags;
      for (uint16_t n = 0; n < dnm->count; ++n) out.names.push_back(name_text(dnm->entries[n], n == 0));
    }
    if (onm != nullptr)
      for (uint16_t n = 0; n < onm->count; ++n) out.classes.push_back(name_text(onm->entries[n], false));
    if (data != nullptr && dat != nullptr) out.data.assign(static_cast<const char*>(data), dat[1]);
    return out;
  }

  // IF of the condition in INNER: the entry's result and the truth value
  // (untouched: 7).
  struct tested {
    int result = -9;
    uint16_t truth = 7;
    std::vector<message> messages;
  };
  tested test_if(const std::string& condition, std::vector<std::string> keywords = {"IN(INNER)"}) {
    test_block block("IF", condition, keywords);
    tested out;
    ERR* err = nullptr;
    out.result = DBQ_IF(session_, block.block(), &err, &out.truth);
    out.messages = messages_of(err);
    return out;
  }

  // DCHK of the condition in INNER: the entry's result and messages, the
  // check's id and its first state.
  struct check_answer {
    int result = -9;
    std::vector<message> messages;
    uint16_t id = 0, state = 0;
  };
  check_answer check(const std::string& condition) {
    test_block block("DCHK", condition, {"IN(INNER)"});
    check_answer out;
    ERR* err = nullptr;
    uint32_t thread = 0;
    DCS* dcs = nullptr;
    out.result = DBQ_DCHK(session_, block.block(), &err, &out.id, &thread, &out.state, &dcs);
    out.messages = messages_of(err);
    return out;
  }

  // DTRACE of the operand in INNER: the entry's result and messages, the
  // trace's id and the item's DAT and data as the entry gives them.
  struct trace_answer {
    int result = -9;
    std::vector<message> messages;
    uint16_t id = 0;
    const uint32_t* dat = nullptr;
    const void* data = nullptr;
  };
  trace_answer trace(const std::string& operand) {
    test_block block("DTRACE", operand, {"IN(INNER)"});
    trace_answer out;
    ERR* err = nullptr;
    uint16_t state = 0;
    uint32_t thread = 0, generation = 0;
    program_name_record* program = nullptr;
    caller_name_list* dnm = nullptr;
    caller_name_list* onm = nullptr;
    uint32_t* dat = nullptr;
    void* data = nullptr;
    DTS* dts = nullptr;
    out.result = DBQ_DTR(session_, block.block(), &err, 0, &out.id, &thread, &program, &generation, &dnm, &onm, &dat,
                         &data, &state, &dts);
    out.messages = messages_of(err);
    out.dat = dat;
    out.data = data;
    return out;
  }

  // The debuggee's bytes at the data area offset, through the system.
  std::string memory(uint32_t offset, uint32_t length) const {
    const std::string path = "/proc/" + std::to_string(started_.process_id) + "/mem";
    std::string bytes(length, '\0');
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t got = fd < 0 ? -1 : pread(fd, bytes.data(), length, static_cast<off_t>(data_address(offset)));
    if (fd >= 0) close(fd);
    EXPECT_EQ(got, static_cast<ssize_t>(length)) << path;
    return bytes;
  }
  uint64_t data_address(uint32_t offset) const { return bias_ + symbol("$DREFS.DATA") + offset; }

  // Writes bytes into the debuggee's data area.
  void poke(uint32_t offset, const std::string& bytes) {
    call([&] {
      ASSERT_EQ(nam_write_item(data_address(offset), static_cast<uint32_t>(bytes.size()), inner_, bytes.data()), 0);
    });
  }

  // A name list entry: the first one's parts (NULs as "|") up to its last
  // part, the others as texts.
  static std::string name_text(const char* entry, bool parts) {
    if (entry == nullptr) return "(null)";
    if (!parts) return entry;
    std::string text;
    int separators = 0;
    for (const char* at = entry; separators < 6; ++at) {
      if (*at == '\0') {
        ++separators;
        text += '|';
      } else {
        text += *at;
      }
    }
    return text;
  }

  // Items a test adds after the shown ones and the compared ones (from
  // shown::kAfterShown + compared_items().size() on).
  virtual std::vector<item> more_items() const { return {}; }

  CCD every_{};
};

}  // namespace debugengine::testing
