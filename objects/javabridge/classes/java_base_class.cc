// YJ-JAVA-BASE, the base of every Java adapter class: its records, the VM
// methods, the Java class of an adapter class (GET-JCLASS-NAME-POINTER,
// GET-JCLASS-OBJECT), J-NARROW, and the wrapped Java object of an instance
// (SET-JAVA-OBJECT, GET-JAVA-OBJECT, J-EQUALS, J-DUPLICATE, _FINALIZE).
// The reports (PRINT-ERROR-MSG, PRINT-JVM-ERROR) are in
// java_base_reports.cc.

#include <algorithm>
#include <cstring>

#include "objects/javabridge/classes/java_base_unit.h"
#include "objects/javabridge/jni_entries.h"
#include "objects/units/method_unit.h"

namespace javabridge_classes {
namespace {

using object_units::into_reference;
using object_units::invoke;
using object_units::method_at;
using object_units::method_named;
using object_units::Receiving;
using object_units::UnitContext;

// These codes choose a row of the message tables in PRINT-ERROR-MSG: -12 gives index 12 - 2 = 10.
// A code above -1 or below -16 would be reported as -17 instead.
constexpr int32_t kVmNotStarted = -12;
constexpr int32_t kNotAnInstance = -14;
constexpr int32_t kNoGlobalReference = -4;

// The 20 bytes are the eye-catcher at 0, JCLASS-REF at 8 to 15 and LANG-CODE at 16 to 19. The
// eye-catcher begins with a zero byte, so it is copied by its size; a string copy would stop at
// once.
void write_factory(void* part) {
  std::memset(part, 0, kJavaBaseFactoryBytes);
  std::memcpy(part, "\0HFW", 4);
}
// JAVA-OBJECT-REF starts as no reference, so that _FINALIZE of an object
// that never wrapped one deletes nothing.
void write_instance(void* part) {
  std::memset(part, 0, kJavaBaseInstanceBytes);
  std::memcpy(part, "\0HIW", 4);
}

CONFORMANCE_DESCRIPTOR declared_as(const char* class_name) { return {0, {}, java_base().name_offset(class_name)}; }

}  // namespace

// The records are built once, on the first call, from a copy of the shared definition. Data sizes,
// writers and work area are set on that copy, so the definition that deriving classes name as
// their base stays unchanged.
object_units::ClassUnit& java_base() {
  static object_units::ClassUnit unit([] {
    object_units::ClassDefinition definition = yj_java_base_definition();
    definition.factory_data = kJavaBaseFactoryBytes;
    definition.instance_data = kJavaBaseInstanceBytes;
    definition.factory_writer = &write_factory;
    definition.instance_writer = &write_instance;
    // Room for exactly the one reference that error_factory_item() reads at the start of the work
    // area.
    definition.working_storage = sizeof(OBJECT_REFERENCE);
    definition.named_classes = {"YJ-JAVA-ERROR"};
    return definition;
  }());
  return unit;
}

bool passed_on(const UnitContext& method, const object_units::InvokeOutcome& outcome) {
  if (outcome.declarative == 0) return false;
  object_units::raise_again(method, declared_as("YJ-JAVA-ERROR"));
  return true;
}

// The code goes by address and PRINT-ERROR-MSG may overwrite it, for example with -17, but that
// reaches only this by-value copy. The result of passed_on is dropped, so a caller with steps left
// must return by itself.
void report_failure(const UnitContext& method, const OBJECT_REFERENCE& receiver, int32_t code) {
  passed_on(method, invoke(method, receiver, method_named("PRINT-ERROR-MSG"), Receiving{}, &code));
}

// Going through SELF lets an adapter class's own method answer. SELF must be a factory object,
// since GET-JCLASS-NAME-POINTER is a factory method. The name is not copied and, at 256 bytes or
// more, has no zero byte within the counted length; a pointer left null gives length 0.
JavaClassName java_class_name(const UnitContext& method) {
  const char* name = nullptr;
  invoke(method, method.self(), method_named("GET-JCLASS-NAME-POINTER"), Receiving{}, &name);
  return {name, name != nullptr ? static_cast<int32_t>(strnlen(name, kMaxJavaClassName)) : 0};
}

}  // namespace javabridge_classes

