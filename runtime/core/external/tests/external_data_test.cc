/*
 * Binds EXTERNAL data items for small made-up programs and checks which of them end up with the
 * same storage. Each program builds its entries with declare, and bind passes them as one counted
 * list to the run unit's or the process's entry point, after which the slots hold the results.
 * Programs within a test share the fixture's run unit and process, so the first one bound sets
 * what later ones must match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/external/tests/external_fixture.h"

namespace {

// A compiled program with EXTERNAL items: its control area, the storage its
// pointer slots lie in, and its name pool.
struct ExternalProgram {
  ExternalProgram(PCB* pcb, RCB* rcb, const char* program, uint8_t code_set = CODE_SET_ANSI) : name(program) {
    describe_program(area, pcb, rcb, name, run_unit_slots, process_slots, pool.data());
    area.code_set = code_set;
  }
  // Adds an item of `size` bytes; its slot is the next one of the bases.
  void declare(const std::string& item, uint32_t size) {
    // The offset is taken before the name is added: TOTALS with its length byte fills 0 to 6, so a
    // following TOTAL starts at 7.
    size_t offset = pool.size();
    pool.push_back(static_cast<char>(item.size()));
    pool += item;
    // Growing the pool can move its characters, so the base is set again after each item.
    area.file_descriptor_base = pool.data();
    // The slot arrays hold eight pointers, so a program can declare at most eight items this way.
    entries.push_back({entries.size() * sizeof(void*), offset, size});
  }
  std::vector<unsigned char> list() const {
    std::vector<unsigned char> bytes(sizeof(EXTERNAL_DATA_LIST) + entries.size() * sizeof(EXTERNAL_DATA_ENTRY));
    auto* list = reinterpret_cast<EXTERNAL_DATA_LIST*>(bytes.data());
    list->count = static_cast<int32_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) list->entries[i] = entries[i];
    return bytes;
  }
  void bind(bool process = false) {
    // Keeps the list's storage alive during the call, since `counted` only points into it.
    auto bytes = list();
    auto* counted = reinterpret_cast<EXTERNAL_DATA_LIST*>(bytes.data());
    EXPECT_EQ(process ? QTR1MEXD(&area, counted) : QTR1EXDT(&area, counted), 0);
  }

  std::string name;
  PROGRAM_CONTROL_AREA area{};
  void* run_unit_slots[8] = {};
  void* process_slots[8] = {};
  std::string pool;
  std::vector<EXTERNAL_DATA_ENTRY> entries;
};

using ExternalDataTest = ExternalTest;
using ExternalDataDeathTest = ExternalDataTest;

TEST_F(ExternalDataTest, ProgramsNamingAnItemShareItsStorage) {
  ExternalProgram first(pcb_, rcb_, "FIRST");
  first.declare("TOTALS", 100);
  first.declare("TOTAL", 8);
  first.bind();
  ASSERT_NE(first.run_unit_slots[0], nullptr);
  EXPECT_NE(first.run_unit_slots[0], first.run_unit_slots[1]) << "names compare with their length";
  // Writes the last of the 100 bytes, so reading it through the second program's slot shows that
  // the full length is shared.
  static_cast<char*>(first.run_unit_slots[0])[99] = 'x';

  ExternalProgram second(pcb_, rcb_, "SECOND", CODE_SET_ANSI);
  second.area.format_level = 40;  // addresses instead of offsets
  std::string counted = std::string(1, 6) + "TOTALS";
  // Slot 3 is used instead of 0 to show that the entry's own address decides where the pointer is
  // stored.
  second.entries.push_back({reinterpret_cast<uintptr_t>(&second.run_unit_slots[3]),
                            reinterpret_cast<uintptr_t>(counted.data()), 100});
  second.bind();
  EXPECT_EQ(second.run_unit_slots[3], first.run_unit_slots[0]);
  EXPECT_EQ(static_cast<char*>(second.run_unit_slots[3])[99], 'x');

  // The process's items are another table.
  ExternalProgram shared(pcb_, rcb_, "SHARED");
  shared.declare("TOTALS", 100);
  shared.bind(true);
  ASSERT_NE(shared.process_slots[0], nullptr);
  EXPECT_NE(shared.process_slots[0], first.run_unit_slots[0]);
  ExternalProgram again(pcb_, rcb_, "AGAIN");
  again.declare("TOTALS", 100);
  again.bind(true);
  EXPECT_EQ(again.process_slots[0], shared.process_slots[0]);
  EXPECT_NE(rcb_->external_data, nullptr);
  EXPECT_NE(pcb_->external_data, nullptr);
}

TEST_F(ExternalDataDeathTest, AnotherSizeOrCodeSetEndsTheRunWithMessage19) {
  ExternalProgram first(pcb_, rcb_, "FIRST");
  first.declare("TOTALS", 100);
  first.bind();
  ExternalProgram larger(pcb_, rcb_, "LARGER");
  larger.declare("TOTALS", 120);
  // The death test runs the call in a child process, so the table here still holds only FIRST's
  // item for the next case.
  EXPECT_EXIT(larger.bind(), testing::ExitedWithCode(255), "QTR0019I-U .*ITEM=TOTALS +PGM=LARGER FIRST DECLARED BY PGM=FIRST");
  // A Unicode program reaches the same item by its UTF-16 name.
  ExternalProgram unicode(pcb_, rcb_, "WIDE", CODE_SET_UNICODE);
  // The size equals FIRST's, which leaves the code set as the only cause of the message.
  unicode.declare("TOTALS", 100);
  EXPECT_EXIT(unicode.bind(), testing::ExitedWithCode(255), "QTR0019I-U .*ITEM=TOTALS +PGM=WIDE FIRST DECLARED BY PGM=FIRST");
}

}  // namespace
