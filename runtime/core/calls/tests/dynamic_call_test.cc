// Dynamic CALL and CANCEL as compiled programs use them: a main program
// calls programs of test libraries by names known at run time.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/tests/main_program_test.h"
#include "testing/compiled_program.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::call_program;
using testing_support::ProgramContext;
using testing_support::ProgramImage;
using testing_support::ScopedEnv;
using testing_support::TempDir;

using CalledProgram = uint64_t (*)();

// A CALL or CANCEL request on a name field, as the program holds it.
struct CallRequest {
  std::string field;
  DYNAMIC_CALL_REQUEST request{};
  explicit CallRequest(std::string name, uint8_t flags = 0) : field(std::move(name)) {
    request.name = field.data();
    request.length = static_cast<uint32_t>(field.size());
    request.input_flags = flags;
  }
  int32_t run(PROGRAM_CONTROL_AREA* area, int32_t code) {
    return QTR1DYNA(reinterpret_cast<intptr_t>(area), code, reinterpret_cast<intptr_t>(&request));
  }
  uint64_t call_entry() const { return reinterpret_cast<CalledProgram>(request.result)(); }
  bool failed() const { return (request.output_flags & CALL_FAILED) != 0; }
};

// CALL by name, then the entry, as a CALL statement does.
uint64_t call_by_name(PROGRAM_CONTROL_AREA* area, const std::string& name) {
  CallRequest call(name);
  EXPECT_EQ(call.run(area, 0), 0) << name;
  return call.call_entry();
}

class DynamicCallTest : public MainProgramTest {
 protected:
  DynamicCallTest() : MainProgramTest("CALLMAIN") {}
  // Runs `body` with the main program's control area.
  template <typename Body>
  void in_main_program(Body body) {
    in_main_program_context([&](ProgramContext& program) { body(program.area); });
  }
  TempDir dir_;
  std::string boxes_ = dir_.file("boxes.txt");
  ScopedEnv box_file_{"COBPLAT_MSGBOX_FILE", boxes_.c_str()};
};
using DynamicCallDeathTest = DynamicCallTest;

TEST_F(DynamicCallTest, CallByLiteralAndIdentifierThenCancelGivesFreshStorage) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    CallRequest literal("TCALLA");
    ASSERT_EQ(literal.run(area, 0), 0);
    EXPECT_FALSE(literal.failed());
    EXPECT_EQ(literal.call_entry(), 1u);
    // An identifier holds the name space padded; the second CALL finds the
    // program in the table: the same entry, the same storage.
    CallRequest identifier("TCALLA      ");
    identifier.request.output_flags = CALL_FAILED;
    ASSERT_EQ(identifier.run(area, 0), 0);
    EXPECT_FALSE(identifier.failed()) << "a success clears the failed flag";
    EXPECT_EQ(identifier.request.result, literal.request.result);
    EXPECT_EQ(identifier.call_entry(), 2u);

    EXPECT_EQ(CallRequest("TCALLA").run(area, 8), 0);
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u) << "CANCEL gives the next CALL initial storage";
    // Multithread mode keeps the library loaded.
    void* still_loaded = platform::os::loaded_library("TCALLA");
    EXPECT_NE(still_loaded, nullptr);
    platform::os::free_library(still_loaded);
    EXPECT_EQ(CallRequest("NEVERCALLED").run(area, 8), 0) << "CANCEL of a program never called";
  });
}

TEST_F(DynamicCallTest, NamesAreComparedByteForByte) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    ScopedEnv entries("@ZEV_ENTRYFILE", nullptr);
    CallRequest upper("TCALLA"), lower("tcalla", CALL_EXCEPTION_PHRASE);
    ASSERT_EQ(upper.run(area, 0), 0);
    // No libtcalla.so: the lower-case name is another program.
    EXPECT_EQ(lower.run(area, 0), -2);
    EXPECT_TRUE(lower.failed());
  });
}

