// Object exceptions as compiled programs raise and handle them: a called
// program raises an exception object into its caller's handler record, the
// caller's handlers take it or pass it on, predefined conditions end the run
// unless handled, and a debugger hears of each exception.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/objects/tests/object_test.h"

namespace {

using namespace object_testing;

// The hook is a plain function without a context argument, so its notices go to one list shared by
// all the tests; SetUp empties it.
std::vector<EXCEPTION_NOTICE>& exception_notices() {
  static std::vector<EXCEPTION_NOTICE> notices;
  return notices;
}
intptr_t record_exception_notice(intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                 intptr_t) {
  // Stores a copy of the notice, so that a test can look at it after the service has returned.
  exception_notices().push_back(*reinterpret_cast<const EXCEPTION_NOTICE*>(record));
  return 0;
}

// No code lies here. A handler's address is this base plus its offset, for A 0x100000 + 0x40 =
// 0x100040, and the tests only compare it.
constexpr uintptr_t kCodeBase = 0x100000;
constexpr uint32_t kHandlerForA = 0x40;
constexpr uint32_t kHandlerForC = 0x80;

// A caller (format level 70) with a handler record whose table holds
// handlers for C and for A; the called program raises into it.
class ExceptionTest : public object_testing::ObjectRunUnitTest {
 protected:
  void SetUp() override {
    ObjectRunUnitTest::SetUp();
    exception_notices().clear();
    // A has to be registered before B, whose image copies the ancestor's name. B's class list is
    // then B at 0 and A at 1.
    a_ = std::make_unique<ClassImage>(1, ClassShape{"A", 0, 4});
    b_ = std::make_unique<ClassImage>(0, ClassShape{"B", 0, 4, 70, {ListEntry{1}}});
    b_factory_ = make_factory(pcb_, *b_);
    exception_ = make_instance(b_factory_);
    // The reference now views the object as its ancestor A; a raise hands this index on to the
    // handler record.
    exception_.class_index = 1;

    pool_ = {0, 1, 'A', 1, 'C'};
    caller_ = area_;
    caller_.file_descriptor_base = pool_.data();
    caller_.load_base = kCodeBase;
    // Offset 3 in the pool is C and offset 1 is A. The middle entry names A as well, but with
    // another flag byte; since the tests expect offset 0x40 and not 0x60, the search must pass
    // over it.
    handlers_ = handler_table({{HANDLER_FOR_INSTANCES, 3, kHandlerForC}, {0x20, 1, 0x60},
                               {HANDLER_FOR_INSTANCES, 1, kHandlerForA}});
    caller_record_.handler_table = handlers_.data();
    caller_resume_.exception_handlers = &caller_record_;
    caller_frame_.resume_table = &caller_resume_;
    caller_.frame_block = &caller_frame_;

    own_resume_.exception_handlers = &own_record_;
    own_frame_.resume_table = &own_resume_;
    // A raise reaches the caller's record through these links: the own frame leads to the caller's
    // area and frame, the frame to its resume table, and that to the record.
    own_frame_.previous_control_area = &caller_;
    own_frame_.previous_frame_block = &caller_frame_;
    area_.frame_block = &own_frame_;
  }
  struct Handler {
    uint8_t flags;
    uint32_t name_offset;
    uint32_t code_offset;
  };
  // The table starts with a count of four bytes. In each entry the flag is at offset 0, the name's
  // offset at 4 and the code's offset at 8. A record keeps only a pointer to the table, so the
  // vector must outlive its use.
  static std::vector<uint8_t> handler_table(const std::vector<Handler>& handlers) {
    std::vector<uint8_t> table(4 + HANDLER_TABLE_ENTRY_BYTES * handlers.size());
    auto count = static_cast<uint32_t>(handlers.size());
    std::memcpy(table.data(), &count, 4);
    for (size_t i = 0; i < handlers.size(); ++i) {
      uint8_t* entry = &table[4 + HANDLER_TABLE_ENTRY_BYTES * i];
      entry[0] = handlers[i].flags;
      std::memcpy(entry + 4, &handlers[i].name_offset, 4);
      std::memcpy(entry + 8, &handlers[i].code_offset, 4);
    }
    return table;
  }
  intptr_t service(intptr_t first, int32_t code, const void* argument) {
    return QTR1EXCP(first, code, reinterpret_cast<intptr_t>(argument), 0, 0, 0, 0, 0);
  }
  intptr_t raise(const OBJECT_REFERENCE& exception, uint8_t flags = 0) {
    RAISE_REQUEST request{{}, flags, 0, &exception};
    return service(reinterpret_cast<intptr_t>(&area_), 8, &request);
  }
  intptr_t handle(PROGRAM_CONTROL_AREA& area, int32_t code, EXCEPTION_HANDLER_RECORD& record) {
    // The service takes the address of a word that holds the record's address, not the record's
    // address itself.
    EXCEPTION_HANDLER_RECORD* word = &record;
    return service(reinterpret_cast<intptr_t>(&area), code, &word);
  }

