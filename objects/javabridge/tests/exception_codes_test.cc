// Pending Java exceptions as the bridge's codes, thrown by real Java code and
// by the VM's own class loading.
#include "objects/javabridge/exception_codes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "objects/javabridge/tests/java_vm_fixture.h"
#include "objects/javabridge/local_ref.h"
#include "testing/read_file.h"

namespace {

using javabridge::cobjni_exception_code;

// Provokes exceptions in a real VM and follows them through cobjni_exception_code, which turns the
// pending one into a number, clears it in the VM and keeps it for the calling thread.
// COBJNI_EXCEPTION_OCCURED then shows the kept one until COBJNI_EXCEPTION_CLEAR. SetUp writes the
// broken class files before it creates the VM. The tests then leave an exception pending, through
// the thrower and finder helpers or a direct call, and check the code and what remains.
class ExceptionCodeTest : public javabridge_testing::JavaVmTest {
 protected:
  void SetUp() override {
    // Classes the VM must refuse: a pair that extend each other (CircB's
    // superclass renamed from CircZ to CircA, a name of the same length)
    // and a class file that is no class file.
    std::filesystem::create_directories(extra_classes());
    std::string staging = JAVABRIDGE_TEST_STAGING;
    std::filesystem::copy_file(staging + "/CircA.class", extra_classes() + "/CircA.class");
    std::string circ_b = testing_support::read_file(staging + "/CircB.class");
    auto at = circ_b.find("CircZ");
    // Stops before replace(), which throws when given npos as its position.
    ASSERT_NE(at, std::string::npos);
    // A class file stores each name with its byte length in front, so only a name of equal length
    // can be swapped in without damaging the file.
    circ_b.replace(at, 5, "CircA");
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // VM starts.
    std::ofstream(extra_classes() + "/CircB.class", std::ios::binary) << circ_b;
    std::ofstream(extra_classes() + "/Damaged.class", std::ios::binary) << "\xCA\xFE\xBA\xBE\x00\x00";
    env_ = create_vm();
    ASSERT_NE(env_, nullptr);
  }

  // Leaves the exception pending.
  static void find_class(JNIEnv* env, const char* name) {
    jclass found = env->FindClass(name);
    EXPECT_EQ(found, nullptr) << name;
    (void)env->ExceptionCheck();
  }

