// YJ-JAVA-CONTROL as programs use it: JVM-INIT, JVM-ATTACH, JVM-DETACH and
// JVM-TERMINATE, the SYSERR line and the YJ-JAVA-ERROR of each failure in
// English and Japanese, the COBJNI_NOMESSAGE switch, and the factory
// object's lock.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "objects/javabridge/tests/classes/java_class_program.h"

namespace {

using namespace java_class_testing;

// Drives the control object's methods through as_program and checks both results of a call: the
// text syserr_of captured and the object reference the call returned, where null means that no
// error was raised. Tests that need a failure call without_vm_library() first, because the
// environment must be changed before the method looks for a VM. JVM-TERMINATE gives null and
// writes no line even in that setup. The lock test skips the output capture, holds the factory
// object's lock itself and watches a second thread wait for it.
class JavaControlClassTest : public JavaClassTest {
 protected:
  // No VM library: the settings store names none and JAVA_HOME is unset.
  void without_vm_library() { no_java_home_.emplace("JAVA_HOME", nullptr); }
  std::optional<testing_support::ScopedEnv> no_java_home_;
};

struct FailureCase {
  const char* method;
  int32_t code;
  std::string english;
  std::string japanese;  // UTF-8
};
// The table is built on the first call and lives until the process ends, so the returned reference
// stays valid for the loops that use it.
const std::vector<FailureCase>& failure_cases() {
  static const std::vector<FailureCase> cases = {
      {"JVM-INIT", 12,
       "YJ-JAVA-CONTROL: Java VM initialization failed.  Check the environment variables (PATH, COBJNI_CLASSPATH) "
       "and JDK or JRE install environment. ",
       "YJ-JAVA-CONTROL: Java VMの初期化に失敗しました。環境変数(PATH, "
       "COBJNI_CLASSPATH)の値、JDKまたはJREのインストール環境を確認してください。"},
      {"JVM-ATTACH", 18, "YJ-JAVA-CONTROL: The current thread could not be connected to Java VM. ",
       "YJ-JAVA-CONTROL: カレントスレッドをJava VMへ接続できませんでした。"},
      {"JVM-DETACH", 19, "YJ-JAVA-CONTROL: The current thread could not be disconnected from Java VM. ",
       "YJ-JAVA-CONTROL: カレントスレッドをJava VMから分離できませんでした。"},
  };
  return cases;
}

TEST_F(JavaControlClassTest, FailuresWriteTheirLineAndRaiseTheirCodeInBothLanguages) {
  without_vm_library();
  for (bool japanese : {false, true}) {
    // Declared inside the loop, so the Japanese setting lasts for one pass; the English pass does
    // not touch LANG.
    std::optional<testing_support::ScopedEnv> language;
    if (japanese) language.emplace("LANG", "ja_JP.UTF-8");
    for (const FailureCase& c : failure_cases()) {
      // The object's text is in the program's code; the line on the
      // standard error stream is in the locale's (UTF-8).
      std::string text = japanese ? shift_jis(c.japanese) : c.english;
      const std::string shown = japanese ? c.japanese : c.english;
      OBJECT_REFERENCE error{};
      std::pair<std::string, int32_t> message;
      int32_t code = 0;
      std::string written = syserr_of([&] {
        as_program([&](JavaProgram& program) {
          error = program.call(program.control, c.method, Receiving{});
          // A failed assertion leaves only this lambda. The checks below still run, with code 0
          // and an empty message.
          ASSERT_FALSE(object_units::is_null(error)) << c.method;
          code = program.code_of(error);
          // An item of 1,100 bytes is longer than the stored 1,024, so the padding shows as well.
          // The English JVM-INIT text gives 142 text bytes, 882 zeros and 76 spaces.
          message = program.message_of(error, 1100);
          program.release(error);
        });
      });
      EXPECT_EQ(written, line(shown)) << c.method << japanese;
      EXPECT_EQ(code, c.code) << c.method;
      // The length counts bytes in the program's code, so the Japanese texts are measured in
      // Shift-JIS and not in the UTF-8 of the table.
      EXPECT_EQ(message.second, static_cast<int32_t>(text.size())) << c.method;
      // The displayed bytes, the zeros of the rest of the 1,024-byte buffer,
      // then spaces.
      EXPECT_EQ(message.first, text + std::string(1024 - text.size(), '\0') + std::string(76, ' ')) << c.method;
    }
  }
  // Pins the table itself: the two blanks after "failed." and the one at the end count towards the
  // 142 bytes, so tidying the literal breaks this check.
  EXPECT_EQ(failure_cases()[0].english.size(), 142u);
}

TEST_F(JavaControlClassTest, OnlyYesInCapitalsSuppressesTheLine) {
  without_vm_library();
  // A trailing blank still counts as YES, but another letter case, further characters or an empty
  // value leave the line on.
  const std::pair<const char*, bool> cases[] = {{"YES", true}, {"YES ", true}, {"yes", false}, {"YESS", false},
                                                {"YES1234567", false}, {"", false}};
  for (auto [value, suppressed] : cases) {
    testing_support::ScopedEnv setting("COBJNI_NOMESSAGE", value);
    int32_t code = 0;
    std::string written = syserr_of([&] {
      as_program([&](JavaProgram& program) {
        OBJECT_REFERENCE error = program.call(program.control, "JVM-INIT", Receiving{});
        code = program.code_of(error);
        program.release(error);
      });
    });
    EXPECT_EQ(written.empty(), suppressed) << "'" << value << "'";
    EXPECT_EQ(code, 12) << "the exception is raised all the same: '" << value << "'";
  }
}

TEST_F(JavaControlClassTest, AStartedVmIsJoinedAttachedAndDetachedQuietly) {
  std::string written = syserr_of([&] {
    as_program([&](JavaProgram& program) {
      EXPECT_TRUE(object_units::is_null(program.call(program.control, "JVM-INIT", Receiving{})));
      EXPECT_TRUE(object_units::is_null(program.call(program.control, "JVM-TERMINATE", Receiving{})));
    });
    // A new thread is used so that JVM-ATTACH runs on one that did not start the VM. It succeeds
    // although JVM-TERMINATE has already run above. The join stays inside syserr_of so that what
    // the thread writes is captured.
    std::thread([&] {
      as_program([&](JavaProgram& program) {
        EXPECT_TRUE(object_units::is_null(program.call(program.control, "JVM-ATTACH", Receiving{})));
        EXPECT_TRUE(object_units::is_null(program.call(program.control, "JVM-DETACH", Receiving{})));
      });
    }).join();
  });
  EXPECT_EQ(written, "");
}

TEST_F(JavaControlClassTest, JvmTerminateAlwaysReturns) {
  without_vm_library();
  std::string written = syserr_of([&] {
    as_program([&](JavaProgram& program) {
      EXPECT_TRUE(object_units::is_null(program.call(program.control, "JVM-TERMINATE", Receiving{})));
    });
  });
  EXPECT_EQ(written, "");
}

TEST_F(JavaControlClassTest, TheMethodsWaitForTheFactoryObjectsLock) {
  OBJECT_REFERENCE control{};
  // Takes the reference out of the program, because the two lock calls below run outside
  // as_program.
  as_program([&](JavaProgram& program) { object_units::set_reference(program, control, program.control); });
  void* data = nullptr;
  QTR1LOBJ(0, 4, &control, &data);  // another activation holds the lock
  std::atomic<bool> returned{false};
  std::thread other([&] {
    as_program([&](JavaProgram& program) {
      program.call(program.control, "JVM-TERMINATE", Receiving{});
      returned = true;
    });
  });
  // A slow start of the other thread cannot fail the next check, since the flag is then still
  // false; only a method that ignores the lock can set it in this time.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(returned.load());
  // This lets the waiting thread go on. It must come before join(), which would otherwise wait for
  // a thread that waits for this lock.
  QTR1LOBJ(0, 12, &control, nullptr);
  other.join();
  EXPECT_TRUE(returned.load());
}

}  // namespace