using namespace javabridge_classes;

CLASS_BLOCK* yj_java_base_factory(void) { return java_base().fai(); }

intptr_t yj_java_base_jvm_init(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(java_base(), kJvmInit, block, [](UnitContext& method) {
    // Any nonzero result is reported as -12; the result itself is not passed on.
    if (COBJNI_CREATE_JAVAVM() != 0) report_failure(method, method.self(), kVmNotStarted);
  });
}

intptr_t yj_java_base_jvm_terminate(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(java_base(), kJvmTerminate, block, [](UnitContext&) { COBJNI_DESTROY_JAVAVM(); });
}

// The answer for a class that doesn't override this method. The literal lives as long as the
// module, so the caller may keep the pointer.
intptr_t yj_java_base_get_jclass_name_pointer(METHOD_INVOCATION_BLOCK* block, intptr_t, const char** name) {
  return object_units::run_method(java_base(), kGetJclassNamePointer, block,
                                  [=](UnitContext&) { *name = "YJ-JAVA-BASE"; });
}

intptr_t yj_java_base_get_jclass_object(METHOD_INVOCATION_BLOCK* block, intptr_t, jclass* class_out) {
  return object_units::run_method(java_base(), kGetJclassObject, block, [=](UnitContext& method) {
    JavaClassName named = java_class_name(method);
    // The lookup gets the name with its zero byte, and never more than the
    // longest name an adapter class may give.
    char name[kMaxJavaClassName + 1] = {};
    if (named.name != nullptr) std::memcpy(name, named.name, static_cast<size_t>(named.length));
    jclass found = nullptr;
    int32_t result = COBJNI_FIND_CLASS(name, &found);
    // Stored before the result is tested, so a failed lookup also replaces the class of the
    // previous call.
    store_item(method, kJclassRefAt, found);
    if (result != 0) {
      // Here the bridge's own result is the code. With -1, PRINT-ERROR-MSG fetches the pending
      // Java exception, so nothing may clear it before this call. The invoker's item stays as it
      // was.
      report_failure(method, method.self(), result);
      return;
    }
    *class_out = found;
  });
}

intptr_t yj_java_base_j_narrow(METHOD_INVOCATION_BLOCK* block, intptr_t, OBJECT_REFERENCE* source) {
  return object_units::run_method(java_base(), kJNarrow, block, [=](UnitContext& method) {
    jclass class_ref = nullptr;
    jobject source_ref = nullptr;
    // GET-JCLASS-OBJECT has already reported its failure, so it is only raised again here, before
    // there is a class reference to release.
    if (passed_on(method, invoke(method, method.self(), method_named("GET-JCLASS-OBJECT"), Receiving{}, &class_ref))) {
      return;
    }
    // This is the source object's own global reference, not a new one, so J-NARROW must not delete
    // it.
    invoke(method, *source, method_named("GET-JAVA-OBJECT"), Receiving{}, &source_ref);
    int32_t instance = COBJNI_IS_INSTANCE_OF(&source_ref, &class_ref);
    // Released before the result is tested, so that both the failing and the successful path give
    // the local reference back.
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&class_ref));
    if (instance != 1) {
      report_failure(method, method.self(), kNotAnInstance);
      return;
    }
    const CONFORMANCE_DESCRIPTOR base_class = declared_as("YJ-JAVA-BASE");
    // SELF is the adapter class's factory object, so the new instance belongs to the class
    // narrowed to, not to the class of the source.
    invoke(method, method.self(), method_at("NEW", java_base_index::kNew),
           into_reference(method.returning(), &base_class));
    if (passed_on(method, invoke(method, method.returning(), method_named("SET-JAVA-OBJECT"), Receiving{},
                                 &source_ref))) {
      // The new object wraps nothing: the invoker gets NULL with the exception.
      object_units::set_null(method, method.returning());
    }
  });
}

