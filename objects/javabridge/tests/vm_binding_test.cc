// Binding, joining and creating the VM, attaching threads: against the JDK's
// own libjvm.so.
#include <locale.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "objects/javabridge/tests/java_vm_fixture.h"
#include "objects/javabridge/vm_creation.h"
#include "objects/javabridge/vm_library.h"
#include "platform/os/settings/registry.h"
#include "testing/user_locales.h"

namespace {

using javabridge::vm_state;
using javabridge_testing::JavaVmTest;
using testing_support::ScopedEnv;

TEST(JdkVersionValueNameTest, JoinsThePiecesThatAreNotZero) {
  // A piece is dropped when it is zero as a whole: 1.0.10 loses its middle piece but keeps the
  // digit 0 of its last one, giving JDK110. An empty piece adds nothing.
  struct Case {
    const char* version;
    const char* name;
  };
  for (const Case& c : {Case{"1.4", "JDK14"}, Case{"1.6.0", "JDK16"}, Case{"1.4.2", "JDK142"}, Case{"17", "JDK17"},
                        Case{"1.0.10", "JDK110"}, Case{"", "JDK"}, Case{"1..2", "JDK12"},
                        Case{"123456789012", "JDK123456789012"}}) {
    EXPECT_EQ(javabridge::jdk_version_value_name(c.version).value_or("(none)"), c.name) << c.version;
  }
  // Twelve digits are still accepted above; the thirteenth makes the version unusable and no name
  // is returned.
  EXPECT_FALSE(javabridge::jdk_version_value_name("1234567890123"));
}

class VmLibraryPathTest : public JavaVmTest {
 protected:
  // Writes the install key the way the lookup reads it: one value holds the version, and a second,
  // named after that version, holds the folder. A null version or value name leaves that value
  // out. The ASSERT leaves this helper alone, so the calling test runs on after a failure.
  void store(const char* version, const char* value_name, const char* folder) {
    platform::os::RegistryKey key;
    auto root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
    ASSERT_EQ(platform::os::create_key(root, javabridge::kInstallKey, platform::os::KeyAccess::kReadWrite, key,
                                       nullptr),
              platform::os::RegistryResult::kSuccess);
    auto set = [&](const char* name, const char* text) {
      // The stored size includes the terminating zero, hence the 1 added to the length.
      platform::os::set_value(key, name, platform::os::kValueString, std::string_view(text, strlen(text) + 1));
    };
    if (version) set("JDK_CurrentVersion", version);
    if (value_name) set(value_name, folder);
  }
};

TEST_F(VmLibraryPathTest, TheStoreNamesTheJdkElseJavaHome) {
  EXPECT_EQ(javabridge::java_vm_library_path().value_or(""),
            std::string(JAVABRIDGE_JDK_HOME) + "/lib/server/libjvm.so");
  // The version 1.6.0 leads to the value JDK16 and that to the folder. The folder's trailing slash
  // must not be doubled in the path.
  store("1.6.0", "JDK16", "/opt/jdk16/");
  EXPECT_EQ(javabridge::java_vm_library_path().value_or(""), "/opt/jdk16/lib/server/libjvm.so");
}

TEST_F(VmLibraryPathTest, OnlyAnAbsoluteFolderIsLoaded) {
  {
    ScopedEnv relative("JAVA_HOME", "jdk");
    EXPECT_FALSE(javabridge::java_vm_library_path());
    // Both settings live to the end of the block and are undone in reverse order, which brings the
    // original JAVA_HOME back for the check after it.
    ScopedEnv unset("JAVA_HOME", nullptr);
    EXPECT_FALSE(javabridge::java_vm_library_path());
  }
  // A store that names a JDK decides, even when its folder is unusable.
  store("17", "JDK17", "jdk17");
  EXPECT_FALSE(javabridge::java_vm_library_path());
}

TEST(VmOptionsTest, OptionsFollowTheEnvironment) {
  // All five variables are removed first, so that settings of the user running the test can't add
  // options.
  ScopedEnv class_path("COBJNI_CLASSPATH", nullptr);
  ScopedEnv nstack("COBJNI_MAX_NSTACK", nullptr);
  ScopedEnv jstack("COBJNI_JAVA_STACK", nullptr);
  ScopedEnv min_heap("COBJNI_MIN_HEAP", nullptr);
  ScopedEnv max_heap("COBJNI_MAX_HEAP", nullptr);
  EXPECT_EQ(javabridge::vm_options_from_environment(), std::vector<std::string>{"-Djava.class.path=."});
  ScopedEnv set_heap("COBJNI_MAX_HEAP", "256m");
  // The value is cut to 250 characters, and the option name comes on top of that.
  ScopedEnv set_jstack("COBJNI_JAVA_STACK", std::string(300, '9').c_str());
  ScopedEnv set_path("COBJNI_CLASSPATH", std::string(40000, 'c').c_str());
  auto options = javabridge::vm_options_from_environment();
  ASSERT_EQ(options.size(), 3u);
  // For the class path the limit covers the whole option, its name included.
  EXPECT_EQ(options[0].size(), 32767u);
  EXPECT_EQ(options[1], "-Xoss" + std::string(250, '9'));
  EXPECT_EQ(options[2], "-Xmx256m");
}

TEST_F(JavaVmTest, CreationWaitsForAJdkThenCreatesWithTheEnvironmentsOptions) {
  {
    // A failed attempt must leave the state unbound, because the same process creates its VM a few
    // lines further down.
    ScopedEnv no_jdk("JAVA_HOME", nullptr);
    EXPECT_EQ(COBJNI_CREATE_JAVAVM(), -1);
    EXPECT_EQ(vm_state().bound, 0);
  }
  // Options are taken from the environment at creation, so the heap size has to be set before
  // create_vm.
  ScopedEnv heap("COBJNI_MAX_HEAP", "64m");
  JNIEnv* env = create_vm();
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(vm_state().mainEnv, env);
  EXPECT_EQ(vm_state().libraryKind, 2);
  EXPECT_EQ(system_property(env, "java.class.path"), std::string(JAVABRIDGE_TEST_CLASSES) + ":" + extra_classes());
  jclass runtime = env->FindClass("java/lang/Runtime");
  jobject current = env->CallStaticObjectMethod(
      runtime, env->GetStaticMethodID(runtime, "getRuntime", "()Ljava/lang/Runtime;"));
  ASSERT_FALSE(env->ExceptionCheck());
  jlong max_memory = env->CallLongMethod(current, env->GetMethodID(runtime, "maxMemory", "()J"));
  ASSERT_FALSE(env->ExceptionCheck());
  // The VM may report somewhat less than the limit it was given, since it can leave out a part of
  // the heap that is never usable, so a range from above 32 to 64 megabytes is accepted.
  EXPECT_LE(max_memory, 64 << 20);
  EXPECT_GT(max_memory, 32 << 20);
  // A VM lives as long as the process: a second one is refused, destroying does nothing.
  EXPECT_EQ(COBJNI_CREATE_JAVAVM(), 2);
  EXPECT_EQ(COBJNI_DESTROY_JAVAVM(), 0);
  EXPECT_EQ(javabridge::cobjni_current_env(), env);
}

std::string java_thread_name(JNIEnv* env) {
  jclass thread_class = env->FindClass("java/lang/Thread");
  jobject thread = env->CallStaticObjectMethod(
      thread_class, env->GetStaticMethodID(thread_class, "currentThread", "()Ljava/lang/Thread;"));
  // The check after each call matters under the VM's JNI checks, which warn when a call's possible
  // exception is not looked at.
  EXPECT_FALSE(env->ExceptionCheck());
  auto name = static_cast<jstring>(
      env->CallObjectMethod(thread, env->GetMethodID(thread_class, "getName", "()Ljava/lang/String;")));
  EXPECT_FALSE(env->ExceptionCheck());
  const char* chars = env->GetStringUTFChars(name, nullptr);
  // The characters belong to the VM until they are released, so they are copied first.
  std::string text = chars;
  env->ReleaseStringUTFChars(name, chars);
  return text;
}

TEST_F(JavaVmTest, FirstAttachCreatesTheVmOnAHomeThreadAndCountsItsAttaches) {
  EXPECT_EQ(javabridge::cobjni_current_env(), nullptr);
  // Without a VM there is nothing to detach from, and the entry reports an error.
  EXPECT_EQ(COBJNI_DETACH_CURRENT_THREAD(), JNI_ERR);
  ASSERT_EQ(COBJNI_ATTACH_CURRENT_THREAD(), 0);
  JNIEnv* env = javabridge::cobjni_current_env();
  ASSERT_NE(env, nullptr);
  // The VM was created on the home thread, which stays attached as "main".
  EXPECT_NE(vm_state().mainEnv, env);
  EXPECT_NE(java_thread_name(env), "main");
  EXPECT_EQ(vm_state().attachCount, 1);
  EXPECT_EQ(platform::os::thread_slot_get(vm_state().envSlot), env);

  // A thread the bridge did not attach has no environment; its detach counts nothing.
  std::thread([] {
    EXPECT_EQ(javabridge::cobjni_current_env(), nullptr);
    void* own = nullptr;
    // This attach goes straight to the VM, past the bridge's counter. The bridge still finds the
    // environment, because it is the VM that knows which threads are attached.
    ASSERT_EQ(vm_state().vm->AttachCurrentThread(&own, nullptr), JNI_OK);
    EXPECT_EQ(javabridge::cobjni_current_env(), own);
    EXPECT_EQ(COBJNI_DETACH_CURRENT_THREAD(), JNI_OK);
    EXPECT_EQ(javabridge::cobjni_current_env(), nullptr);
  }).join();
  EXPECT_EQ(vm_state().attachCount, 1);

  // Two attaches and one detach leave one counted and the slot in place.
  ASSERT_EQ(COBJNI_ATTACH_CURRENT_THREAD(), 0);
  EXPECT_EQ(vm_state().attachCount, 2);
  // JNI attaches don't nest: this one detach really detaches the thread, so its environment is
  // gone although the counter still says 1.
  EXPECT_EQ(COBJNI_DETACH_CURRENT_THREAD(), JNI_OK);
  EXPECT_EQ(vm_state().attachCount, 1);
  EXPECT_EQ(javabridge::cobjni_current_env(), nullptr);
  EXPECT_EQ(COBJNI_DETACH_CURRENT_THREAD(), JNI_OK);
  EXPECT_EQ(vm_state().attachCount, 0);
  // A detach too many succeeds as well, and the counter stops at 0 and doesn't go negative.
  EXPECT_EQ(COBJNI_DETACH_CURRENT_THREAD(), JNI_OK);
  EXPECT_EQ(vm_state().attachCount, 0);
}

TEST_F(JavaVmTest, AttachWithoutAJdkFailsAndCanBeRetried) {
  {
    ScopedEnv no_jdk("JAVA_HOME", nullptr);
    // The failure must not be remembered, or the second attach on this same thread would fail too.
    EXPECT_EQ(COBJNI_ATTACH_CURRENT_THREAD(), -1);
  }
  EXPECT_EQ(COBJNI_ATTACH_CURRENT_THREAD(), 0);
  EXPECT_EQ(vm_state().attachCount, 1);
}

TEST_F(JavaVmTest, HomeThreadReportsAFailedCreation) {
  // The VM refuses this heap size while starting on the home thread. The caller just sees -1; the
  // code of the creation itself is kept in homeError.
  ScopedEnv bad_heap("COBJNI_MAX_HEAP", "nonsense");
  EXPECT_EQ(COBJNI_ATTACH_CURRENT_THREAD(), -1);
  EXPECT_EQ(vm_state().homeError, 2);
  EXPECT_EQ(vm_state().vm, nullptr);
}

TEST_F(JavaVmTest, AJavaProcessIsJoinedOnceAndThenRefusesASecondVm) {
  // The JNI checks are switched on through the environment, and 2>&1 brings their warnings into
  // the text read here. In a sanitizer build the java program is not instrumented, so the runtime
  // has to be preloaded, and handle_segv=0 leaves SIGSEGV to the VM, which uses it itself.
  std::string command = std::string("JAVA_TOOL_OPTIONS=-Xcheck:jni ") +
#ifdef JAVABRIDGE_ASAN_RUNTIME
                        "LD_PRELOAD=" JAVABRIDGE_ASAN_RUNTIME
                        " ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 " +
#endif
                        JAVABRIDGE_JDK_HOME "/bin/java -Djava.library.path=" JAVABRIDGE_PROBE_FOLDER
                        " -cp " JAVABRIDGE_TEST_CLASSES " JoinProbe 2>&1";
  FILE* output = popen(command.c_str(), "r");
  ASSERT_NE(output, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, output)) text += buffer;
  EXPECT_EQ(pclose(output), 0) << text;
  // The VM's JNI checks found nothing to warn of; the last line is the answers.
  EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
  // The leading line break makes the answers a line of their own: 0 for joining the running VM, 2
  // for the refused second one.
  EXPECT_TRUE(text.ends_with("\n0 2\n")) << text;
}

