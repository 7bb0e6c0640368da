// OPEN, CLOSE and UNLOCK at the handler, its statuses as error codes,
// feedback and FILE STATUS, the queries of an open file, the file areas and
// the end of the access method.

#include <thread>

#include "platform/os/libraries/dynamic_library.h"

#include "files/drivers/handler/tests/handler_test_fixture.h"

namespace handler_testing {
namespace {

using namespace handlerdrivers;

TEST_F(HandlerTest, OpenDescribesTheFileToTheHandler) {
  // The comma inside the quotes belongs to the name, so the first element ends at the one before
  // EXFH. Without its blanks and quotes it is MY,DATA, seven characters.
  HandlerFile file("  \"MY,DATA\"  ,EXFH");
  file.description.access_mode = 3;
  file.block.open_mode = 2;
  file.block.phrase_flags = 0x04;
  ASSERT_EQ(open(file), 0);
  EXPECT_EQ(file.acb.state, kStateOpen);
  EXPECT_EQ(file.acb.served_type, HANDLER_CLASS_RECORD);
  EXPECT_EQ(std::string(file.acb.reported_kind, 4), "ZOVU");
  EXPECT_STREQ(file.acb.resolved_name, "MY,DATA");
  EXPECT_EQ(file.acb.prepared_length, 7);
  EXPECT_EQ(file.call()->open_state, HANDLER_OPEN);
  // I-O of a file that is not OPTIONAL, exclusive: the record's lock byte is 1.
  EXPECT_EQ(calls(), std::vector<std::string>{"FA02 name=MY,DATA org=1 acc=08 lock=01 flags=20 open=80 max=80 "
                                              "min=10 area=1 keys=0 rrn=0 len=0 count=0"});
  // The handler works on the program's own record area; the pointers are equal, so there is no
  // second copy to keep in step.
  EXPECT_EQ(file.record()->record_area, file.record_area);
  EXPECT_EQ(close(file), 0);
  EXPECT_EQ(file.call()->open_state, HANDLER_CLOSED);
  // CLOSE gives up the record but not the call block, which can still be asked for its open state.
  EXPECT_EQ(file.call()->record, nullptr);
  EXPECT_EQ(operations(), (std::vector<std::string>{"FA02", "FA80"}));
}

// The mode picks the base operation: 1, 3, 2 and 4 give FA00, FA01, FA02 and FA03. Option 0x40
// adds 4 and 0x80 adds 8, so mode 3 with 0x40 is FA05. With both bits set 0x40 wins, and 0xC0
// gives FA04.
TEST_F(HandlerTest, OpenOperationByModeAndOptions) {
  struct Case {
    uint8_t mode, options;
    const char* operation;
  } cases[] = {{1, 0, "FA00"},    {1, 0x40, "FA04"}, {1, 0x80, "FA08"}, {1, 0xC0, "FA04"},
               {3, 0, "FA01"},    {3, 0x40, "FA05"}, {2, 0, "FA02"},    {4, 0, "FA03"}};
  for (const Case& c : cases) {
    HandlerFile file("DATA.DAT,EXFH");
    file.block.open_mode = c.mode;
    file.block.phrase_flags = c.options;
    ASSERT_EQ(open(file), 0);
    // Read before CLOSE, which would add its own operation at the end of the list.
    EXPECT_EQ(operations().back(), c.operation);
    ASSERT_EQ(close(file), 0);
  }
}

// Starting from FA80, option 0x08 adds 1, 0x40 adds 2 and 0x80 adds 4: 0x88 is FA85 and 0xC0 is
// FA86. When 0x40 and 0x08 come together they cancel the whole choice, even with 0x80, and the
// plain FA80 is used.
TEST_F(HandlerTest, CloseOperationByCloseOptions) {
  struct Case {
    uint8_t options;
    const char* operation;
  } cases[] = {{0x00, "FA80"}, {0x48, "FA80"}, {0xC8, "FA80"}, {0x08, "FA81"},
               {0x40, "FA82"}, {0x80, "FA84"}, {0x88, "FA85"}, {0xC0, "FA86"}};
  for (const Case& c : cases) {
    HandlerFile file("DATA.DAT,EXFH");
    ASSERT_EQ(open(file), 0);
    // Set only after OPEN, because OPEN reads the same byte and would pick another operation for
    // 0x40 or 0x80.
    file.block.phrase_flags = c.options;
    ASSERT_EQ(close(file, kCloseAcbListWithOption), 0);
    EXPECT_EQ(operations().back(), c.operation);
  }
}

TEST_F(HandlerTest, OptionalFilesAndFlagsOfTheFirstOpen) {
  struct Case {
    uint8_t record_flags, mode;
    const char* flags;
  } cases[] = {{0x80, 1, "flags=80"}, {0x80, 2, "flags=00"}, {0x00, 4, "flags=20"}, {0x00, 1, "flags=00"}};
  // Index of the OPEN in the list of handler calls. Each pass makes two calls, OPEN and CLOSE, so
  // the OPENs are at 0, 2, 4 and 6.
  size_t call = 0;
  for (const Case& c : cases) {
    HandlerFile file("DATA.DAT,EXFH");
    file.description.record_flags = c.record_flags;
    file.block.open_mode = c.mode;
    ASSERT_EQ(open(file), 0);
    expect_call(call, c.flags);
    ASSERT_EQ(close(file), 0);
    call += 2;
  }
}

TEST_F(HandlerTest, StatusThirtyFiveRetriesOnceWhenTheFileIsToBeCreated) {
  // A script holds two characters for each handler call, here status 35 for both attempts.
  script("3535");
  HandlerFile file("NEW.DAT,EXFH");
  file.block.open_mode = 3;
  // Without this option status 35 is final after one call and becomes kNotFound.
  file.acb.options_2 = kCreateWhenAbsent;
  EXPECT_EQ(open(file), -1);
  EXPECT_EQ(operations(), (std::vector<std::string>{"FA01", "FA01"}));
  EXPECT_EQ(file.acb.state & (kStateFailed | kStateCreating), kStateFailed | kStateCreating);
  // After the retry the result is the status itself, '3' (0x33) in the high byte and '5' (0x35) in
  // the low one.
  EXPECT_EQ(file.acb.result, 0x3335);
  EXPECT_EQ(file.file_status(), "35");
  EXPECT_TRUE(file.block.report_flags & FCB_SKIP_STATUS_ONCE);
  // A failed OPEN keeps no library.
  EXPECT_EQ(file.call()->library, nullptr);
}

TEST_F(HandlerTest, SecondAttemptMayCreateTheFile) {
  // The first attempt is answered 35 and the second 00. CLOSE comes after the end of the script,
  // where a call is answered as successful.
  script("3500");
  HandlerFile file("NEW.DAT,EXFH");
  file.block.open_mode = 3;
  file.acb.options_2 = kCreateWhenAbsent;
  // The handle obtained by asking is given back at once, so the question adds no load of its own
  // to what is being measured.
  auto loaded = [] {
    void* handle = platform::os::loaded_library("exfhandler");
    platform::os::free_library(handle);
    return handle != nullptr;
  };
  // The library may already be loaded for other reasons, so the test compares before and after
  // instead of expecting it to be unloaded.
  bool loaded_before = loaded();
  ASSERT_EQ(open(file), 0);
  // The creating state stays beside the open one, so later requests can still tell that the second
  // attempt opened the file.
  EXPECT_EQ(file.acb.state, kStateCreating | kStateOpen);
  EXPECT_EQ(file.acb.result, 0);
  // Bound once per attempt, the first binding given back: one CLOSE leaves
  // the library as loaded as before the OPEN.
  EXPECT_EQ(close(file), 0);
  EXPECT_EQ(loaded(), loaded_before);
}

TEST_F(HandlerTest, StatusThirtyFiveWithoutCreationIsNotFound) {
  script("35");
  HandlerFile file("OLD.DAT,EXFH");
  EXPECT_EQ(open(file), -1);
  EXPECT_EQ(operations().size(), 1u);
  EXPECT_EQ(file.acb.result, kNotFound);
  // Selector 1 asks for the ACB's result.
  file.acb.sub_code = 1;
  EXPECT_EQ(visf(kShowAcbField, &file.acb), 0);
  EXPECT_EQ(file.acb.answer, kNotFound);
  // Another status stays the handler's two characters.
  script("359B");
  HandlerFile other("OLD.DAT,EXFH");
  // Script positions count from the first handler call of the test. The 35 belongs to the OPEN
  // above, so this one, the second call, is answered 9B.
  EXPECT_EQ(open(other), -1);
  EXPECT_EQ(other.acb.result, 0x3942);
  EXPECT_EQ(visf(kErrorFieldText, &other.acb, other.acb.result), 2);
  EXPECT_EQ(std::string(other.detail, 10), "ERFLD=3942");
}

TEST_F(HandlerTest, StatusesBeginningWithZeroAreSuccess) {
  // The answers are 02 for the first OPEN, 00 for its CLOSE and 05 for the second OPEN. The result
  // is 0 in both passes, not the status, since only the first character decides.
  script("0200" "05");
  for (int i = 0; i < 2; ++i) {
    HandlerFile file("DATA.DAT,EXFH");
    ASSERT_EQ(open(file), 0);
    EXPECT_EQ(file.acb.result, 0);
    ASSERT_EQ(close(file), 0);
  }
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(open(file), 0);
  // A record operation answered "02": no feedback, the status goes to the
  // program without marking it as the handler's.
  std::memcpy(file.record()->status, "02", 2);
  file.rpl.sub_code = 1;
  ASSERT_EQ(visf(kTakeHandlerStatus, &file.rpl), 0);
  EXPECT_EQ(file.rpl.answer, 0);
  EXPECT_EQ(file.file_status(), "02");
  EXPECT_FALSE(file.block.report_flags & FCB_SKIP_STATUS_ONCE);
  ASSERT_EQ(close(file), 0);
}

// End of file, not found and duplicate have feedback codes of their own. Another failing status is
// passed on as its two bytes, first one high: "21" becomes 0x3231, and the unprintable second byte
// of "9\x01" gives 0x3901.
TEST_F(HandlerTest, TakeHandlerStatusMapsThreeStatuses) {
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(open(file), 0);
  struct Case {
    const char* status;
    int32_t feedback;
  } cases[] = {{"10", kEndOfFile}, {"23", kNotFound}, {"22", kDuplicate}, {"21", 0x3231}, {"9\x01", 0x3901},
               {"00", 0}};
  for (const Case& c : cases) {
    std::memcpy(file.record()->status, c.status, 2);
    file.block.report_flags = 0;
    // Leftovers of an earlier request, planted to show that taking the status clears both the
    // override and the RPL's result.
    file.acb.override_code = 7;
    file.rpl.result = 99;
    file.rpl.sub_code = 1;
    ASSERT_EQ(visf(kTakeHandlerStatus, &file.rpl), 0);
    EXPECT_EQ(file.rpl.answer, c.feedback) << c.status;
    EXPECT_EQ(file.rpl.result, 0);
    EXPECT_EQ(file.acb.override_code, 0);
    EXPECT_EQ(file.file_status(), std::string(c.status, 2));
    // The mark is set exactly when there is feedback, so status 00 reaches the program without it.
    EXPECT_EQ((file.block.report_flags & FCB_SKIP_STATUS_ONCE) != 0, c.feedback != 0);
  }
  // A file whose request already failed keeps its FILE STATUS item.
  std::memcpy(file.status, "xx", 2);
  file.block.request_flags = FCB_STEP_FAILED;
  ASSERT_EQ(visf(kTakeHandlerStatus, &file.rpl), 0);
  EXPECT_EQ(file.file_status(), "xx");
  // These kinds are accepted and return 0. Kinds 2 and 9 end the run instead, so a new kind has to
  // be handled explicitly.
  for (uint8_t kind : {3, 4, 5, 0x11}) {
    file.rpl.sub_code = kind;
    EXPECT_EQ(visf(kTakeHandlerStatus, &file.rpl), 0);
  }
  ASSERT_EQ(close(file), 0);
}

TEST_F(HandlerTest, FailedCloseKeepsTheBinding) {
  // OPEN is answered 00 and the first CLOSE 30. The second CLOSE is past the script and succeeds.
  script("0030");
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(open(file), 0);
  EXPECT_EQ(close(file), -1);
  EXPECT_EQ(file.acb.result, 0x3330);
  // Library and record outlive the failed CLOSE because the program may close again, and that call
  // needs them both.
  EXPECT_NE(file.call()->library, nullptr);
  EXPECT_NE(file.call()->record, nullptr);
  EXPECT_EQ(close(file), 0);
}

TEST_F(HandlerTest, CloseDuringProcessDetachCallsNoHandler) {
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(open(file), 0);
  uint8_t state = pcb_->state_flags;
  pcb_->state_flags |= PCB_STATE_DETACHING;
  // Planted so that the 0 checked below must have been written by the CLOSE.
  file.acb.result = 5;
  AcbList list{&file.acb};
  int32_t closed = QTR5VISF(nullptr, kCloseAcbList, reinterpret_cast<intptr_t>(list.get()), 0, 0,
                            reinterpret_cast<intptr_t>(pcb_));
  // Put back before anything else runs, since the ordinary CLOSE at the end uses the same PCB.
  pcb_->state_flags = state;
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(file.acb.result, 0);
  // Only the OPEN reached the handler; the CLOSE during detach reported success without calling
  // it.
  EXPECT_EQ(operations(), std::vector<std::string>{"FA00"});
  EXPECT_EQ(close(file), 0);
}

TEST_F(HandlerTest, UnlockCallsEveryBoundHandler) {
  // BINA binds no handler, so its OPEN takes no answer from the script. The 99 therefore goes to
  // the UNLOCK of the first file.
  script("0099");
  HandlerFile first("ONE.DAT,EXFH"), stream("TWO.DAT,EXFH", "BINA");
  ASSERT_EQ(open(first), 0);
  ASSERT_EQ(open(stream), 0);
  AcbList list{&first.acb, &stream.acb};
  // The status of UNLOCK is not examined.
  EXPECT_EQ(visf(kUnlockAcbList, list.get()), 0);
  EXPECT_EQ(operations(), (std::vector<std::string>{"FA00", "FA0E"}));
  EXPECT_EQ(close(first), 0);
  EXPECT_EQ(close(stream), 0);
}

TEST_F(HandlerTest, StreamClassBindsNoHandler) {
  // With no entry name to be had, a file that must bind a handler fails with 141, while a stream
  // opens because it never asks for one.
  api(nullptr);
  HandlerFile stream("RAW.BIN,EXFH", "BINA"), text("LINES.TXT,EXFH", "TEXT");
  ASSERT_EQ(open(stream), 0);
  EXPECT_EQ(stream.call()->access_class, HANDLER_CLASS_STREAM);
  EXPECT_EQ(stream.call()->record, nullptr);
  EXPECT_EQ(std::string(stream.acb.reported_kind, 4), "BINA");
  EXPECT_EQ(std::string(stream.rpl.buffer_state, 2), "FR");
  // TEXT is of the record class: it needs its handler.
  EXPECT_EQ(open(text), -1);
  EXPECT_EQ(text.block.result_code, 141);
  EXPECT_EQ(std::string(text.rpl.buffer_state, 2), "NO");
  EXPECT_EQ(close(stream), 0);
  EXPECT_TRUE(calls().empty());
}

TEST_F(HandlerTest, AlternateKeysShareTheirBasesHandler) {
  HandlerFile file("KEYED.DAT,EXFH", "ESDS");
  ASSERT_EQ(open(file), 0);
  ACB alternate{}, orphan{};
  std::memcpy(alternate.kind_name, "ESDS", 4);
  // The link to the base ACB is what makes this an alternate. The base has to be open first, as
  // the alternate takes over its entry.
  alternate.prime = &file.acb;
  alternate.file = &file.block;
  std::memcpy(orphan.kind_name, "ESDS", 4);
  ASSERT_EQ(visf(kBuildAcb, &alternate), 0);
  ASSERT_EQ(visf(kBuildAcb, &orphan), 0);
  EXPECT_EQ(alternate.handler_call->record, nullptr);
  AcbList good{&alternate};
  // Alternates need this request: in the ordinary open list an ACB with a prime ends the run with
  // code 0x19.
  ASSERT_EQ(visf(kOpenAlternateList, good.get()), 0);
  EXPECT_EQ(alternate.state, kStateOpen);
  EXPECT_EQ(alternate.handler_call->open_state, HANDLER_OPEN);
  EXPECT_EQ(alternate.handler_call->entry, file.call()->entry);
  AcbList bad{&orphan};
  // An alternate without a base is an ordinary failure, with -1 and the failed state, and does not
  // end the run.
  EXPECT_EQ(visf(kOpenAlternateList, bad.get()), -1);
  EXPECT_EQ(orphan.state, kStateFailed);
  // Closing the alternate calls no handler; the base's CLOSE does.
  EXPECT_EQ(visf(kCloseAcbList, good.get()), 0);
  EXPECT_EQ(close(file), 0);
  EXPECT_EQ(operations(), (std::vector<std::string>{"FA00", "FA80"}));
}

TEST_F(HandlerTest, EmptyNamesFailWithoutCallingTheHandler) {
  HandlerFile option_file("NO_SUCH_OPTION_FOR_EXFH");
  // Kind 0 takes the text as the name of a runtime option. No such option is set, so the file name
  // is empty, just like the data item of blanks below.
  option_file.acb.name_source = 0;
  HandlerFile blanks("      ");
  blanks.acb.name_source = 4;
  for (HandlerFile* file : {&option_file, &blanks}) {
    EXPECT_EQ(open(*file), -1);
    EXPECT_EQ(file->acb.result, kNoName);
    // The status item keeps its blanks: no handler was called, so there is no status to store.
    EXPECT_EQ(file->file_status(), "  ");
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(HandlerTest, ShowSelectorsAnswerTheCounters) {
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(open(file), 0);
  // The record's length is stored high byte first, so 01 02 is 0x0102, or 258.
  file.record()->current_length[0] = 0x01;
  file.record()->current_length[1] = 0x02;
  file.call()->counters_16[0] = 3;
  file.call()->counters_16[1] = 4;
  file.call()->counters_16[2] = 6;
  file.call()->counter_8 = 7;
  file.call()->counters_32[1] = 2;
  struct Case {
    uint8_t selector;
    intptr_t answer;
  } cases[] = {{5, 0x0102}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {7, 7}, {8, 0}};
  for (const Case& c : cases) {
    file.acb.sub_code = c.selector;
    ASSERT_EQ(visf(kShowAcbField, &file.acb), 0);
    EXPECT_EQ(file.acb.answer, c.answer) << int{c.selector};
  }
  // Selector 5 also leaves the length it converted in the first 32-bit counter.
  EXPECT_EQ(file.call()->counters_32[0], 0x0102u);
  file.acb.override_code = 0x55;
  file.acb.sub_code = 1;
  ASSERT_EQ(visf(kShowAcbField, &file.acb), 0);
  // An override code takes the place of the result and is answered negated.
  EXPECT_EQ(file.acb.answer, -0x55);
  file.acb.sub_code = 0x21;
  EXPECT_EQ(visf(kShowAcbField, &file.acb), 0);
  // Request 40: kinds compatible with the one asked for.
  file.acb.sub_code = 0x81;
  EXPECT_EQ(visf(kTestBlock, &file.acb), 0);   // ESDS asked, 6 served: same high nibble, 0 to 3 asked
  file.acb.type_code = ACB_TYPE_TEXT;
  EXPECT_EQ(visf(kTestBlock, &file.acb), -1);
  file.acb.type_code = 0x71;
  // For this type the answer is the type code itself, so a caller must not take a nonzero answer
  // for a failure; that is -1.
  EXPECT_EQ(visf(kTestBlock, &file.acb), 0x71);
  file.rpl.sub_code = 0x82;
  file.rpl.request_kind = 1;
  file.rpl.change_code = 0x10;
  EXPECT_EQ(visf(kTestBlock, &file.rpl), 0);
  file.rpl.change_code = 0x30;
  EXPECT_EQ(visf(kTestBlock, &file.rpl), -1);
  ASSERT_EQ(close(file), 0);
}

TEST_F(HandlerTest, RplOptionCopiesFollowTheOptions) {
  HandlerFile file("DATA.DAT,EXFH");
  // Set before the build, because building the RPL is what copies the options and the write length
  // into the current fields.
  file.rpl.options_1 = 0x11;
  file.rpl.write_length = 40;
  build(file);
  EXPECT_EQ(file.rpl.current_options_1, 0x11u);
  EXPECT_EQ(file.rpl.length_read, 40u);
  EXPECT_EQ(std::string(file.rpl.control_area.eye_catcher), "RPL");
  EXPECT_EQ(file.rpl.control_area.rcb, rcb_);
  file.rpl.options_2 = 0x20000000;
  // The change code says which options were modified; 0x80 has the second group copied again. A
  // code that is not known, such as 0x03, ends the run.
  file.rpl.change_code = 0x80;
  ASSERT_EQ(visf(kModifyRplOptions, &file.rpl), 0);
  EXPECT_EQ(file.rpl.current_options_2, 0x20000000u);
  file.rpl.change_code = 0x08;
  EXPECT_EQ(visf(kModifyRplOptions, &file.rpl), 0);
}

TEST_F(HandlerTest, FileAreasAreCountedAndEndKeepsTheWorkAreaWhileOneIsOut) {
  HandlerFile file("DATA.DAT,EXFH");
  void* area = nullptr;
  ASSERT_EQ(visf(kAllocateFileArea, &area, 200, &file.block), 0);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(pcb_->open_files, area);
  EXPECT_TRUE(pcb_->services_used_2 & PCB_USED2_HANDLER_ACCESS);
  auto* vwa = static_cast<handlerdrivers::VWA*>(pcb_->handler_access_area);
  EXPECT_EQ(std::string(vwa->eye_catcher), "VWA");
  // This count, not the chain, decides whether the work area may be ended.
  EXPECT_EQ(vwa->file_area_count, 1u);
  // The end of the runtime (the core passes the PCB first) with a file open.
  EXPECT_EQ(QTR5VISF(pcb_, kEnd, 0, 0, 0, 0), -1);
  // The end checks the count before it frees or unpublishes anything, so a refused end leaves the
  // work area fully usable.
  EXPECT_EQ(pcb_->handler_access_area, vwa);
  EXPECT_EQ(visf(kFreeFileArea, area), 0);
  EXPECT_EQ(pcb_->open_files, nullptr);
  EXPECT_EQ(QTR5VISF(nullptr, kEnd, 0, 0, 0, reinterpret_cast<intptr_t>(pcb_)), 0);
  EXPECT_EQ(pcb_->handler_access_area, nullptr);
  EXPECT_FALSE(pcb_->services_used_2 & PCB_USED2_HANDLER_ACCESS);
  // A file of one thread's run unit: its area is the run unit's.
  file.block.option_byte = 0x20;
  // The work area was ended just above, so this request first makes a new one. Option 0x20 then
  // chains the area to the RCB instead of the PCB.
  ASSERT_EQ(visf(kAllocateFileArea, &area, 200, &file.block), 0);
  EXPECT_EQ(rcb_->open_files, area);
  EXPECT_EQ(visf(kFreeFileArea, area), 0);
  EXPECT_EQ(rcb_->open_files, nullptr);
}

TEST_F(HandlerTest, ThreadsMakeOneWorkArea) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so the vector never moves and each thread can write its own
  // element without a lock.
  std::vector<void*> made(8);
  for (size_t i = 0; i < made.size(); ++i) {
    // Threads that find no work area queue on the creation mutex and look again once they hold it,
    // so only the first creates one. The index is captured by value because the loop changes it.
    threads.emplace_back([&, i] {
      QTR5VISF(rcb_, kCodeText, 0, 0, 0, 0);  // any request makes it
      made[i] = pcb_->handler_access_area;
    });
  }
  for (auto& thread : threads) thread.join();
  for (void* vwa : made) EXPECT_EQ(vwa, made[0]);
}

}  // namespace
}  // namespace handler_testing