TEST_F(DynamicCallTest, NotifyAndEntryLookupLibrariesNamedByOptions) {
  std::string notes = dir_.file("notes.txt");
  ScopedEnv notify("@ZEV_NOTIFY_CALL_PGM_LIB", "TCALLNOTE");
  ScopedEnv lookup("@ZEV_GETENTRY_LIB", "TCALLENT");
  ScopedEnv notes_file("TCALL_NOTIFY_FILE", notes.c_str());
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    // TCALLB lives in TCALLA's library, which only the lookup library knows.
    EXPECT_EQ(call_by_name(area, "TCALLB  "), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 2u);
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u);
  });
  EXPECT_EQ(testing_support::read_file(notes), "TCALLB 6\nTCALLB 6\nTCALLA 6\n") << "told of every CALL";
}

TEST_F(DynamicCallTest, EntryInformationFileMapsNamesAndSharedLibraryKeys) {
  std::string file = dir_.file("entries.inf");
  std::ofstream(file) << "; entries\n[CALLMAIN.ENTRY]\nTCALLC = TCALLA.DLL\n"
                         "[ENTRY]\nTCALLC = NOWHERE.DLL\nTCALLB = PROGRAMS\nTCALLA = PROGRAMS\n"
                         "PROGRAMS = \"TCALLA.dll\"\nTCALLX = NOKEY\nNOKEY = OTHERKEY\nTCALLZ = TCALLA.DLL\n"
                         "TCALLC@8 = TCALLA.DLL\n";
  ScopedEnv entries("@ZEV_ENTRYFILE", file.c_str());
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    EXPECT_EQ(call_by_name(area, "TCALLC"), 1u) << "the program's own entry section comes first";
    EXPECT_EQ(call_by_name(area, "TCALLB"), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u) << "shares the library node of TCALLB";
    // A name decorated with its argument size is found under the plain name.
    EXPECT_EQ(call_by_name(area, "TCALLC@8"), 2u);
    CallRequest no_dll("TCALLX", CALL_EXCEPTION_PHRASE);
    EXPECT_EQ(no_dll.run(area, 0), -4) << "a key that names no library file";
    CallRequest no_entry("TCALLZ", CALL_EXCEPTION_PHRASE);
    EXPECT_EQ(no_entry.run(area, 0), -3);
    EXPECT_TRUE(no_entry.failed());
  });
  EXPECT_EQ(testing_support::read_file(boxes_), "") << "no message without @ZEV_ON_EXCEPTION_MESSAGE";
}

TEST_F(DynamicCallTest, FailuresWithTheExceptionPhraseAndLaterResolution) {
  ScopedEnv messages("@ZEV_ON_EXCEPTION_MESSAGE", "YES");
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    CallRequest missing("NOSUCHPGM", CALL_EXCEPTION_PHRASE);
    EXPECT_EQ(missing.run(area, 0), -2);
    EXPECT_TRUE(missing.failed());
    CallRequest empty("    ", CALL_EXCEPTION_PHRASE);
    EXPECT_EQ(empty.run(area, 0), -2);
    // A name is a program name, never a path.
    CallRequest path("../bin/TCALLA", CALL_EXCEPTION_PHRASE);
    EXPECT_EQ(path.run(area, 0), -2);
    CallRequest later("NOSUCHPGM");
    EXPECT_EQ(later.run(area, 12), -2);
    EXPECT_TRUE(later.failed());
    EXPECT_NE(later.request.result, nullptr) << "a substitute entry";
  });
  std::string shown = testing_support::read_file(boxes_);
  EXPECT_NE(shown.find("NAME=NOSUCHPGM LOAD=NOSUCHPGM.DLL CODE=0x7e"), std::string::npos) << shown;
  EXPECT_NE(shown.find("NO PROGRAM NAME"), std::string::npos) << shown;
  EXPECT_NE(shown.find("LOAD=../bin/TCALLA.DLL CODE=0x7b"), std::string::npos) << shown;
}

