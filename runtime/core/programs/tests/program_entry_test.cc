/*
 * Runs compiled-program images through the runtime's entry, exit, resume and work-area calls and
 * checks the control blocks from inside the running programs. call_program enters an image and
 * hands its body the control area and frame, so nested bodies form a chain of programs in one run
 * unit. The run unit ends with the outermost program; a test that takes one directly with GRCB_GET
 * has to release its areas and free it before TearDown looks for leftovers. Refused entries end
 * the process, so they run inside EXPECT_EXIT and are recognised by exit code 255 and the message
 * text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/core_test_fixture.h"
#include "testing/compiled_program.h"

namespace {

using testing_support::call_program;
using testing_support::kGobackPoint;
using testing_support::ProgramContext;
using testing_support::ProgramImage;

// A compiled class with one method, as its compiler lays the blocks out.
struct ClassImage {
  // The blocks refer to each other and to their names by offsets rather than pointers, so the
  // order of these members may change only as long as the constructor computes the offsets with
  // offsetof.
  CLASS_INFORMATION_BLOCK owner;
  char class_name[16];
  METHOD_INFORMATION_BLOCK method;
  char method_name[16];

  ClassImage(const char* class_text, const char* method_text) : owner{}, class_name{}, method{}, method_name{} {
    // The arrays start zeroed and at most 15 characters are copied, so a terminator always remains
    // for strlen; a longer name is cut.
    std::strncpy(class_name, class_text, sizeof class_name - 1);
    owner.name_length = static_cast<uint32_t>(std::strlen(class_name));
    owner.name_offset = offsetof(ClassImage, class_name);
    std::strncpy(method_name, method_text, sizeof method_name - 1);
    method.name_length = static_cast<uint32_t>(std::strlen(method_name));
    // Name offsets count from the block that holds them. The class block sits at offset 0 of the
    // image, so its offset needs no subtraction, while this one does.
    method.name_offset = offsetof(ClassImage, method_name) - offsetof(ClassImage, method);
    // Negative, because the class block lies in front of the method block; adding it to the
    // method's address leads back to owner.
    method.class_block_offset = -static_cast<int32_t>(offsetof(ClassImage, method));
  }
};

// Gives a pointer that is not null, so a test can tell an output that was set to null from one
// that was left alone.
PROGRAM_CONTROL_AREA* area_marker() {
  static PROGRAM_CONTROL_AREA marker;
  return &marker;
}

class ProgramEntryTest : public CoreTest {
 protected:
  void TearDown() override {
    // The runtime stays started between tests; each test's run unit ended.
    EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
    CoreTest::TearDown();
  }
};
using ProgramEntryDeathTest = ProgramEntryTest;

TEST_F(ProgramEntryTest, MainProgramRunsInItsOwnRunUnitAndReturnsItsValue) {
  ProgramImage main_program("MAINPGM");
  RCB* seen_rcb = nullptr;
  uint64_t result = call_program(main_program, [&](ProgramContext& program) -> uint64_t {
    PROGRAM_CONTROL_AREA* area = program.area;
    // Only the three letters are compared; the check says nothing about a terminator after them.
    EXPECT_EQ(std::memcmp(area->mark, "LIA", 3), 0);
    EXPECT_EQ(area->pcb, QTR1PCBD());
    EXPECT_EQ(std::string(area->program_name, area->name_length), "MAINPGM");
    EXPECT_EQ(area->data_base, program.work_area);
    EXPECT_EQ(area->format_level, 70);
    FRAME_BLOCK* frame_block = area->frame_block;
    // At format level 70 the frame block is part of the program's own frame; older levels keep it
    // in the control area.
    EXPECT_EQ(frame_block, &program.frame->frame_block);
    EXPECT_EQ(std::memcmp(frame_block->mark, "LIV", 3), 0);
    EXPECT_EQ(frame_block->frame, &program.frame->cbl);
    EXPECT_EQ(frame_block->resume_table, &program.frame->resume_table);
    seen_rcb = area->rcb;
    EXPECT_EQ(seen_rcb->current_frame, &program.frame->cbl);
    EXPECT_EQ(seen_rcb->first_frame, &program.frame->cbl);
    EXPECT_EQ(seen_rcb->program_control_area, area);
    EXPECT_TRUE(seen_rcb->flags & RCB_ACTIVE);
    EXPECT_EQ(std::u16string(seen_rcb->first_program_name), u"MAINPGM");
    PROGRAM_CONTROL_AREA* found = nullptr;
    // With no starting frame, the lookup gives the running program's control area both as its
    // result and through the output argument.
    EXPECT_EQ(QTR0SCBL(nullptr, &found), area);
    EXPECT_EQ(found, area);
    // A made-up return address in the frame shows that QTR0RTNA reads it from there.
    program.frame->cbl.return_address = 0x1234;
    EXPECT_EQ(QTR0RTNA(seen_rcb, &found), 0x1234u);
    // The value needs more than 32 bits; a result cut to its low word would come back as 7.
    return 0x100000007ull;
  });
  EXPECT_EQ(result, 0x100000007ull);
  EXPECT_TRUE(pcb_->state_flags & PCB_STATE_STARTED);
}

TEST_F(ProgramEntryTest, CalledProgramsChainAndReturnToTheirCaller) {
  ProgramImage main_program("CALLER"), sub_program("CALLEE"), inner_program("INNER");
  int entries = 0;
  auto inner_body = [&](ProgramContext& inner) -> uint64_t {
    RCB* rcb = inner.area->rcb;
    EXPECT_EQ(rcb->program_control_area, inner.area);
    PROGRAM_CONTROL_AREA* outer = nullptr;
    // Starting from the inner frame, the search yields the control area of the program before it,
    // the same one the frame block keeps as its predecessor.
    EXPECT_EQ(QTR0SCBL(&inner.frame->cbl, &outer), inner.area->frame_block->previous_control_area);
    return 3;
  };
  auto sub_body = [&](ProgramContext&) -> uint64_t {
    ++entries;
    // The inner program gives 3, so each run of this body returns 30.
    return 10 * call_program(inner_program, inner_body);
  };
  uint64_t result = call_program(main_program, [&](ProgramContext& main) -> uint64_t {
    uint64_t first = call_program(sub_program, sub_body);
    EXPECT_EQ(main.area->rcb->program_control_area, main.area) << "back to the caller";
    EXPECT_EQ(main.area->rcb->current_frame, &main.frame->cbl);
    // A later entry reuses the work area and its control area.
    HGCB* sub_area = testing_support::program_work_area(sub_program);
    // The first call has left the entry mode at 4, so the second call takes the path for later
    // entries.
    EXPECT_EQ(sub_area->entry_mode, 4);
    uint64_t second = call_program(sub_program, sub_body);
    return first + second;
  });
  // Two calls at 10 * 3 each make 60.
  EXPECT_EQ(result, 60u);
  EXPECT_EQ(entries, 2);
}

TEST_F(ProgramEntryTest, MainProgramExitFromANestedProgramUnwindsEveryCaller) {
  ProgramImage main_program("UNWINDM"), sub_program("UNWINDS"), inner_program("UNWINDI");
  int after_inner = 0;
  uint64_t result = call_program(main_program, [&](ProgramContext& main) -> uint64_t {
    call_program(sub_program, [&](ProgramContext&) -> uint64_t {
      call_program(inner_program, [&](ProgramContext&) -> uint64_t {
        // The main program's exit, reached while two programs are nested.
        uint32_t pair[2] = {77, 0};
        // Mode 8 is given the main program's area although the inner program is running, and the
        // first word of the pair becomes the main program's result. The bodies would return 1, 2
        // and 3, so 77 can only come from the pair.
        QTR1PLAN(main.area, 8, reinterpret_cast<intptr_t>(pair), 0, 0, 0, 0);
        return 1;
      });
      ++after_inner;  // not reached: the inner program goes back, then this one
      return 2;
    });
    ++after_inner;
    return 3;
  });
  EXPECT_EQ(result, 77u);
  EXPECT_EQ(after_inner, 0);
}

TEST_F(ProgramEntryTest, MainProgramExitUnwindsThroughAnOldProgram) {
  // The program at format level 40 sits between two newer ones, so the unwinding has to enter it
  // from a newer program and leave it to a newer one.
  ProgramImage main_program("OLDUNWM"), sub_program("OLDUNWS"), old_program("OLDUNWO", 40),
      inner_program("OLDUNWI");
  int after_call = 0;
  uint64_t result = call_program(main_program, [&](ProgramContext& main) -> uint64_t {
    call_program(sub_program, [&](ProgramContext&) -> uint64_t {
      call_program(old_program, [&](ProgramContext&) -> uint64_t {
        call_program(inner_program, [&](ProgramContext&) -> uint64_t {
          uint32_t pair[2] = {78, 0};
          QTR1PLAN(main.area, 8, reinterpret_cast<intptr_t>(pair), 0, 0, 0, 0);
          return 1;
        });
        ++after_call;
        return 2;
      });
      ++after_call;  // the old program's caller does not go on after the CALL
      return 3;
    });
    ++after_call;
    return 4;
  });
  EXPECT_EQ(result, 78u);
  EXPECT_EQ(after_call, 0);
}

TEST_F(ProgramEntryTest, OlderFormatLevelsKeepTheFrameBlockInTheControlArea) {
  ProgramImage main_program("OLDMAIN", 60), old_sub("OLDSUB", 40);
  uint64_t result = call_program(main_program, [&](ProgramContext& main) -> uint64_t {
    EXPECT_EQ(main.area->frame_block, &main.area->legacy_frame_block);
    // The kind follows the format level: 28 for this program at level 60, 24 for the one at level
    // 40 below.
    EXPECT_EQ(main.area->frame_block->kind, 28);
    return call_program(old_sub, [&](ProgramContext& sub) -> uint64_t {
      EXPECT_EQ(sub.area->frame_block->kind, 24);
      return 9;
    }) + 1;
  });
  // The old subprogram gives 9 and its caller adds 1.
  EXPECT_EQ(result, 10u);
}

TEST_F(ProgramEntryTest, ResumeRecordIsCountedAndResumesTheCurrentProgram) {
  ProgramImage main_program("RESUMER");
  int runs = 0;
  uint64_t result = call_program(main_program, [&](ProgramContext& program) -> uint64_t {
    ++runs;
    RCB* rcb = program.area->rcb;
    void* record = nullptr;
    // Request 0 hands out the record. The second request returns the same one and raises its
    // count, so two releases are needed below.
    EXPECT_EQ(QTR1DEAD(program.area, 0, &record), 0);
    void* again = nullptr;
    EXPECT_EQ(QTR1DEAD(program.area, 0, &again), 0);
    EXPECT_EQ(record, again);
    EXPECT_TRUE(rcb->services_used & RCB_USED_RESUME_RECORD);
    EXPECT_EQ(QTR1DEAD(program.area, 8, nullptr), 0);
    EXPECT_EQ(QTR1DEAD(program.area, 8, nullptr), 0);
    // Only after the second release are the pointer and the flag in services_used cleared.
    EXPECT_EQ(rcb->resume_record, nullptr);
    EXPECT_FALSE(rcb->services_used & RCB_USED_RESUME_RECORD);
    // Resuming continues at the program's first resume point, its GOBACK.
    QTR1DEAD(rcb, 28, nullptr);
    // Not reached: the resume leaves through the GOBACK point, which is why the result is 0 rather
    // than 5 and the body has run once.
    return 5;
  });
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(runs, 1);
}

TEST_F(ProgramEntryTest, WorkAreasAreFoundAgainByKeyAndTypeAndReleased) {
  ProgramImage owner("AREAS");
  // Takes a run unit without entering a program, so this test must also free it at the end.
  RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
  // Starts as a pointer that is not null, to show that the lookup sets it to null when it finds
  // nothing.
  PROGRAM_CONTROL_AREA* none = area_marker();
  EXPECT_EQ(QTR0SCBL(nullptr, &none), nullptr) << "no COBOL frame on this thread";
  EXPECT_EQ(none, nullptr);
  HGCB* first = testing_support::program_work_area(owner);
  EXPECT_EQ(testing_support::program_work_area(owner), first);
  // The word in front of the area addresses the control area inside it.
  EXPECT_EQ(reinterpret_cast<void**>(first)[-1], &first->control_area);

  // Another block of the same name and size takes the area only when reuse by
  // name is on; the area is then cleared.
  ProgramImage same_name("AREAS");
  // A marker value: it turns to 0 only if the area is cleared when the other block takes it over.
  first->compiler_6[0] = 9;
  pcb_->option_flags |= PCB_OPT_GWA_REUSE;
  EXPECT_EQ(testing_support::program_work_area(same_name), first);
  EXPECT_EQ(first->compiler_6[0], 0);
  // With the option off again, a program's area is matched by name, size and key block together.
  pcb_->option_flags &= static_cast<uint8_t>(~PCB_OPT_GWA_REUSE);

  // Factories and methods are keyed by their blocks.
  ClassImage image("ACCOUNT", "OPEN");
  void* factory = nullptr;
  void* method = nullptr;
  // Both requests pass the same block; the type alone keeps the factory's area apart from the
  // method's.
  QTR1GGWA(&image.method, 1, &factory, 32);
  QTR1GGWA(&image.method, 2, &method, 32);
  EXPECT_NE(factory, method);
  void* again = nullptr;
  QTR1GGWA(&image.method, 2, &again, 32);
  EXPECT_EQ(again, method);

  // For types 4 and 8 the first argument is the run unit, and here the third is the name. The
  // entry now belongs to the block of same_name, so asking for it with owner before this release
  // would end the run with message 32.
  QTR1GGWA(rcb, 8, const_cast<char*>("AREAS"), 0);
  HGCB* fresh = testing_support::program_work_area(owner);
  EXPECT_EQ(fresh->entry_mode, 0) << "a released area comes back new";
  // Releases the factory and method areas as well, together with the table itself.
  QTR1GGWA(rcb, 4, nullptr, 0);
  EXPECT_EQ(rcb->global_work_areas, nullptr);
  // The areas and their table are run-unit memory, so they are released before this call gives
  // back all of it, and the run unit goes last.
  QTR1TMEM(rcb, MEM_RELEASE_ALL, nullptr, 0);
  pcb_->vector.QTR1GRCB(GRCB_FREE);
}

// Stands in for the object service: records the areas it finalizes.
std::vector<intptr_t>& finalized_areas() {
  // One list shared by the whole process, so a test clears it before use.
  static std::vector<intptr_t> areas;
  return areas;
}
intptr_t record_finalized_area(intptr_t, intptr_t request, intptr_t area, intptr_t, intptr_t, intptr_t, intptr_t,
                               intptr_t) {
  // Only request 16 is recorded; its third argument is the address of the area being finalized.
  if (request == 16) finalized_areas().push_back(area);
  return 0;
}

TEST_F(ProgramEntryTest, CancelledAreaWithObjectsLeavesTheObjectList) {
  RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
  pcb_->vector.QTR1DOBJ = record_finalized_area;
  // Without this flag, areas are released without a call to the object service, and the recorded
  // list would stay empty.
  pcb_->run_flags |= PCB_RUN_FINALIZER;
  finalized_areas().clear();
  ProgramImage cancelled("OBJOLD"), later("OBJNEW");
  // A nonzero value puts the program's area on the object list when the area is requested.
  cancelled.block.finalize_objects = 1;
  later.block.finalize_objects = 1;
  HGCB* cancelled_area = testing_support::program_work_area(cancelled);
  // Finalizes and frees the first area while it is the sole entry on the object list, so the list
  // has to be empty again before the next area is added.
  QTR1GGWA(rcb, 8, const_cast<char*>("OBJOLD"), 0);
  // The next area on the list and STOP RUN must not reach the freed one.
  HGCB* later_area = testing_support::program_work_area(later);
  QTR1GGWA(rcb, 4, nullptr, 0);
  // One call for each area, in the order of release. The cancelled area is freed by now, so its
  // address is compared as a number and not followed.
  EXPECT_EQ(finalized_areas(),
            (std::vector<intptr_t>{reinterpret_cast<intptr_t>(cancelled_area), reinterpret_cast<intptr_t>(later_area)}));
  QTR1TMEM(rcb, MEM_RELEASE_ALL, nullptr, 0);
  pcb_->vector.QTR1GRCB(GRCB_FREE);
}

TEST_F(ProgramEntryTest, MethodsEnterWithTheirClassNames) {
  ClassImage image("LEDGER", "POST");
  image.owner.code_set = CODE_SET_ANSI;
  image.owner.format_level = 70;
  image.owner.attributes = ENTRY_MULTITHREAD;
  image.method.control_area_offset = 0;
  // These offsets count from the start of ProgramFrame; the entry uses them to reach the blocks
  // inside the frame it is handed, as the frame_block check below confirms.
  image.method.frame_block_offset = offsetof(testing_support::ProgramFrame, frame_block);
  image.method.resume_table_offset = offsetof(testing_support::ProgramFrame, resume_table);

  ProgramImage main_program("INVOKER");
  call_program(main_program, [&](ProgramContext&) -> uint64_t {
    PROGRAM_CONTROL_AREA object_area{};
    void* object_data = &object_area;
    // The record's first pointer is the address of the variable object_data, one step further from
    // the area than the second.
    METHOD_OBJECT_RECORD record{{&object_data, &object_area, nullptr, nullptr, nullptr}};
    // Both modes enter a method and have to leave the control area in the same state.
    static const int modes[] = {20, 24};
    for (size_t i = 0; i < 2; ++i) {
      int mode = modes[i];
      // A new zeroed frame on each pass, so the result of 4 cannot be left over from the pass
      // before.
      testing_support::ProgramFrame frame{};
      // Copies the four letters without a terminator.
      std::memcpy(frame.cbl.mark, "CBL ", 4);
      EXPECT_EQ(QTR1PLAN(&object_area, mode, reinterpret_cast<intptr_t>(&image.method),
                         reinterpret_cast<intptr_t>(&record), 0, reinterpret_cast<intptr_t>(&frame.cbl), 0),
                16);
      EXPECT_EQ(std::string(object_area.class_name, object_area.class_name_length), "LEDGER");
      EXPECT_EQ(std::string(object_area.program_name, object_area.name_length), "POST");
      EXPECT_EQ(object_area.frame_block, &frame.frame_block);
      RCB* rcb = object_area.rcb;
      EXPECT_EQ(rcb->program_control_area, &object_area);
      // The method goes back to its invoker.
      if (setjmp(frame.cbl.exit_context) == 0) {
        // exit_context has to be filled before the exit is taken, since the way back leads through
        // it. The loop variables do not change after setjmp, so they still hold their values
        // afterwards. The first word of the pair arrives as the frame's result.
        uint32_t pair[2] = {4, 0};
        QTR1PLAN(&object_area, 16, reinterpret_cast<intptr_t>(pair), 0, 0, 0, 0);
      }
      EXPECT_EQ(frame.cbl.result, 4u);
    }
    return 0;
  });
}

TEST_F(ProgramEntryDeathTest, RefusedEntriesEndTheRunWithTheirMessages) {
  // In this style the child process starts the test binary again and runs the test up to the death
  // statement, so the setup in front of it is repeated there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ProgramImage recursive("LOOPER");
  // The inner call enters the image while its first activation is still running.
  EXPECT_EXIT(call_program(recursive, [&](ProgramContext&) -> uint64_t {
                return call_program(recursive, [](ProgramContext&) -> uint64_t { return 0; });
              }),
              testing::ExitedWithCode(255), "QTR0002I-U .*PGM=LOOPER");

  ProgramImage one("TWICE"), other("TWICE");
  // The same name with another size matches no stored area, even with reuse by name switched on,
  // so the lookup ends the run.
  other.work_area_size += 16;
  EXPECT_EXIT(call_program(one, [&](ProgramContext&) -> uint64_t {
                return call_program(other, [](ProgramContext&) -> uint64_t { return 0; });
              }),
              testing::ExitedWithCode(255), "QTR0032I-U .*PGM=TWICE");

  ProgramImage little("UNILE", 70, CODE_SET_UNICODE), big("UNIBE", 70, CODE_SET_UNICODE);
  // Both programs are Unicode; only the national setting differs, and that is enough for the
  // refusal.
  big.block.national = 0x20;
  EXPECT_EXIT(call_program(little, [&](ProgramContext&) -> uint64_t {
                return call_program(big, [](ProgramContext&) -> uint64_t { return 0; });
              }),
              testing::ExitedWithCode(255), "QTR0078I-U .*PGM=UNIBE");

  // Mode 12 is not one the entry knows; the unknown request codes in the next calls end the same
  // way, with code 9999.
  EXPECT_EXIT(QTR1PLAN(nullptr, 12, 0, 0, 0, 0, 0), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(QTR1GGWA(nullptr, 3, nullptr, 0), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  // The run unit is taken inside the death statement, so it exists only in the child and TearDown
  // finds none here.
  EXPECT_EXIT(QTR1COPE(pcb_->vector.QTR1GRCB(GRCB_GET), 44, nullptr, nullptr, nullptr, nullptr, 0),
              testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(QTR1GOBK(pcb_->vector.QTR1GRCB(GRCB_GET), 1), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(QTR1DEAD(pcb_->vector.QTR1GRCB(GRCB_GET), 4, nullptr), testing::ExitedWithCode(255), "QTR0198");
}

TEST_F(ProgramEntryDeathTest, EntriesAndExitsInTheWrongStateEndTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto empty_body = [](ProgramContext&) -> uint64_t { return 0; };

  // The entry of an active program, reported as recursive by its caller.
  ProgramImage recursive("RECURSE");
  EXPECT_EXIT(call_program(recursive, [&](ProgramContext& program) -> uint64_t {
                // Mode 32 with a 1 reports the recursion under message 0012, whereas entering an
                // active program again gives 0002.
                return QTR1PLAN(program.area, 32, 1, 0, 0, 0, 0);
              }),
              testing::ExitedWithCode(255), "QTR0012I-U .*PGM=RECURSE");

  // Code-set refusals: a run unit whose kind its first program left open
  // takes no program of the maker's code set; a run unit of the maker's
  // kind takes no other program, also at a later entry.
  ProgramImage no_part("NOPART"), maker("MAKERSUB", 70, CODE_SET_MAKER), caller("ANSIMAIN"), callee("ANSISUB");
  no_part.block.flags |= ENTRY_NO_CODE_SET_CHECK;
  EXPECT_EXIT(call_program(no_part, [&](ProgramContext&) -> uint64_t { return call_program(maker, empty_body); }),
              testing::ExitedWithCode(255), "QTR0081I-U .*PGM=MAKERSUB");
  EXPECT_EXIT(call_program(caller,
                           [&](ProgramContext& program) -> uint64_t {
                             call_program(callee, empty_body);
                             // Changed between two calls of the same program: the first entry is
                             // accepted under the old kind, and the later entry must check again.
                             program.area->rcb->code_set_kind = 0x80;
                             return call_program(callee, empty_body);  // a later entry (mode 4)
                           }),
              testing::ExitedWithCode(255), "QTR0081I-U .*PGM=ANSISUB");

  // The main program left while its run unit serves a host, or while STOP
  // RUN passes over the run unit's programs.
  struct Case {
    uint8_t flag;
    const char* message;
  } cases[] = {{RCB_FOR_HOST, "QTR0410"}, {RCB_DELETION_PASS, "QTR0107"}};
  for (const Case& c : cases) {
    ProgramImage main_program("LEAVER");
    EXPECT_EXIT(call_program(main_program,
                             [&](ProgramContext& program) -> uint64_t {
                               // The flag is set while the program runs, so the entry succeeds and
                               // the refusal comes when the body returns.
                               program.area->rcb->flags |= c.flag;
                               return 0;
                             }),
                testing::ExitedWithCode(255), c.message);
  }
}

TEST_F(ProgramEntryTest, UnicodeFirstProgramSettlesTheRunCodeSet) {
  // The process code set was settled by an earlier test's first program;
  // a fresh run unit still takes the kind of its own first program.
  ProgramImage ansi("ANSIPGM");
  call_program(ansi, [&](ProgramContext& program) -> uint64_t {
    // An ANSI first program gives kind 0, and the flag checked next tells this settled 0 from a
    // kind left open.
    EXPECT_EQ(program.area->rcb->code_set_kind, 0);
    EXPECT_TRUE(program.area->rcb->flags & RCB_CODE_SET_SETTLED);
    return 0;
  });
  EXPECT_EQ(pcb_->run_code_set, 0);
  EXPECT_EQ(pcb_->process_code_set_kind, 0);
}

}  // namespace
