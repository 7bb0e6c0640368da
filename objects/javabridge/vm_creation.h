// Creating a Java VM with options from the COBJNI_* environment variables,
// and making the system class loader a thread's context class loader.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace javabridge {

// The VM options the environment asks for: the class path (COBJNI_CLASSPATH,
// "." when unset), then -Xss, -Xoss, -Xms and -Xmx for COBJNI_MAX_NSTACK,
// COBJNI_JAVA_STACK, COBJNI_MIN_HEAP and COBJNI_MAX_HEAP when set.
std::vector<std::string> vm_options_from_environment();

// Creates the VM on the calling thread; 0 (vm and mainEnv kept, the
// thread's kept exception cleared), 1 the VM refused the default-argument
// request, 2 creation failed (the state unchanged). The library is bound.
int create_java_vm_from_environment();

// 0 when the thread's context class loader is now the system class loader
// (or the VM is too old to have one); -1 when a lookup or call gave null.
int set_context_class_loader(JNIEnv* env);

}  // namespace javabridge
