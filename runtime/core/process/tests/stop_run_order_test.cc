/*
 * Checks which end routines QTR1TJOB calls for a run unit, and in what order. Recorders replace
 * the routines in the vector and append a "slot:request" string to one shared list. The test marks
 * an RCB as having used every service it covers, ends it and compares the list, then repeats this
 * with an untouched RCB.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/tests/core_test_fixture.h"

namespace {

// Every end call STOP RUN makes, in the order it makes them.
std::vector<std::string> calls;

// A plain function pointer cannot carry its slot number, so each slot gets its own instance;
// record_slot<92> called with request 4 adds "92:4".
template <int Slot>
intptr_t record_slot(intptr_t, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  calls.push_back(std::to_string(Slot) + ":" + std::to_string(request));
  return 0;
}

int32_t record_work_areas(const void*, int32_t type, void*, uint32_t) {
  calls.push_back("24:" + std::to_string(type));
  return 0;
}

int32_t record_options(PCB*, int32_t function, const void*, void*, int32_t, int32_t, int32_t, int32_t) {
  calls.push_back("23:" + std::to_string(function));
  return 0;
}

void record_sort_statements_end(RCB* rcb) {
  calls.push_back("sort");
  // The head is a local of the test, so the run unit lets go of it here.
  rcb->sort_statements = nullptr;
}

using StopRunOrderTest = CoreTest;

TEST_F(StopRunOrderTest, EndsWhatTheRunUnitUsedInItsFixedOrder) {
  PCB_VECTOR& v = pcb_->vector;
  v.QTR9BFIN = &record_slot<92>;
  v.QTR1GGWA = &record_work_areas;
  v.QTR9TOLE = &record_slot<56>;
  v.QTR1SSIN = &record_slot<7>;
  v.QTR1SSOT = &record_slot<8>;
  v.screen_library = &record_slot<27>;
  v.QTR5FCLS = &record_slot<20>;
  v.QTR5VIOS = &record_slot<17>;
  v.QTR1CNSL = &record_slot<9>;
  v.QTR1AENR = &record_slot<71>;
  v.QTR9SQLI = &record_slot<37>;
  v.QTR1DOBJ = &record_slot<62>;
  v.QTR1MCLG = &record_slot<98>;
  v.QTR1DYNU = &record_slot<99>;
  v.QTR1AENV = &record_options;

  RCB* rcb = v.QTR1GRCB(GRCB_GET);
  int marker = 0;
  // One int's address serves for all these blocks, because the recorders never look into them.
  rcb->network_database_bridge = &marker;
  rcb->global_work_areas = &marker;
  rcb->ole_flags = 0x80;
  rcb->services_used = RCB_USED_SYSIN | RCB_USED_SYSOUT | RCB_USED_FILES | RCB_USED_ACCESS_METHOD |
                       RCB_USED_CONSOLE_WINDOW;
  rcb->screen_library_in_use = 1;
  rcb->argument_service = &marker;
  rcb->embedded_sql[0] = &marker;
  rcb->object_table = &marker;
  rcb->external_log = &marker;
  rcb->unloadable_programs = &marker;
  RUN_UNIT_END_HEAD sort_statements{&record_sort_statements_end};
  rcb->sort_statements = &sort_statements;
  // Drops anything recorded while the RCB was being made, so that only the end's own calls are
  // compared.
  calls.clear();
  uint32_t pair[2] = {0, 0};
  EXPECT_EQ(QTR1TJOB(rcb, 16, pair), 0);
  std::vector<std::string> expected = {"92:4", "24:4", "56:0", "7:12", "8:4",   "27:0", "20:4",
                                       "17:252", "9:4", "71:28", "37:4", "62:4", "98:6", "99:4", "23:94", "sort"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(v.QTR1GRCB(GRCB_QUERY), nullptr) << "the run unit is gone";

  // A run unit that used nothing ends with the option store release alone.
  rcb = v.QTR1GRCB(GRCB_GET);
  // The recorders are still installed, so their silence shows that the end skips services this RCB
  // did not use.
  calls.clear();
  QTR1TJOB(rcb, 16, pair);
  EXPECT_EQ(calls, std::vector<std::string>{"23:94"});
}

}  // namespace