intptr_t yj_java_base_set_java_object(METHOD_INVOCATION_BLOCK* block, intptr_t, jobject* object_in) {
  return object_units::run_method(java_base(), kSetJavaObject, block, [=](UnitContext& method) {
    // The new reference is made before the old one goes: the item may hold
    // the object's own reference (from GET-JAVA-OBJECT).
    jobject made = COBJNI_NEW_GLOBAL_REF(object_in);
    jobject old = load_item<jobject>(method, kJavaObjectRefAt);
    // Stored before the old reference is deleted, so the item never holds a deleted one. If no new
    // reference could be made, the item becomes null and the old object is let go all the same.
    store_item(method, kJavaObjectRefAt, made);
    if (old != nullptr) COBJNI_DELETE_GLOBAL_REF(&old);
    if (made != nullptr) return;
    // Reported through the object's own class, whose Java class name the
    // message carries.
    OBJECT_REFERENCE& class_object = method.local(0);
    // PRINT-ERROR-MSG is a factory method and SELF is an instance here, so the report needs the
    // class object first.
    invoke(method, method.self(), method_at("GETCLASS", java_base_index::kGetclass), into_reference(class_object));
    report_failure(method, class_object, kNoGlobalReference);
  });
}

// Hands out the stored reference itself. The caller must not delete it, and it is valid only until
// the next SET-JAVA-OBJECT or _FINALIZE of this object.
intptr_t yj_java_base_get_java_object(METHOD_INVOCATION_BLOCK* block, intptr_t, jobject* object_out) {
  return object_units::run_method(java_base(), kGetJavaObject, block, [=](UnitContext& method) {
    *object_out = load_item<jobject>(method, kJavaObjectRefAt);
  });
}

intptr_t yj_java_base_j_equals(METHOD_INVOCATION_BLOCK* block, intptr_t, OBJECT_REFERENCE* other) {
  return object_units::run_method(java_base(), kJEquals, block, [=](UnitContext& method) {
    jobject other_ref = nullptr;
    invoke(method, *other, method_named("GET-JAVA-OBJECT"), Receiving{}, &other_ref);
    jobject own = load_item<jobject>(method, kJavaObjectRefAt);
    // The answer is a character, not a number. It tests identity: two separate Java strings with
    // the same text give '0'.
    method.returning_word() = COBJNI_IS_SAME_OBJECT(&own, &other_ref) == 1 ? '1' : '0';
  });
}

// The duplicate is a second wrapper of the same Java object, which is not copied. SET-JAVA-OBJECT
// makes a global reference of its own for it, so either wrapper can be finalized without affecting
// the other.
intptr_t yj_java_base_j_duplicate(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(java_base(), kJDuplicate, block, [](UnitContext& method) {
    OBJECT_REFERENCE& class_object = method.local(0);
    invoke(method, method.self(), method_at("GETCLASS", java_base_index::kGetclass), into_reference(class_object));
    const CONFORMANCE_DESCRIPTOR base_class = declared_as("YJ-JAVA-BASE");
    invoke(method, class_object, method_named("NEW"), into_reference(method.returning(), &base_class));
    jobject own = load_item<jobject>(method, kJavaObjectRefAt);
    invoke(method, method.returning(), method_named("SET-JAVA-OBJECT"), Receiving{}, &own);
  });
}

intptr_t yj_java_base_finalize(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(java_base(), kFinalize, block, [](UnitContext& method) {
    jobject own = load_item<jobject>(method, kJavaObjectRefAt);
    // Cleared before the delete, so the item never names a deleted reference; the local copy is
    // what gets deleted.
    store_item<jobject>(method, kJavaObjectRefAt, nullptr);
    COBJNI_DELETE_GLOBAL_REF(&own);
  });
}
