// Java exceptions as the bridge's error codes: a pending exception is taken
// from the VM, kept for the calling thread, and named by a small negative
// number chosen by its class.
#pragma once

#include <jni.h>

#include <cstdint>

namespace javabridge {

// 0 when no exception is pending. Otherwise the exception is cleared in the
// VM and kept for COBJNI_EXCEPTION_OCCURED, and the code of its class is
// returned: -2 to -11 for the classes the bridge names, -1 for any other
// (subclasses included) and when its text cannot be had.
int32_t cobjni_exception_code(JNIEnv* env);

// Throws java.lang.Exception "Out of memory in Tarvil class runtime." in the
// calling thread, for a bridge that could not get memory for a copy.
void cobjni_throw_out_of_memory(JNIEnv* env);

// Throws java.lang.NullPointerException with `text`, for a null reference or
// id the bridge refuses to hand to JNI (which would crash the VM).
void cobjni_throw_null_pointer(JNIEnv* env, const char* text);

}  // namespace javabridge
