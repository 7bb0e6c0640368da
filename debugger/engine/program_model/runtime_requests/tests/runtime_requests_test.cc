// Questions about objects asked of the runtime inside a real debuggee, and
// runs of RTALDBGI there on a copy of a caller's block: the test program
// stops once before its run unit exists and once with objects of a class
// B whose class list adds a class A.
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/tests/object_debuggee_record.h"
#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {
namespace {

class RuntimeRequestsTest : public TargetTest {
 protected:
  // Runs to the program's `nth` stop on QTR7LKTC, with runtime requests
  // allowed as a run leaves them.
  void stop_at_notice(int nth) {
    ASSERT_EQ(start(ENGINE_OBJECT_DEBUGGEE, ""), 0);
    for (int i = 0; i < nth; ++i) {
      ASSERT_EQ(run_to(kTargetRuntimeNotice, &stop_).back(), kTargetRuntimeNotice);
    }
    ses_run().flags |= 1;
  }
  // The record of the second stop (its address is the notice's first
  // argument, in rdi).
  debuggee_objects objects() {
    register_request rdi{nullptr, kRegRdi, 0};
    call([&] { eng_get_registers(stop_.thread, &rdi); });
    record_address_ = rdi.value;
    return read<debuggee_objects>(rdi.value);
  }
  // The blocks mapped in the debuggee for the engine.
  std::vector<uint64_t> mapped_blocks() const {
    std::vector<uint64_t> blocks;
    for (const debuggee_block* b = ses_debuggee().dbginf->state->blocks; b != nullptr; b = b->next)
      blocks.push_back(b->address);
    return blocks;
  }
  static name_record* name(const char* text) {
    return svc_make_name(static_cast<uint16_t>(std::strlen(text)), 0, text, 0);
  }
  // The runtime's request block as the runtime left it.
  DEBUG_REQUEST block() { return read<DEBUG_REQUEST>(ses_debuggee().request_block); }

  target_event stop_{};
  uint64_t record_address_ = 0;