  JNIEnv* env_ = nullptr;
};

TEST_F(ExceptionCodeTest, EachNamedClassHasItsCodeAndOthersGiveMinusOne) {
  struct Case {
    const char* what;
    std::function<void(JNIEnv*)> provoke;
    int32_t code;
  };
  // The helpers below return functions that keep only the name's pointer. This works because the
  // names are string literals, which live as long as the process.
  auto thrower = [](const char* method) {
    return [method](JNIEnv* env) { call_static(env, "Thrower", method); };
  };
  auto finder = [](const char* name) { return [name](JNIEnv* env) { find_class(env, name); }; };
  auto missing_member = [](bool field) {
    return [field](JNIEnv* env) {
      // The class itself must be found, so that the pending exception comes from the member
      // lookup: -5 for the field, -2 for the method.
      javabridge::LocalRef thrower_class(env, env->FindClass("Thrower"));
      bool found = field ? env->GetStaticFieldID(thrower_class.get(), "missing", "I") != nullptr
                         : env->GetStaticMethodID(thrower_class.get(), "missing", "()V") != nullptr;
      EXPECT_FALSE(found);
    };
  };
  // The exact class decides, not the inheritance: a missing field gives -5, but a user's subclass
  // of NoSuchFieldError gives -1.
  const Case cases[] = {
      {"index with message", thrower("indexWithMessage"), -6},
      {"index without message", thrower("indexWithoutMessage"), -6},
      {"string index", thrower("stringIndex"), -1},
      {"subclass of NoSuchFieldError", thrower("userFieldError"), -1},
      {"huge array", thrower("outOfMemory"), -4},
      {"array store", thrower("arrayStore"), -9},
      {"abstract class", thrower("instantiateAbstract"), -11},
      {"text that throws", thrower("badText"), -1},
      {"failing initializer", finder("FailingInit"), -3},
      {"missing class", finder("does/not/Exist"), -10},
      {"circular classes", finder("CircA"), -8},
      {"damaged class file", finder("Damaged"), -7},
      {"missing method", missing_member(false), -2},
      {"missing field", missing_member(true), -5},
  };
  for (const Case& c : cases) {
    c.provoke(env_);
    // Taken before the translation, which clears the VM's pending exception; afterwards there
    // would be nothing to compare the kept one with.
    jthrowable pending = env_->ExceptionOccurred();
    ASSERT_NE(pending, nullptr) << c.what;
    EXPECT_EQ(cobjni_exception_code(env_), c.code) << c.what;
    EXPECT_FALSE(env_->ExceptionCheck()) << c.what;
    // Two references to one object may differ as pointers, so JNI has to compare them. The kept
    // exception is not cleared between cases, so this also shows that each new one replaces the
    // last.
    EXPECT_TRUE(env_->IsSameObject(COBJNI_EXCEPTION_OCCURED(), pending)) << c.what;
    env_->DeleteLocalRef(pending);
  }
}

TEST_F(ExceptionCodeTest, TheKeptExceptionOutlivesTheVmsUntilCleared) {
  EXPECT_EQ(cobjni_exception_code(env_), 0);
  EXPECT_EQ(COBJNI_EXCEPTION_OCCURED(), nullptr);
  find_class(env_, "does/not/Exist");
  EXPECT_EQ(cobjni_exception_code(env_), -10);
  jthrowable kept = COBJNI_EXCEPTION_OCCURED();
  ASSERT_NE(kept, nullptr);
  // Nothing pending leaves the kept one as it was.
  EXPECT_EQ(cobjni_exception_code(env_), 0);
  EXPECT_EQ(COBJNI_EXCEPTION_OCCURED(), kept);
  // Another thread keeps its own: it sees none of this thread's.
  std::thread([] {
    // A native thread must be attached before it uses JNI, and detached again before it ends.
    ASSERT_EQ(COBJNI_ATTACH_CURRENT_THREAD(), 0);
    EXPECT_EQ(COBJNI_EXCEPTION_OCCURED(), nullptr);
    EXPECT_EQ(COBJNI_DETACH_CURRENT_THREAD(), JNI_OK);
  }).join();
  // The other thread's attach and detach have not disturbed the exception kept here.
  EXPECT_EQ(COBJNI_EXCEPTION_OCCURED(), kept);
  COBJNI_EXCEPTION_CLEAR();
  EXPECT_EQ(COBJNI_EXCEPTION_OCCURED(), nullptr);
  // Without a kept one, the exception pending in the VM is shown; clearing ends it.
  find_class(env_, "does/not/Exist");
  // The code was not asked for this time, so nothing has been kept and the exception is still
  // pending in the VM.
  jthrowable pending = COBJNI_EXCEPTION_OCCURED();
  EXPECT_NE(pending, nullptr);
  COBJNI_EXCEPTION_CLEAR();
  EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(ExceptionCodeTest, OutOfMemoryInTheBridgeThrowsAPlainException) {
  javabridge::cobjni_throw_out_of_memory(env_);
  jthrowable thrown = env_->ExceptionOccurred();
  ASSERT_NE(thrown, nullptr);
  // This must come before the JNI calls below, which may not be made while an exception is
  // pending. The code is -1, unlike the -4 of the huge array, because the thrown class is plain
  // java.lang.Exception.
  EXPECT_EQ(cobjni_exception_code(env_), -1);
  jclass thrown_class = env_->GetObjectClass(thrown);
  // toString joins the class name and the message, so one comparison checks both.
  jmethodID to_string = env_->GetMethodID(thrown_class, "toString", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(env_->CallObjectMethod(thrown, to_string));
  ASSERT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(text_of(env_, text), "java.lang.Exception: Out of memory in Tarvil class runtime.");
}

}  // namespace
