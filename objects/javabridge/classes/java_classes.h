// The classes of the Java bridge (libjavabridge.so), compiled classes whose
// base is YJBASE:
// - YJ-JAVA-ERROR, the exception objects the bridge raises: a message, an
//   error code and, for a Java exception, its text and the Java class name
//   of the adapter class that reported it;
// - YJ-JAVA-CONTROL, whose factory methods start, join, attach and detach
//   the Java VM and raise YJ-JAVA-ERROR on failure;
// - YJ-JAVA-BASE, the base of every Java adapter class: an instance wraps a
//   Java object by a global reference, the factory object stands for the
//   Java class, and every failure is reported as a line on SYSERR and a
//   raised YJ-JAVA-ERROR.
// An adapter class in another module imports these entries and names
// `yj_java_base_definition()` as its base.
//
// Java references in the items of these methods are native JNI references
// (8 bytes); pointer items are 8 bytes.
#pragma once

#include <jni.h>

#include <cstdint>

#include "objects/classroot/classroot.h"
#include "objects/units/unit_exports.h"
#include "runtime/core/objects/object_blocks.h"

#define JAVA_CLASSES_API UNIT_EXPORT

// YJ-JAVA-ERROR.
JAVA_CLASSES_API CLASS_BLOCK* yj_java_error_factory(void) UNIT_SYMBOL("_YJ-JAVA-ERROR_FACTORY");
JAVA_CLASSES_API intptr_t yj_java_error_get_code(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-ERROR__ENTRY_GET-CODE");
JAVA_CLASSES_API intptr_t yj_java_error_get_exception(METHOD_INVOCATION_BLOCK* block, intptr_t zero, char* text,
                                                      int32_t* text_length, char* class_name,
                                                      int32_t* class_name_length)
    UNIT_SYMBOL("__YJ-JAVA-ERROR__ENTRY_GET-EXCEPTION");
JAVA_CLASSES_API intptr_t yj_java_error_get_message(METHOD_INVOCATION_BLOCK* block, intptr_t zero, char* message)
    UNIT_SYMBOL("__YJ-JAVA-ERROR__ENTRY_GET-MESSAGE");
JAVA_CLASSES_API intptr_t yj_java_error_set_code(METHOD_INVOCATION_BLOCK* block, intptr_t zero, int32_t* code)
    UNIT_SYMBOL("__YJ-JAVA-ERROR__ENTRY_SET-CODE");
JAVA_CLASSES_API intptr_t yj_java_error_set_exception(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                      const char** text_pointer, int32_t* text_length,
                                                      const char** class_name_pointer, int32_t* class_name_length)
    UNIT_SYMBOL("__YJ-JAVA-ERROR__ENTRY_SET-EXCEPTION");
JAVA_CLASSES_API intptr_t yj_java_error_set_message(METHOD_INVOCATION_BLOCK* block, intptr_t zero, char* message,
                                                    int32_t* length) UNIT_SYMBOL("__YJ-JAVA-ERROR__ENTRY_SET-MESSAGE");
JAVA_CLASSES_API intptr_t yj_java_error_finalize(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-ERROR__ENTRY__FINALIZE");

// YJ-JAVA-CONTROL (factory methods).
JAVA_CLASSES_API CLASS_BLOCK* yj_java_control_factory(void) UNIT_SYMBOL("_YJ-JAVA-CONTROL_FACTORY");
JAVA_CLASSES_API intptr_t yj_java_control_jvm_attach(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-CONTROL__ENTRY_JVM-ATTACH");
JAVA_CLASSES_API intptr_t yj_java_control_jvm_detach(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-CONTROL__ENTRY_JVM-DETACH");
JAVA_CLASSES_API intptr_t yj_java_control_jvm_init(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-CONTROL__ENTRY_JVM-INIT");
JAVA_CLASSES_API intptr_t yj_java_control_jvm_terminate(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-CONTROL__ENTRY_JVM-TERMINATE");

// YJ-JAVA-BASE: factory methods.
JAVA_CLASSES_API CLASS_BLOCK* yj_java_base_factory(void) UNIT_SYMBOL("_YJ-JAVA-BASE_FACTORY");
JAVA_CLASSES_API intptr_t yj_java_base_jvm_init(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_JVM-INIT");
JAVA_CLASSES_API intptr_t yj_java_base_jvm_terminate(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_JVM-TERMINATE");
JAVA_CLASSES_API intptr_t yj_java_base_get_jclass_name_pointer(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                               const char** name)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_GET-JCLASS-NAME-POINTER");
JAVA_CLASSES_API intptr_t yj_java_base_get_jclass_object(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                         jclass* class_out)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_GET-JCLASS-OBJECT");
JAVA_CLASSES_API intptr_t yj_java_base_j_narrow(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                OBJECT_REFERENCE* source) UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_J-NARROW");
JAVA_CLASSES_API intptr_t yj_java_base_print_error_msg(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                       int32_t* error_code)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_PRINT-ERROR-MSG");
JAVA_CLASSES_API intptr_t yj_java_base_print_jvm_error(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                       jthrowable* java_exception)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_PRINT-JVM-ERROR");
// YJ-JAVA-BASE: instance methods.
JAVA_CLASSES_API intptr_t yj_java_base_get_java_object(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                       jobject* object_out)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_GET-JAVA-OBJECT");
JAVA_CLASSES_API intptr_t yj_java_base_set_java_object(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                       jobject* object_in)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_SET-JAVA-OBJECT");
JAVA_CLASSES_API intptr_t yj_java_base_j_equals(METHOD_INVOCATION_BLOCK* block, intptr_t zero,
                                                OBJECT_REFERENCE* other) UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_J-EQUALS");
JAVA_CLASSES_API intptr_t yj_java_base_j_duplicate(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY_J-DUPLICATE");
JAVA_CLASSES_API intptr_t yj_java_base_finalize(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__YJ-JAVA-BASE__ENTRY__FINALIZE");

namespace javabridge_classes {

// Positions in the method tables, by which an INVOKE through a receiver
// declared as the class binds.
namespace java_error_index {
inline constexpr uint32_t kNew = 1;  // factory: CREATE 0, NEW 1
inline constexpr uint32_t kGetCode = 0, kGetException = 1, kGetMessage = 2, kGetclass = 3, kInit = 4, kSetCode = 5,
                          kSetException = 6, kSetMessage = 7;
}  // namespace java_error_index
namespace java_control_index {
inline constexpr uint32_t kCreate = 0, kJvmAttach = 1, kJvmDetach = 2, kJvmInit = 3, kJvmTerminate = 4, kNew = 5;
}  // namespace java_control_index
namespace java_base_index {
// Factory.
inline constexpr uint32_t kCreate = 0, kGetJclassNamePointer = 1, kGetJclassObject = 2, kJNarrow = 3, kJvmInit = 4,
                          kJvmTerminate = 5, kNew = 6, kPrintErrorMsg = 7, kPrintJvmError = 8;
// Instance.
inline constexpr uint32_t kGetJavaObject = 0, kGetclass = 1, kInit = 2, kJDuplicate = 3, kJEquals = 4,
                          kSetJavaObject = 5;
}  // namespace java_base_index

// YJ-JAVA-BASE's methods, in the order of its definition.
enum JavaBaseMethod : uint32_t {
  kJvmInit,
  kJvmTerminate,
  kGetJclassNamePointer,
  kGetJclassObject,
  kJNarrow,
  kPrintErrorMsg,
  kPrintJvmError,
  kGetJavaObject,
  kSetJavaObject,
  kJEquals,
  kJDuplicate,
  kFinalize,
};

// The signature flags of YJ-JAVA-BASE's object references: a USING item
// declared as the class, J-NARROW's and J-DUPLICATE's RETURNING items.
inline constexpr uint32_t kClassItemFlags = 0x800000;
inline constexpr uint32_t kNarrowReturningFlags = 0x100000;
inline constexpr uint32_t kDuplicateReturningFlags = 0x900000;

// YJ-JAVA-BASE as the adapter classes deriving from it see it.
inline const object_units::ClassDefinition& yj_java_base_definition() {
  using object_units::kBinaryWordItem;
  using object_units::kFlagByteItem;
  using object_units::kPointerItem;
  using object_units::MethodKind;
  using object_units::ReturningKind;
  auto entry = [](auto* function) { return reinterpret_cast<void*>(function); };
  static const object_units::SignatureItem kAdapterItem =
      object_units::class_reference_item(kClassItemFlags, "YJ-JAVA-BASE", &yj_java_base_factory);
  static const std::vector<std::string> kPassesErrorsOn = {"YJ-JAVA-ERROR"};
  static const object_units::ClassDefinition definition{
      .name = "YJ-JAVA-BASE",
      .base = &classroot::yjbase_definition(),
      .factory = &yj_java_base_factory,
      .methods = {
          {.name = "JVM-INIT",
           .kind = MethodKind::kFactory,
           .entry = entry(&yj_java_base_jvm_init),
           .locks_object = true,
           .declaratives = kPassesErrorsOn},
          {.name = "JVM-TERMINATE",
           .kind = MethodKind::kFactory,
           .entry = entry(&yj_java_base_jvm_terminate),
           .locks_object = true},
          {.name = "GET-JCLASS-NAME-POINTER",
           .kind = MethodKind::kFactory,
           .entry = entry(&yj_java_base_get_jclass_name_pointer),
           .parameters = {kPointerItem},
           .locks_object = true},
          {.name = "GET-JCLASS-OBJECT",
           .kind = MethodKind::kFactory,
           .entry = entry(&yj_java_base_get_jclass_object),
           .parameters = {kPointerItem},
           .locks_object = true,
           .declaratives = kPassesErrorsOn},
          {.name = "J-NARROW",
           .kind = MethodKind::kFactory,
           .entry = entry(&yj_java_base_j_narrow),
           .parameters = {kAdapterItem},
           .returning = ReturningKind::kReference,
           .returning_item = object_units::object_reference_item(kNarrowReturningFlags),
           .locks_object = true,
           .declaratives = kPassesErrorsOn},
          {.name = "PRINT-ERROR-MSG",
           .kind = MethodKind::kFactory,
           .entry = entry(&yj_java_base_print_error_msg),
           .parameters = {kBinaryWordItem},
           .locks_object = true,
           .local_references = 1,
           .declaratives = kPassesErrorsOn},
          {.name = "PRINT-JVM-ERROR",
           .kind = MethodKind::kFactory,
           .entry = entry(&yj_java_base_print_jvm_error),
           .parameters = {kPointerItem},
           .locks_object = true,
           .local_references = 1},
          {.name = "GET-JAVA-OBJECT",
           .kind = MethodKind::kInstance,
           .entry = entry(&yj_java_base_get_java_object),
           .parameters = {kPointerItem}},
          {.name = "SET-JAVA-OBJECT",
           .kind = MethodKind::kInstance,
           .entry = entry(&yj_java_base_set_java_object),
           .parameters = {kPointerItem},
           .local_references = 1,
           .declaratives = kPassesErrorsOn},
          {.name = "J-EQUALS",
           .kind = MethodKind::kInstance,
           .entry = entry(&yj_java_base_j_equals),
           .parameters = {kAdapterItem},
           .returning = ReturningKind::kWord,
           .returning_item = kFlagByteItem},
          {.name = "J-DUPLICATE",
           .kind = MethodKind::kInstance,
           .entry = entry(&yj_java_base_j_duplicate),
           .returning = ReturningKind::kReference,
           .returning_item = object_units::object_reference_item(kDuplicateReturningFlags),
           .local_references = 1},
          {.name = "_FINALIZE", .kind = MethodKind::kFinalizer, .entry = entry(&yj_java_base_finalize)},
      }};
  return definition;
}

}  // namespace javabridge_classes
