// A test's procedure run as a compiled program that uses the bridge's
// classes: its name pool and its one declarative, USE AFTER EXCEPTION
// OBJECT YJ-JAVA-ERROR, which takes the exception objects that the methods
// it invokes raise. `call` makes an INVOKE and gives back the object the
// declarative caught (NULL when none), which the test then asks and
// releases. Each case runs in a process of its own, with the Java VM
// settings of the bridge's tests; the output lines of SYSERR are read from
// standard error.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "objects/javabridge/classes/java_classes.h"
#include "objects/javabridge/javabridge.h"
#include "objects/javabridge/tests/classes/adapters/test_adapters.h"
#include "objects/javabridge/tests/java_vm_fixture.h"
#include "objects/javabridge/tests/python_codecs.h"
#include "objects/units/unit_statements.h"
#include "testing/object_program.h"

namespace java_class_testing {

using object_units::ArgumentLengths;
using object_units::into_flag;
using object_units::into_reference;
using object_units::into_word;
using object_units::InvokeOutcome;
using object_units::method_named;
using object_units::Receiving;

// The program's name pool: "YJ-JAVA-ERROR" at 1, "YJ-JAVA-BASE" at 15.
inline const uint8_t kNamePool[] = {0,   13,  'Y', 'J', '-', 'J', 'A', 'V', 'A', '-', 'E', 'R', 'R', 'O',
                                    'R', 12,  'Y', 'J', '-', 'J', 'A', 'V', 'A', '-', 'B', 'A', 'S', 'E'};
inline const CONFORMANCE_DESCRIPTOR kErrorItem{0, {}, 1};
inline const CONFORMANCE_DESCRIPTOR kAdapterItem{0, {}, 15};
// The declarative table: declarative 1 takes YJ-JAVA-ERROR objects.
inline const uint32_t kDeclaratives[] = {1, HANDLER_FOR_INSTANCES, 1, 1};

struct JavaProgram : object_units::UnitState {
  // Items of the program's WORKING-STORAGE: the classes it names.
  OBJECT_REFERENCE control{};
  OBJECT_REFERENCE error_class{};
  OBJECT_REFERENCE base{};
  OBJECT_REFERENCE animal{};
  OBJECT_REFERENCE dog{};
  OBJECT_REFERENCE stone{};
  OBJECT_REFERENCE long_name{};

  // INVOKE receiver method [USING items] [RETURNING item]; the YJ-JAVA-ERROR
  // its declarative caught (counted for the caller), else NULL.
  template <typename... Items>
  OBJECT_REFERENCE call(const OBJECT_REFERENCE& receiver, const char* method, const Receiving& receiving,
                        Items... using_items) {
    InvokeOutcome outcome = object_units::invoke(*this, receiver, method_named(method), receiving, using_items...);
    return caught(outcome);
  }
  OBJECT_REFERENCE caught(const InvokeOutcome& outcome) {
    OBJECT_REFERENCE error{};
    if (outcome.declarative != 1) return error;
    object_units::set_reference(*this, error, object_units::pending_exception(*this));
    object_units::end_declarative(*this);
    return error;
  }
  void release(OBJECT_REFERENCE& item) { object_units::set_null(*this, item); }

  // What a YJ-JAVA-ERROR object tells.
  int32_t code_of(const OBJECT_REFERENCE& error) {
    int32_t code = 0;
    call(error, "GET-CODE", into_word(code));
    return code;
  }
  // GET-MESSAGE into an item of `size` bytes: the item and the length returned.
  std::pair<std::string, int32_t> message_of(const OBJECT_REFERENCE& error, uint32_t size = 1024) {
    std::string item(size, '#');
    int32_t length = -1;
    const ArgumentLengths lengths{size};
    object_units::invoke(*this, error, method_named("GET-MESSAGE"), into_word(length), lengths, item.data());
    return {item, length};
  }
};

// The Java reference an adapter object wraps (GET-JAVA-OBJECT).
inline jobject java_object_of(JavaProgram& program, const OBJECT_REFERENCE& adapter) {
  jobject reference = nullptr;
  program.call(adapter, "GET-JAVA-OBJECT", Receiving{}, &reference);
  return reference;
}

// J-EQUALS: '1' when both wrap the same Java object.
inline char equals_of(JavaProgram& program, const OBJECT_REFERENCE& adapter, OBJECT_REFERENCE other) {
  char flag = '?';
  program.call(adapter, "J-EQUALS", into_flag(flag), &other);
  return flag;
}

class JavaClassTest : public javabridge_testing::JavaVmTest {
 public:
  template <typename Body>
  void as_program(Body body, const char* name = "JAVATEST") {
    testing_support::call_object_program(
        name, kNamePool, reinterpret_cast<const uint8_t*>(kDeclaratives),
        [&](testing_support::ProgramContext& context, EXCEPTION_HANDLER_RECORD& record) {
          JavaProgram program{};
          program.area = context.area;
          program.exception_record = &record;
          using Named = std::pair<OBJECT_REFERENCE*, ClassFactoryEntry>;
          for (auto [item, factory] : {Named{&program.control, &yj_java_control_factory},
                                       Named{&program.error_class, &yj_java_error_factory},
                                       Named{&program.base, &yj_java_base_factory},
                                       Named{&program.animal, &_ANIMAL_FACTORY}, Named{&program.dog, &_DOG_FACTORY},
                                       Named{&program.stone, &_STONE_FACTORY},
                                       Named{&program.long_name, &long_name_factory}}) {
            object_units::factory_object(program, *item, factory);
          }
          body(program);
        });
  }