TEST_F(DynamicCallDeathTest, MissingProgramOrEntryEndsTheRunWithItsMessage) {
  EXPECT_EXIT(in_main_program([](PROGRAM_CONTROL_AREA* area) { CallRequest("NOSUCHPGM").run(area, 0); }),
              testing::ExitedWithCode(255), "QTR0015I-U .*NAME=NOSUCHPGM LOAD=NOSUCHPGM.DLL");
  std::string file = dir_.file("entries.inf");
  std::ofstream(file) << "[ENTRY]\nTCALLZ=TCALLA.DLL\nTCALLX=NOKEY\nNOKEY=OTHERKEY\n";
  ScopedEnv entries("@ZEV_ENTRYFILE", file.c_str());
  EXPECT_EXIT(in_main_program([](PROGRAM_CONTROL_AREA* area) { CallRequest("TCALLZ").run(area, 0); }),
              testing::ExitedWithCode(255), "QTR0015I-U .*NAME=TCALLZ GET ADDRESS CODE=0x7f");
  EXPECT_EXIT(in_main_program([](PROGRAM_CONTROL_AREA* area) { CallRequest("TCALLX").run(area, 0); }),
              testing::ExitedWithCode(255), "QTR0020I-U .*NAME=TCALLX");
  EXPECT_EXIT(in_main_program([](PROGRAM_CONTROL_AREA* area) {
                CallRequest later("NOSUCHPGM");
                later.run(area, 12);
                later.call_entry();
              }),
              testing::ExitedWithCode(255), "QTR0021");
}

TEST_F(DynamicCallDeathTest, MissingNotifyOrEntryLookupLibraryEndsTheRun) {
  auto call_a = [this] { in_main_program([](PROGRAM_CONTROL_AREA* area) { CallRequest("TCALLA").run(area, 0); }); };
  {
    ScopedEnv notify("@ZEV_NOTIFY_CALL_PGM_LIB", "NOSUCHLIB");
    EXPECT_EXIT(call_a(), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=0024");
  }
  ScopedEnv lookup("@ZEV_GETENTRY_LIB", "TCALLNOTE");  // a library without QTREGENT
  EXPECT_EXIT(call_a(), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=0025");
}

TEST_F(DynamicCallDeathTest, WideEntryInformationFileIsRefused) {
  std::string file = dir_.file("wide.inf");
  std::ofstream(file, std::ios::binary) << std::string("\xFF\xFE[\0E\0", 6);
  ScopedEnv entries("@ZEV_ENTRYFILE", file.c_str());
  EXPECT_EXIT(in_main_program([](PROGRAM_CONTROL_AREA*) {}), testing::ExitedWithCode(255), "QTR0061");
}

TEST_F(DynamicCallTest, UnloadLibraryModeLoadsTheProgramAgainAfterCancel) {
  ScopedEnv unload("@ZEV_UNLOAD_LIBRARY", "YES");
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u);
    EXPECT_NE(area->rcb->unloadable_programs, nullptr) << "the run unit's own table";
    EXPECT_EQ(pcb_->dynamic_call_tables, nullptr);
    EXPECT_EQ(CallRequest("TCALLA").run(area, 8), 0);
    EXPECT_EQ(platform::os::loaded_library("TCALLA"), nullptr) << "CANCEL freed the library";
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u);
  });
}

TEST_F(DynamicCallTest, NamesOfUnicodeAndDoubleByteItems) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    area->code_set = CODE_SET_UNICODE;
    // A national item: UTF-16 in the program's byte order, padded with the
    // ideographic space.
    std::u16string national = u"TCALLA\u3000\u3000";
    CallRequest wide(std::string(reinterpret_cast<const char*>(national.data()), national.size() * 2),
                     CALL_NATIONAL_NAME);
    ASSERT_EQ(wide.run(area, 0), 0);
    EXPECT_EQ(wide.call_entry(), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLA  "), 2u) << "an alphanumeric item of a Unicode program is UTF-8";
    area->code_set = CODE_SET_ANSI;
    // A double-byte item ends at the first full-width space.
    CallRequest double_byte("TCALLA\x81\x40\x81\x40", CALL_NATIONAL_NAME);
    ASSERT_EQ(double_byte.run(area, 0), 0);
    EXPECT_EQ(double_byte.call_entry(), 3u);
    // 300 bytes without a space are cut to 255: another name.
    CallRequest long_name(std::string(300, 'N'), CALL_EXCEPTION_PHRASE);
    EXPECT_EQ(long_name.run(area, 0), -2);
  });
  EXPECT_EQ(testing_support::read_file(boxes_), "");
}