// The VM takes the user's locale for the whole process as it starts; the
// run-time's numbers and letters keep their rules (a German session wrote
// 0.5 as "0,5" and read "1.5" as 1 after it, a Turkish one made 'i' upper
// case 'i'), the messages the user's language.
TEST_F(JavaVmTest, TheUsersLocaleLeavesTheRuntimesNumbersAndLettersAlone) {
  testing_support::TempDir locales;
  for (const char* name : {"de_DE", "tr_TR"}) {
    if (!testing_support::make_utf8_locale(locales, name)) GTEST_SKIP() << "localedef cannot make " << name;
  }
  ScopedEnv locale_path("LOCPATH", locales.path().c_str());
  // LC_ALL would override everything else, so it is removed along with the two categories under
  // test. LANG then supplies German numbers and letters, while LC_MESSAGES stays Turkish.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv numbers("LC_NUMERIC", nullptr);
  ScopedEnv letters("LC_CTYPE", nullptr);
  ScopedEnv language("LC_MESSAGES", "tr_TR.UTF-8");
  ScopedEnv user("LANG", "de_DE.UTF-8");
  ASSERT_NE(create_vm(), nullptr);
  EXPECT_EQ(testing_support::numbers_and_letters(), "0.5 1.5 I");
  EXPECT_STREQ(setlocale(LC_MESSAGES, nullptr), "tr_TR.UTF-8");
  // The locale belongs to the whole process, and the folder holding these locales goes away with
  // the test.
  setlocale(LC_ALL, "C");
}

TEST(LocaleEntriesTest, JapaneseUsersGetTwoAndTheCodeSetIsKept) {
  {
    ScopedEnv all("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(COBCOM_LOCALE(), 2);
  }
  {
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(COBCOM_LOCALE(), 1);
  }
  EXPECT_EQ(COBJNI_SET_RUNTIME_LOCALE(4), 4);
  EXPECT_EQ(vm_state().runtimeCodeSet, 4);
}

}  // namespace