  // As a program that starts (or joins) the VM with the control class.
  template <typename Body>
  void with_vm(Body body) {
    as_program([&](JavaProgram& program) {
      ASSERT_TRUE(object_units::is_null(program.call(program.control, "JVM-INIT", Receiving{})));
      body(program);
    });
  }

  // Runs `body` and gives what it wrote to standard error (the SYSERR
  // lines), without the VM's note of the options it picked up.
  template <typename Body>
  static std::string syserr_of(Body body) {
    testing::internal::CaptureStderr();
    body();
    std::string written = testing::internal::GetCapturedStderr();
    const std::string note = "Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni\n";
    if (auto at = written.find(note); at != std::string::npos) written.erase(at, note.size());
    return written;
  }

 protected:

  testing_support::ScopedEnv shorten_{"@ZEV_SHORTEN_MESSAGE", "YES"};
  testing_support::ScopedEnv no_lc_all_{"LC_ALL", nullptr};
  testing_support::ScopedEnv no_lc_messages_{"LC_MESSAGES", nullptr};
  testing_support::ScopedEnv english_{"LANG", "C"};
  testing_support::ScopedEnv no_switch_{"COBJNI_NOMESSAGE", nullptr};
  // A windowed run, whose messages go to message boxes (line() below).
  testing_support::ScopedEnv headless_{"COBPLAT_CONSOLE", "HEADLESS"};
};

// A SYSERR line as standard error shows it: the message service routes it
// like a runtime message, to a message box, which the platform layer writes
// there with its caption.
inline std::string line(const std::string& text) { return "[COBOL] " + text + "\n"; }

// The Japanese text of a message, as Shift-JIS bytes (Python's cp932 codec).
inline std::string shift_jis(const std::string& utf8) {
  std::string hex;
  char digits[3];
  for (unsigned char c : utf8) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    hex += digits;
  }
  return javabridge_testing::python_bytes("bytes.fromhex('" + hex + "').decode('utf-8').encode('cp932')");
}

// The VM's heap in use after a collection, through JNI on the program's
// thread (attached by JVM-INIT).
inline int64_t java_heap_used() {
  std::string path = std::string(JAVABRIDGE_JDK_HOME) + "/lib/server/libjvm.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  auto created = reinterpret_cast<jint (*)(JavaVM**, jsize, jsize*)>(dlsym(library, "JNI_GetCreatedJavaVMs"));
  JavaVM* vm = nullptr;
  jsize count = 0;
  created(&vm, 1, &count);
  JNIEnv* env = nullptr;
  vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2);
  jclass runtime_class = env->FindClass("java/lang/Runtime");
  jobject runtime = env->CallStaticObjectMethod(
      runtime_class, env->GetStaticMethodID(runtime_class, "getRuntime", "()Ljava/lang/Runtime;"));
  EXPECT_FALSE(env->ExceptionCheck());
  env->CallVoidMethod(runtime, env->GetMethodID(runtime_class, "gc", "()V"));
  EXPECT_FALSE(env->ExceptionCheck());
  jlong total = env->CallLongMethod(runtime, env->GetMethodID(runtime_class, "totalMemory", "()J"));
  EXPECT_FALSE(env->ExceptionCheck());
  jlong free = env->CallLongMethod(runtime, env->GetMethodID(runtime_class, "freeMemory", "()J"));
  EXPECT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(runtime);
  env->DeleteLocalRef(runtime_class);
  dlclose(library);
  return total - free;
}

}  // namespace java_class_testing