TEST_F(DynamicCallTest, EntriesOfTheRunUnitsHostLibrary) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    RCB* rcb = area->rcb;
    void* block = nullptr;
    ASSERT_EQ(QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, sizeof(HOST_LIBRARY_BLOCK)), 0);
    auto* host = static_cast<HOST_LIBRARY_BLOCK*>(block);
    std::strcpy(host->library_name, "TCALLA.DLL");
    rcb->loaded_libraries = host;
    CallRequest entry("TCALLB");
    ASSERT_EQ(entry.run(area, 32), 0);
    EXPECT_EQ(entry.call_entry(), 1u);
    CallRequest missing("NOENTRY", CALL_EXCEPTION_PHRASE);
    EXPECT_EQ(missing.run(area, 32), -3);
  });
}

TEST_F(DynamicCallTest, CancelCanBeSwitchedOff) {
  ScopedEnv cancel("@ZEV_CANCEL_PROGRAM", "NO");
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u);
    EXPECT_EQ(CallRequest("TCALLA").run(area, 8), 0);
    EXPECT_EQ(call_by_name(area, "TCALLA"), 2u) << "the storage stays";
  });
}

}  // namespace

namespace {

void exit_procedure_reports() {
  EXIT_INFORMATION_RECORD record{};
  CBL_GET_EXIT_INFO(&record);
  std::fprintf(stderr, "EXIT PROCEDURE kind=%d text=%.*s\n", record.kind, record.length, record.text);
}

TEST_F(DynamicCallDeathTest, AccessViolationInACalledProgramReachesTheExitProcedure) {
  std::string file = dir_.file("entries.inf");
  std::ofstream(file) << "[ENTRY]\nTCRASH=TCALLA.DLL\n";
  ScopedEnv entries("@ZEV_ENTRYFILE", file.c_str());
  EXPECT_EXIT(in_main_program([](PROGRAM_CONTROL_AREA* area) {
                int32_t install = 0;
                void* procedure = reinterpret_cast<void*>(&exit_procedure_reports);
                CBL_EXIT_PROC(&install, &procedure);
                CallRequest crash("TCRASH");
                crash.run(area, 0);
                crash.call_entry();
              }),
              testing::KilledBySignal(SIGSEGV), "EXIT PROCEDURE kind=2 text=ACCESS_VIOLATION");
}

// A record of CBL_SUBSYSTEM with the program's name.
struct SubsystemRecord {
  SUBSYSTEM_RECORD head{};
  char more[16]{};
  explicit SubsystemRecord(const char* name) {
    head.name_length = static_cast<uint32_t>(std::strlen(name));
    std::memcpy(head.name, name, head.name_length);
  }
};

TEST_F(DynamicCallTest, SubsystemRecordsWhatItsHeadCallsAndCancelsItAll) {
  std::string file = dir_.file("entries.inf");
  std::ofstream(file) << "[ENTRY]\nTCALLB=TCALLA.DLL\nTCALLC=TCALLA.DLL\n";
  ScopedEnv entries("@ZEV_ENTRYFILE", file.c_str());
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    int32_t declare = 0, cancel = 1;
    SubsystemRecord head("TCALLA");
    ASSERT_EQ(CBL_SUBSYSTEM(&declare, &head.head), 0);
    ASSERT_NE(head.head.handle, nullptr);
    EXPECT_EQ(CBL_SUBSYSTEM(&declare, &head.head), -3) << "declared already";
    EXPECT_EQ(CallRequest("TCALLA").run(area, 8), -4) << "a declared head stays";
    // The head's call opens the recording, which the head's return closes.
    CallRequest call_head("TCALLA");
    ASSERT_EQ(call_head.run(area, 0), 0);
    EXPECT_TRUE(pcb_->process_flags & PCB_PROC_CALL_RECORDING);
    EXPECT_EQ(area->frame_block->pending_call_request, head.head.handle);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 1u) << "recorded as the head's member";
    call_head.call_entry();
    EXPECT_FALSE(pcb_->process_flags & PCB_PROC_CALL_RECORDING) << "the head returned";
    EXPECT_EQ(call_by_name(area, "TCALLC"), 1u) << "after the recording: not a member";
    EXPECT_EQ(call_by_name(area, "TCALLB"), 2u);

