// Classes and separately compiled methods found at run time, as an INVOKE
// of compiled code and the libraries that hold only the PCB ask for them:
// libraries loaded once by the entry information or the default names, and
// the failures that end the run or are returned.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/tests/main_program_test.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ProgramContext;
using testing_support::ScopedEnv;
using testing_support::TempDir;

using MarkedEntry = const char* (*)();

std::string answer_of(void* entry) { return entry != nullptr ? reinterpret_cast<MarkedEntry>(entry)() : "<none>"; }

class DynamicClassesTest : public MainProgramTest {
 protected:
  DynamicClassesTest() : MainProgramTest("CLASSMAIN") {
    std::ofstream(entries_) << "[CLASS]\nTCLASSB = TCLASSLIB.DLL\nYJBASE = TCLASSLIB.DLL\n"
                               "[TCLASSC.METHOD]\nPOST = TMETHODS.DLL\n";
  }
  void TearDown() override {
    QTR1DYNC(reinterpret_cast<intptr_t>(pcb_), DYNC_PROCESS_END, 0, 0, 0, 0, 0, 0);
    MainProgramTest::TearDown();
  }
  template <typename Body>
  void in_main_program(Body body) {
    in_main_program_context([&](ProgramContext& program) { body(program.area); });
  }
  static std::string find_class(PROGRAM_CONTROL_AREA* area, const std::string& name) {
    void* factory = nullptr;
    CLASS_LOOKUP_REQUEST request{static_cast<uint32_t>(name.size()), name.data(), &factory};
    QTR1DYNC(reinterpret_cast<intptr_t>(area), DYNC_CLASS, reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0);
    return answer_of(factory);
  }
  static std::string find_method(PROGRAM_CONTROL_AREA* area, const std::string& class_name,
                                 const std::string& method, uint32_t argument_bytes = 8) {
    METHOD_LOOKUP_REQUEST request{static_cast<uint32_t>(class_name.size()), class_name.data(),
                                  static_cast<uint32_t>(method.size()), method.data(), nullptr, argument_bytes, 9};
    QTR1DYNC(reinterpret_cast<intptr_t>(area), DYNC_METHOD, reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0);
    EXPECT_EQ(request.result, 0);
    return answer_of(request.entry);
  }
  // A host's request: the answer and the system error code.
  std::pair<std::string, uint32_t> find_for_host(const std::string& name) {
    uint32_t error = 77;
    HOST_CLASS_REQUEST request{static_cast<uint32_t>(name.size()), name.data(), nullptr, &error};
    QTR1DYNC(reinterpret_cast<intptr_t>(pcb_), DYNC_HOST_CLASS, reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0,
             0);
    return {answer_of(request.factory), error};
  }

  TempDir dir_;
  std::string entries_ = dir_.file("entries.inf");
  ScopedEnv entry_file_{"@ZEV_ENTRYFILE", entries_.c_str()};
};
using DynamicClassesDeathTest = DynamicClassesTest;

TEST_F(DynamicClassesTest, ClassesAreLoadedOnFirstLookupAndKept) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    EXPECT_EQ(find_class(area, "TCLASSA"), "TCLASSA in TCLASSA") << "the class's name and .DLL";
    EXPECT_EQ(find_class(area, "TCLASSB"), "TCLASSB in TCLASSLIB") << "named by the entry information";
    // The table answers from now on: the entry information is not asked again.
    EXPECT_EQ(QTR1AENV(pcb_, OPTION_DELETE, "TCLASSB", nullptr, 7, 0, OPTION_TABLE_CLASSES, 0), 0);
    EXPECT_EQ(find_class(area, "TCLASSB"), "TCLASSB in TCLASSLIB");
    // A Unicode program passes its names in UTF-8.
    uint8_t code_set = area->code_set;
    area->code_set = CODE_SET_UNICODE;
    EXPECT_EQ(find_class(area, "TCLASSA"), "TCLASSA in TCLASSA");
    area->code_set = code_set;
  });
}