  std::unique_ptr<ClassImage> a_, b_;
  OBJECT_REFERENCE b_factory_{}, exception_{};
  std::vector<uint8_t> pool_, handlers_;
  PROGRAM_CONTROL_AREA caller_{};
  EXCEPTION_HANDLER_RECORD caller_record_{}, own_record_{};
  RESUME_TABLE caller_resume_{}, own_resume_{};
  FRAME_BLOCK caller_frame_{}, own_frame_{};
};
using ExceptionDeathTest = ExceptionTest;

TEST_F(ExceptionTest, RaiseInTheFirstProgramDoesNothing) {
  // Without a previous control area there is no caller to raise into. The count stays at 1, the
  // reference that make_instance returned.
  own_frame_.previous_control_area = nullptr;
  EXPECT_EQ(raise(exception_), 0);
  EXPECT_EQ(caller_record_.state, 0);
  EXPECT_EQ(exception_.header->count, 1);
}

TEST_F(ExceptionTest, AHandlerForAnAncestorTakesTheRaisedObject) {
  ASSERT_EQ(raise(exception_), 0);
  EXPECT_EQ(caller_record_.state, EXCEPTION_OBJECT_PENDING);
  EXPECT_EQ(caller_record_.exception, exception_.header);
  EXPECT_EQ(caller_record_.class_index, 1u);
  EXPECT_EQ(exception_.header->count, 2) << "the record counts the object once";
  EXPECT_EQ(own_record_.state, 0);

  // The search goes by table order: C is not in B's class list, while A is its entry 1, so the
  // last handler is taken.
  EXPECT_EQ(handle(caller_, 16, caller_record_), 0);
  EXPECT_EQ(caller_record_.handler, reinterpret_cast<void*>(kCodeBase + kHandlerForA))
      << "the handler for C does not take it, the one for A does";
}

TEST_F(ExceptionTest, RaiseIntoTheProgramsOwnRecord) {
  ASSERT_EQ(raise(exception_, RAISE_OWN_RECORD), 0);
  EXPECT_EQ(own_record_.state, EXCEPTION_OBJECT_PENDING);
  EXPECT_EQ(caller_record_.state, 0);
}

TEST_F(ExceptionTest, AtTheEndWithoutHandlerTheObjectPassesOnOrIsReleased) {
  // Assigning a new table frees the old one, so the record must be pointed at the new data before
  // the next raise.
  handlers_ = handler_table({{HANDLER_FOR_INSTANCES, 3, kHandlerForC}});
  caller_record_.handler_table = handlers_.data();
  ASSERT_EQ(raise(exception_), 0);
  EXPECT_EQ(handle(caller_, 20, caller_record_), 0);
  EXPECT_EQ(caller_record_.state, 0);
  EXPECT_EQ(caller_record_.passed_on, EXCEPTION_PASSED_ON);
  EXPECT_EQ(caller_record_.exception, exception_.header) << "kept for the caller";
  EXPECT_EQ(exception_.header->count, 2);

  // The first record still holds its reference, so the counts run on from 2: the raise into this
  // second record makes 3, and the release at level 48 brings it back to 2.
  EXCEPTION_HANDLER_RECORD older{};
  older.handler_table = handlers_.data();
  caller_resume_.exception_handlers = &older;
  caller_.format_level = 48;
  ASSERT_EQ(raise(exception_), 0);
  EXPECT_EQ(exception_.header->count, 3);
  EXPECT_EQ(handle(caller_, 20, older), 0);
  EXPECT_EQ(older.exception, nullptr);
  EXPECT_EQ(older.passed_on, 0);
  EXPECT_EQ(exception_.header->count, 2) << "an older program releases it";
}

TEST_F(ExceptionTest, AClassListEntryCanStopTheSearchOfAHandler) {
  // Entry 1 of the instance block is A, the only ancestor a handler could match. Code 20 is used
  // below because it passes an untaken object on, where code 16 ends the run.
  b_->entry(b_->iai(), 1)->flags |= CLASS_ENTRY_STOPS_HANDLER_SEARCH;
  ASSERT_EQ(raise(exception_), 0);
  EXPECT_EQ(handle(caller_, 20, caller_record_), 0);
  EXPECT_EQ(caller_record_.handler, nullptr);
  EXPECT_EQ(caller_record_.passed_on, EXCEPTION_PASSED_ON);
}

TEST_F(ExceptionTest, HandledPredefinedExceptionsAreCleared) {
  caller_record_.state = EXCEPTION_HANDLED;
  caller_record_.predefined = 6;
  EXPECT_EQ(handle(caller_, 16, caller_record_), 0);
  EXPECT_EQ(caller_record_.state, 0);
  EXPECT_EQ(caller_record_.predefined, 0);
}

TEST_F(ExceptionTest, ALibraryRaisesIntoTheCurrentProgramWithoutCounting) {
  // Code 24 gets only the RCB, so the program whose names and load base apply is found through
  // this field.
  rcb_->program_control_area = &caller_;
  EXCEPTION_HANDLER_RECORD record{};
  record.handler_table = handlers_.data();
  LIBRARY_RAISE_REQUEST request{&record, &exception_};
  // The result 1 means that a handler was found, and its address is already in the record without
  // a further call. With 0 the record is left empty.
  EXPECT_EQ(service(reinterpret_cast<intptr_t>(rcb_), 24, &request), 1);
  EXPECT_EQ(record.handler, reinterpret_cast<void*>(kCodeBase + kHandlerForA));
  EXPECT_EQ(exception_.header->count, 1);

  std::vector<uint8_t> none = handler_table({{HANDLER_FOR_INSTANCES, 3, kHandlerForC}});
  EXCEPTION_HANDLER_RECORD untaken{};
  untaken.handler_table = none.data();
  request.record = &untaken;
  EXPECT_EQ(service(reinterpret_cast<intptr_t>(rcb_), 24, &request), 0);
  EXPECT_EQ(untaken.state, 0);
  EXPECT_EQ(untaken.exception, nullptr);
}

TEST_F(ExceptionTest, RuntimeFailuresAreNotTurnedIntoExceptions) {
  EXCEPTION_OFFER offer{5, &area_};
  EXPECT_EQ(service(reinterpret_cast<intptr_t>(rcb_), 0, &offer), 0);
  EXPECT_EQ(service(reinterpret_cast<intptr_t>(&area_), 12, nullptr), 0);
}

TEST_F(ExceptionTest, TheDebuggerHearsOfEveryException) {
  pcb_->vector.QTR7LKTC = &record_exception_notice;
  // The hook is set but the flag is not, so this raise leaves no notice. The two notices counted
  // below come from the second raise and from the handled predefined exception.
  ASSERT_EQ(raise(exception_), 0);
  EXPECT_TRUE(exception_notices().empty()) << "only while a debugger is attached";
  qtrdbgfg = 1;
  ASSERT_EQ(raise(exception_), 0);
  caller_record_.state = EXCEPTION_HANDLED;
  caller_record_.predefined = 2;
  EXPECT_EQ(handle(caller_, 20, caller_record_), 0);
  ASSERT_EQ(exception_notices().size(), 2u);
  EXPECT_EQ(exception_notices()[0].code, 208);
  EXPECT_EQ(exception_notices()[0].kind, 1);
  EXPECT_EQ(exception_notices()[0].name, nullptr);
  EXPECT_EQ(exception_notices()[1].kind, 0);
  EXPECT_EQ(exception_notices()[1].index, 2);
  EXPECT_STREQ(exception_notices()[1].name, "EC-OO-CONFORMANCE");
}

TEST_F(ExceptionDeathTest, UnhandledExceptionsEndTheRun) {
  // The raise itself succeeds; the run ends only when the caller looks for a handler, as the
  // entries of its table are for instances.
  ASSERT_EQ(raise(b_factory_), 0);
  EXPECT_EXIT(handle(caller_, 16, caller_record_), testing::ExitedWithCode(255), "QTR0104I-U .*EXCEPTION=OBJECT")
      << "a factory object is taken by no handler";
  EXCEPTION_HANDLER_RECORD predefined{};
  predefined.predefined = 6;
  EXPECT_EXIT(handle(caller_, 20, predefined), testing::ExitedWithCode(255), "QTR0104I-U .*EXCEPTION=EC-OO-NULL");
  // Here the raise itself ends the run, before any handler is sought. Level 48 is the lowest at
  // which these tests raise an object successfully.
  caller_.format_level = 47;
  EXPECT_EXIT(raise(exception_), testing::ExitedWithCode(255), "QTR0104I-U .*EXCEPTION=OBJECT")
      << "an older caller cannot take an exception object";
  EXPECT_EXIT(service(reinterpret_cast<intptr_t>(&area_), 28, nullptr), testing::ExitedWithCode(255),
              "QTR0099I-U .*CODE=9999");
  LIBRARY_RAISE_REQUEST request{&predefined, nullptr};
  EXPECT_EXIT(service(reinterpret_cast<intptr_t>(rcb_), 24, &request), testing::ExitedWithCode(255),
              "QTR0099I-U .*CODE=9999");
}

}  // namespace