    EXPECT_EQ(CBL_SUBSYSTEM(&cancel, &head.head), 0);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 1u) << "the member was cancelled";
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u) << "the head too";
    EXPECT_EQ(call_by_name(area, "TCALLC"), 2u) << "the program called after it stays";
    EXPECT_EQ(CBL_SUBSYSTEM(&cancel, &head.head), -4) << "no longer a declared handle";
  });
}

// Whether a library is loaded now (without keeping it loaded).
bool library_loaded(const char* name) {
  void* handle = platform::os::loaded_library(name);
  if (handle != nullptr) platform::os::free_library(handle);
  return handle != nullptr;
}

// TCALLA, TCALLB and TCALLC share one library through the key PROGS.
class SharedLibraryKeyTest : public DynamicCallTest {
 protected:
  std::string file_ = dir_.file("entries.inf");
  bool written_ = static_cast<bool>(
      std::ofstream(file_) << "[ENTRY]\nTCALLA = PROGS\nTCALLB = PROGS\nTCALLC = PROGS\nPROGS = TCALLA.DLL\n");
  ScopedEnv entries_{"@ZEV_ENTRYFILE", file_.c_str()};
};

TEST_F(SharedLibraryKeyTest, CancelGivesTheProgramFreshStorageAndLeavesItsPartnersAlone) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 2u);
    EXPECT_EQ(CallRequest("TCALLB").run(area, 8), 0);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 1u) << "the cancelled program's own storage is new";
    EXPECT_EQ(call_by_name(area, "TCALLA"), 2u) << "its partner keeps its storage";

    // A subsystem cancel does the same for each program it recorded.
    int32_t declare = 0, cancel = 1;
    SubsystemRecord head("TCALLC");
    ASSERT_EQ(CBL_SUBSYSTEM(&declare, &head.head), 0);
    CallRequest call_head("TCALLC");
    ASSERT_EQ(call_head.run(area, 0), 0);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 2u) << "recorded as the head's member";
    EXPECT_EQ(call_head.call_entry(), 1u);
    EXPECT_EQ(CBL_SUBSYSTEM(&cancel, &head.head), 0);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLC"), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLA"), 3u);
  });
}

TEST_F(SharedLibraryKeyTest, SingleThreadCancelFreesTheLibraryOnlyWhenNoProgramUsesIt) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    pcb_->single_thread = 1;
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 1u);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 2u);
    EXPECT_EQ(CallRequest("TCALLB").run(area, 8), 0);
    EXPECT_TRUE(library_loaded("TCALLA")) << "TCALLA still uses the library";
    EXPECT_EQ(call_by_name(area, "TCALLA"), 2u);
    EXPECT_EQ(call_by_name(area, "TCALLB"), 1u);
    EXPECT_EQ(CallRequest("TCALLA").run(area, 8), 0);
    EXPECT_EQ(CallRequest("TCALLB").run(area, 8), 0);
    EXPECT_FALSE(library_loaded("TCALLA")) << "the last program's CANCEL frees it";
    EXPECT_EQ(call_by_name(area, "TCALLA"), 1u) << "loaded again";
    EXPECT_EQ(CallRequest("TCALLA").run(area, 8), 0);
  });
}

}  // namespace
