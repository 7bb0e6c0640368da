// engine_object_debuggee at its second stop with the debug information of
// its program area OBJD and of two classes: program INNER holds a
// reference to an instance of class B, a null one, references to
// instances of classes named "" and 255 "L"s, and references declared of
// class B and of class C (which the runtime does not know); B's object
// part holds COUNTER (6), a reference AREF to an instance of class A,
// whose object part holds COUNTER (9), and a class name. The classes'
// debug information is loaded beside the program's, one unit per class
// (the class, its OBJECT part with a name index); INNER also has a table
// of two references (the first two) and the few items of other refusals.
// The stop's record gives the program's odd request entry and its
// controls (programs/object_debuggee.cc).
#pragma once

#include <string>
#include <vector>

#include "debugger/engine/tests/data_refs_fixture.h"
#include "debugger/engine/tests/object_debuggee_record.h"
#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {

// An item of a class's object part: its storage in the object's data.
inline item object_data(std::string name, uint32_t offset, uint32_t length, uint16_t type, uint8_t digits = 0) {
  return typed(1, std::move(name), in_data(offset, length, 0x08), type, digits);
}

// INNER's class names of the repository, by index.
inline constexpr int kClassB = 3, kClassC = 4;

// A reference of INNER (record kind 11) to objects of the class named by
// INNER's item `class_name`.
inline item class_reference(std::string name, uint32_t offset, int class_name) {
  item reference = typed(1, std::move(name), in_data(offset, 8), 141);
  reference.kind = 11;
  reference.form = 0x20;  // reference kind 1: the class the type part names
  reference.class_record = class_name;
  return reference;
}

class ObjectDebuggeeTest : public TargetOn<DataItemsTest> {
 protected:
  void SetUp() override {
    module_ = "engine_object_debuggee";
    area_ = "OBJD";
    minor_ = 2;
    statement_offsets_ = {0, 0, 0};
    inner_record_kind_ = 21;
    indexed_ = true;
    item grouped = typed(1, "GROUPED", in_data(16, 8), 192);
    grouped.byte1 = 0x40;
    item self_reference = typed(1, "SELFREF", in_data(0, 8), 141);
    self_reference.kind = 240;
    item linkage_group = grouped;
    linkage_group.name = "LNKGROUP";
    linkage_group.byte0 = 0x20;
    item odd_linkage = typed(1, "LNKODD", in_data(16), 2, 9);
    odd_linkage.byte0 = 0x20;
    odd_linkage.byte2 = 0x01;
    build({field(1, "PROG", -1, std::nullopt, 22)},
          {typed(1, "OBJREF", in_data(0, 8), 141), typed(1, "NULLREF", in_data(8, 8), 141),
           typed(1, "COUNT", in_data(16), 2, 9), field(1, "B", -1, std::nullopt, 16),
           field(1, "C", -1, std::nullopt, 16), class_reference("BREF", 24, kClassB),
           class_reference("CREF", 24, kClassC), typed(1, "UNNAMED", in_data(32, 8), 141),
           typed(1, "LONGNAMED", in_data(40, 8), 141), grouped, self_reference, linkage_group, odd_linkage,
           table_of(typed(1, "REFS", in_data(0, 8), 141), 0x80, -1, 2, 2)});
    add_class("B", class_b_items());
    add_class("A", class_a_items());
    ASSERT_EQ(start(ENGINE_OBJECT_DEBUGGEE, ""), 0);
    target_event stop{};
    for (int i = 0; i < 2; ++i) ASSERT_EQ(run_to(kTargetRuntimeNotice, &stop).back(), kTargetRuntimeNotice);
    ses_run().flags |= 1;
    register_request rdi{nullptr, kRegRdi, 0};
    call([&] { eng_get_registers(stop.thread, &rdi); });
    const debuggee_objects record = read<debuggee_objects>(rdi.value);
    odd_entry_ = record.odd_entry;
    odd_controls_ = record.odd_controls;
  }

  // The program's odd request entry answers the engine's requests, damaged
  // as `controls` ask.
  void odd_answers(const odd_controls& controls) {
    ses_debuggee().request_entry = odd_entry_;
    call([&] {
      tgt_mem_request write{nullptr, nullptr, 0, odd_controls_, sizeof controls, const_cast<odd_controls*>(&controls)};
      ASSERT_EQ(eng_write_target(&write), 0);
    });
  }

  // The items of B's and A's object parts.
  virtual std::vector<item> class_b_items() const {
    return {object_data("COUNTER", 0, 4, 2, 9), object_data("AREF", 8, 8, 141),
            field(1, "KLASS", -1, std::nullopt, 16)};
  }
  virtual std::vector<item> class_a_items() const { return {object_data("COUNTER", 0, 4, 2, 9)}; }

  // A class of a unit of its own: the class (ID 2) and its OBJECT part
  // (ID 3) holding the items.
  qdi::Unit class_unit(const std::string& name, const std::vector<item>& items, uint32_t base) const {
    qdi::Unit u;
    u.minor = minor_;
    u.programs.push_back(compilation_unit(name));
    qdi::Program class_program = nested_program(2, name);
    class_program.record_kind = 23;
    qdi::Program object = nested_program(3, "OBJECT");
    object.record_kind = 25;
    object.depth = 2;
    u.programs.push_back(class_program);
    u.programs.push_back(object);
    u.sections.push_back({1, {qdi::start(1), qdi::statement(301, 10), qdi::start(2), qdi::statement(301, 20),
                              qdi::start(3), qdi::statement(301, 30), qdi::end(3), qdi::end(2), qdi::end(1)}});
    qdi::Section data{kDataDescriptions, {qdi::start(3)}};
    for (qdi::Record& r : records(items, base, true)) data.records.push_back(std::move(r));
    data.records.push_back(qdi::end(3));
    u.sections.push_back(name_index(3, items, base));
    u.sections.push_back(data);
    return u;
  }
  void add_class(const std::string& name, const std::vector<item>& items) {
    // A first load tells where the reader puts the object part's items.
    write("PROG.qdi", qdi::file_bytes({class_unit(name, items, 0)}));
    ASSERT_EQ(load("PROG.OBJ"), 0);
    ASSERT_NE(chain_, nullptr);
    ASSERT_NE(chain_->first_child, nullptr);
    ASSERT_NE(chain_->first_child->first_child, nullptr);
    const uint32_t base = chain_->first_child->first_child->sec3_ref;
    ASSERT_NE(adopt(class_unit(name, items, base), module_.c_str()), nullptr);
  }

  uint64_t odd_entry_ = 0;
  uint64_t odd_controls_ = 0;
  LeakCheckOff leak_check_off_;
};

}  // namespace debugengine::testing
