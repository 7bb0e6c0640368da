// What a test of the bridge needs around a Java VM: a settings store of its
// own, the JDK in JAVA_HOME, JNI calls checked by the VM, and the test
// classes on the class path. Each test process creates one VM at most.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "objects/javabridge/javabridge.h"
#include "objects/javabridge/vm_state.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace javabridge_testing {

class JavaVmTest : public ::testing::Test {
 protected:
  // Extra class-path folders go into `extra_classes` before create_vm().
  testing_support::TempDir folder_;
  std::string extra_classes() const { return folder_.file("classes"); }

  testing_support::ScopedEnv registry_{"COBPLAT_REGISTRY_MACHINE", folder_.file("registry").c_str()};
  testing_support::ScopedEnv java_home_{"JAVA_HOME", JAVABRIDGE_JDK_HOME};
  testing_support::ScopedEnv check_jni_{"JAVA_TOOL_OPTIONS", "-Xcheck:jni"};
  testing_support::ScopedEnv class_path_{"COBJNI_CLASSPATH",
                                         (std::string(JAVABRIDGE_TEST_CLASSES) + ":" + extra_classes()).c_str()};

  JNIEnv* create_vm() {
    EXPECT_EQ(COBJNI_CREATE_JAVAVM(), 0);
    JNIEnv* env = javabridge::cobjni_current_env();
    EXPECT_NE(env, nullptr);
    return env;
  }

  // Calls a static void method without arguments and leaves what it throws pending.
  static void call_static(JNIEnv* env, const char* class_name, const char* method) {
    jclass found = env->FindClass(class_name);
    ASSERT_NE(found, nullptr) << class_name;
    jmethodID id = env->GetStaticMethodID(found, method, "()V");
    ASSERT_NE(id, nullptr) << method;
    env->CallStaticVoidMethod(found, id);
    // Leaves the exception pending; the check satisfies the VM's JNI checks.
    (void)env->ExceptionCheck();
    env->DeleteLocalRef(found);
  }

  // The text of a Java string, for checks.
  static std::string text_of(JNIEnv* env, jstring text) {
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy = chars;
    env->ReleaseStringUTFChars(text, chars);
    return copy;
  }

  static std::string system_property(JNIEnv* env, const char* name) {
    jclass system = env->FindClass("java/lang/System");
    jmethodID get = env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring key = env->NewStringUTF(name);
    auto value = static_cast<jstring>(env->CallStaticObjectMethod(system, get, key));
    EXPECT_FALSE(env->ExceptionCheck());
    std::string text = value ? text_of(env, value) : "(null)";
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
    if (value) env->DeleteLocalRef(value);
    return text;
  }
};

}  // namespace javabridge_testing
