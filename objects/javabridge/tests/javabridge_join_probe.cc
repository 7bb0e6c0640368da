// The native library of the java test class JoinProbe.
#include "objects/javabridge/javabridge.h"

extern "C" __attribute__((visibility("default"))) jint Java_JoinProbe_createJavaVm(JNIEnv*, jclass) {
  return COBJNI_CREATE_JAVAVM();
}