 private:
  LeakCheckOff leak_check_off_;
};

TEST_F(RuntimeRequestsTest, EveryRequestAnswers10WhileRequestsAreImpossible) {
  stop_at_notice(1);
  const OBJECT_REFERENCE none{};
  auto every_request = [&] {
    std::vector<int> answers;
    call([&] {
      name_record* nm = nullptr;
      uint16_t word = 0;
      uint64_t address = 0;
      OBJECT_REFERENCE out{};
      answers = {rtq_object_class_name(none, 0, &nm, &word),
                 rtq_object_data(none, name("A"), &address),
                 rtq_factory_data(none, name("A"), &word),
                 rtq_object_step(0, 0, &out, &word),
                 rtq_set_object(0, 0, 2, nullptr),
                 rtq_compare_objects(none, none, &word),
                 rtq_check_class(none, nullptr, 0, 0, 0, 0, name("A"), &word)};
      uint32_t pcob[6] = {sizeof(uint32_t) * 6};  // a head alone
      answers.push_back(rtq_run_procedure(&pcob, sizeof pcob, stop_.thread));
    });
    return answers;
  };
  const std::vector<int> all_10(8, 10);

  ses_run().flags = 0;
  EXPECT_EQ(every_request(), all_10) << "requests not possible";
  EXPECT_EQ(ses_debuggee().request_block, 0u);
  EXPECT_EQ(ses_debuggee().pcob_block, 0u);
  EXPECT_TRUE(mapped_blocks().empty()) << "nothing allocated in the debuggee";

  ses_run().flags = 1;
  EVT loading{};
  loading.type = 9;
  ses_run().evt = &loading;
  EXPECT_EQ(every_request(), all_10) << "during a module-load stop";
  EXPECT_TRUE(mapped_blocks().empty());
  ses_run().evt = nullptr;

  // No run unit yet: the runtime answers 99, the request block is made and
  // kept. The procedure run needs no run unit.
  std::vector<int> answers = every_request();
  answers.pop_back();
  EXPECT_EQ(answers, std::vector<int>(7, 10)) << "status 99";
  EXPECT_EQ(block().status, 99);
  EXPECT_EQ(mapped_blocks().size(), 2u) << "the request block and the PCOB block";
}

TEST_F(RuntimeRequestsTest, ClassNamesMembersAndFactoryItems) {
  stop_at_notice(2);
  const debuggee_objects objects = this->objects();
  const OBJECT_REFERENCE stray{reinterpret_cast<OBJECT_HEADER*>(record_address_), 0};
  struct Row {
    const char* what;
    OBJECT_REFERENCE reference;
    int answer;
    std::string name;
  };
  for (const Row& row : {Row{"instance", objects.instance, 0, "B"}, Row{"factory", objects.factory, 0, "B"},
                         Row{"NULL", {}, 2, ""}, Row{"no object", stray, 1, ""}}) {
    int answer = -1;
    std::string got;
    uint16_t kind = 0;
    EXPECT_EQ(call([&] {
                name_record* nm = nullptr;
                answer = rtq_object_class_name(row.reference, 3, &nm, &kind);
                if (answer == 0) got.assign(name_bytes(nm), nm->length), nam_free(nm);
              }),
              0);
    EXPECT_EQ(answer, row.answer) << row.what;
    EXPECT_EQ(got, row.name) << row.what;
    if (answer == 0) {
      EXPECT_EQ(kind, 1) << "ANSI names";
    }
  }
  const uint64_t request_block = ses_debuggee().request_block;
  ASSERT_NE(request_block, 0u);

  uint64_t a_part = 0;
  int answer = -1;
  call([&] { answer = rtq_object_data(objects.instance, name("A"), &a_part); });
  EXPECT_EQ(answer, 0);
  EXPECT_NE(a_part, 0u);
  EXPECT_EQ(block().name_length, 1) << "the name's length beside the block";
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block().name), request_block + sizeof(DEBUG_REQUEST))
      << "the text right behind the fixed part";
  call([&] { answer = rtq_object_data(objects.instance, name("C"), &a_part); });
  EXPECT_EQ(answer, 3) << "no such item";

  for (const auto& [item, found] : {std::pair{"A", 1}, std::pair{"B", 1}, std::pair{"C", 0}}) {
    uint16_t got = 9;
    const char* asked = item;
    call([&] { answer = rtq_factory_data(objects.instance, name(asked), &got); });
    EXPECT_EQ(answer, 0) << item;
    EXPECT_EQ(got, found) << item;
  }
  call([&] {
    uint16_t got = 9;
    answer = rtq_factory_data(stray, name("A"), &got);
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(ses_debuggee().request_block, request_block) << "one block for the session";
  EXPECT_EQ(mapped_blocks().size(), 1u);
}

TEST_F(RuntimeRequestsTest, StepsComparisonsConformanceAndStores) {
  stop_at_notice(2);
  const debuggee_objects objects = this->objects();
  const OBJECT_REFERENCE stray{reinterpret_cast<OBJECT_HEADER*>(record_address_), 0};
  const auto address = [](const OBJECT_REFERENCE& r) { return reinterpret_cast<uintptr_t>(r.header); };
  int answer = -1;

  OBJECT_REFERENCE stepped{};
  uint16_t detail = 9;
  call([&] { answer = rtq_object_step(address(objects.instance), 0, &stepped, &detail); });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(stepped.header, objects.instance.header) << "an instance stands for itself";
  EXPECT_EQ(detail, 0);
  call([&] { answer = rtq_object_step(address(objects.factory), 1, &stepped, &detail); });
  EXPECT_EQ(answer, 2) << "mode 1 leaves a factory";
  EXPECT_EQ(detail, 0);
  call([&] { answer = rtq_object_step(address(stray), 0, &stepped, &detail); });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(detail, 1) << "the runtime's detail";

  struct Compare {
    OBJECT_REFERENCE first, second;
    int answer;
    uint16_t equal;
  };
  for (const Compare& c : {Compare{objects.instance, objects.instance, 0, 1},
                           Compare{objects.instance, objects.factory, 0, 0}, Compare{{}, {}, 0, 1},
                           Compare{stray, objects.instance, 1, 9}, Compare{objects.instance, stray, 2, 9},
                           Compare{stray, stray, 3, 9}}) {
    uint16_t equal = 9;
    call([&] { answer = rtq_compare_objects(c.first, c.second, &equal); });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(equal, c.equal);
  }

  struct Check {
    const char* class_name;
    uint16_t exactly, skip;
    int answer;
    uint16_t conforms;
  };
  for (const Check& c : {Check{"A", 0, 0, 0, 1}, Check{"B", 1, 0, 0, 1}, Check{"A", 1, 0, 0, 0},
                         Check{"C", 0, 0, 0, 0}, Check{"A", 0, 1, 3, 9}}) {
    uint16_t conforms = 9;
    call([&] { answer = rtq_check_class(objects.instance, nullptr, 0, c.exactly, c.skip, 0, name(c.class_name),
                                        &conforms); });
    EXPECT_EQ(answer, c.answer) << c.class_name;
    EXPECT_EQ(conforms, c.conforms) << c.class_name;
  }
  call([&] {
    uint16_t conforms = 9;
    answer = rtq_check_class(stray, nullptr, 0, 0, 0, 0, name("A"), &conforms);
  });
  EXPECT_EQ(answer, 1);

  // The program's reference item set to the instance: mode 2 sends no
  // class name; mode 0 sees the object through the class named.
  const uint64_t cell = record_address_ + offsetof(debuggee_objects, cell);
  call([&] { answer = rtq_set_object(cell, address(objects.instance), 2, name("A")); });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(block().name_length, 0);
  EXPECT_EQ(block().name, nullptr);
  EXPECT_EQ(read<debuggee_objects>(record_address_).cell.header, objects.instance.header);
  call([&] { answer = rtq_set_object(cell, address(objects.instance), 0, name("A")); });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(read<debuggee_objects>(record_address_).cell.class_index, 1u) << "A is the second of B's list";
  // The runtime refuses a cell of null: no status the store knows.
  EXPECT_EQ(call([&] { rtq_set_object(0, address(objects.instance), 2, nullptr); }), -1);
  EXPECT_EQ(internal_errors().back(), 11947u);

  target_event end{};
  EXPECT_EQ(run_to(kTargetProcessEnded, &end).back(), kTargetProcessEnded);
  EXPECT_EQ(end.exit_code, 0u);
}

}  // namespace
}  // namespace debugengine::testing