TEST_F(DynamicClassesTest, SeparatelyCompiledMethodsAreFoundAndKeptInTheirClassesRing) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    // __TCLASSA_DEPOSIT@8 in TCLASSA_DEPOSIT.DLL, found under its plain name.
    EXPECT_EQ(find_method(area, "TCLASSA", "DEPOSIT"), "TCLASSA.DEPOSIT in TCLASSA_DEPOSIT");
    EXPECT_EQ(find_method(area, "TCLASSC", "POST", 12), "TCLASSC.POST in TMETHODS") << "named by the entry file";
    // The method's class was never looked up: its node waits unresolved,
    // and the method is found again in its ring.
    EXPECT_EQ(find_method(area, "TCLASSC", "POST", 12), "TCLASSC.POST in TMETHODS");
    EXPECT_EQ(find_class(area, "TCLASSA"), "TCLASSA in TCLASSA") << "a class lookup resolves the waiting node";
    EXPECT_EQ(find_method(area, "TCLASSA", "DEPOSIT"), "TCLASSA.DEPOSIT in TCLASSA_DEPOSIT");
  });
}

TEST_F(DynamicClassesTest, HostRequestsReturnTheirFailures) {
  in_main_program([&](PROGRAM_CONTROL_AREA*) {
    EXPECT_EQ(find_for_host("TCLASSB"), std::make_pair(std::string("TCLASSB in TCLASSLIB"), 0u));
    EXPECT_EQ(find_for_host("NOCLASS"), std::make_pair(std::string("<none>"), 0x7Eu));
    EXPECT_EQ(find_for_host("TNOFACT"), std::make_pair(std::string("<none>"), 0x7Fu))
        << "the library is there but not the factory entry";
    // The root class comes from the class library, whatever the entry
    // information says.
    uint32_t error = 77;
    HOST_CLASS_REQUEST root{6, "YJBASE", nullptr, &error};
    QTR1DYNC(reinterpret_cast<intptr_t>(pcb_), DYNC_HOST_CLASS, reinterpret_cast<intptr_t>(&root), 0, 0, 0, 0, 0);
    platform::os::LibraryHandle class_library = platform::os::load_library("classroot");
    ASSERT_NE(class_library, nullptr);
    EXPECT_EQ(root.factory, platform::os::find_symbol(class_library, "_YJBASE_FACTORY"));
    EXPECT_EQ(error, 0u);
    platform::os::free_library(class_library);
    EXPECT_EQ(find_for_host("../TCLASSA"), std::make_pair(std::string("<none>"), 0x7Bu)) << "a name, not a path";
  });
}

TEST_F(DynamicClassesDeathTest, ProgramsEndTheRunWhenAClassOrMethodIsMissing) {
  in_main_program([&](PROGRAM_CONTROL_AREA* area) {
    EXPECT_EXIT(find_class(area, "NOCLASS"), testing::ExitedWithCode(255), "QTR0105I-U .*CLASS=NOCLASS CODE=0x7e");
    EXPECT_EXIT(find_class(area, "TNOFACT"), testing::ExitedWithCode(255), "QTR0105I-U .*CLASS=TNOFACT CODE=0x7f");
    for (const char* path : {"sub/TCLASSA", "..TCLASSA", "C:TCLASSA", "sub\\TCLASSA"}) {
      EXPECT_EXIT(find_class(area, path), testing::ExitedWithCode(255), "QTR0105I-U .*CODE=0x7b") << path;
    }
    EXPECT_EXIT(find_method(area, "TCLASSA", "WITHDRAW"), testing::ExitedWithCode(255),
                "QTR0103I-U .*METHOD=WITHDRAW CLASS=TCLASSA CODE=0x7e");
    EXPECT_EXIT(find_method(area, "TCLASSA", "../DEPOSIT"), testing::ExitedWithCode(255), "QTR0103I-U .*CODE=0x7b");
    area->code_set = CODE_SET_UNICODE;
    // A UTF-8 name that is no text, and one without a form in the ANSI code
    // page: the class ends the run, the method goes on with "?".
    EXPECT_EXIT(find_class(area, "BAD\xFF"), testing::ExitedWithCode(255), "QTR0086I-U .*CODE=0xffffffff");
    EXPECT_EXIT(find_method(area, "TCLASSA", "D\xC3\xA9P"), testing::ExitedWithCode(255),
                "QTR0086I-E.*QTR0103I-U .*METHOD=D.P CLASS=TCLASSA");
    EXPECT_EXIT(QTR1DYNC(reinterpret_cast<intptr_t>(area), 24, 0, 0, 0, 0, 0, 0), testing::ExitedWithCode(255),
                "QTR0099I-U .*CODE=9999");
  });
}

}  // namespace
