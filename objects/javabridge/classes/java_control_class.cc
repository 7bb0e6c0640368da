// YJ-JAVA-CONTROL: factory methods that create or join the Java VM
// (JVM-INIT), attach and detach the calling thread (JVM-ATTACH,
// JVM-DETACH) and end the VM (JVM-TERMINATE, which leaves it running). A
// failing bridge entry is reported as one line on SYSERR, in English or
// Japanese, unless COBJNI_NOMESSAGE is "YES", and as a raised YJ-JAVA-ERROR
// with the same message and the method's code. The methods hold the factory
// object's lock: in a process they run one at a time.

#include <cstring>
#include <string_view>

#include "objects/javabridge/classes/bridge_reports.h"
#include "objects/javabridge/classes/java_classes.h"
#include "objects/javabridge/javabridge.h"
#include "objects/units/console_statements.h"
#include "objects/units/method_unit.h"
#include "objects/units/unit_statements.h"

namespace javabridge_classes {
namespace {

using object_units::MethodKind;
using object_units::UnitContext;

constexpr int32_t kJapanese = 2;

// FACTORY data: the eye-catcher, then the language code of the last failure.
constexpr uint32_t kLanguageAt = 4;
constexpr uint32_t kFactoryBytes = 8;

void write_factory(void* part) { std::memcpy(part, "\0HFW", 4); }

enum ControlMethod : uint32_t { kControlJvmAttach, kControlJvmDetach, kControlJvmInit, kControlJvmTerminate };

object_units::ClassUnit& java_control() {
  auto factory_method = [](const char* name, auto* function) {
    return object_units::MethodDefinition{.name = name,
                                          .kind = MethodKind::kFactory,
                                          .entry = reinterpret_cast<void*>(function),
                                          .locks_object = true,
                                          .local_references = 1};
  };
  static object_units::ClassUnit unit(object_units::ClassDefinition{
      .name = "YJ-JAVA-CONTROL",
      .base = &classroot::yjbase_definition(),
      .factory = &yj_java_control_factory,
      .methods = {factory_method("JVM-ATTACH", &yj_java_control_jvm_attach),
                  factory_method("JVM-DETACH", &yj_java_control_jvm_detach),
                  factory_method("JVM-INIT", &yj_java_control_jvm_init),
                  factory_method("JVM-TERMINATE", &yj_java_control_jvm_terminate)},
      .factory_data = kFactoryBytes,
      .factory_writer = &write_factory,
      .working_storage = sizeof(OBJECT_REFERENCE),
      .named_classes = {"YJ-JAVA-ERROR"}});
  return unit;
}

// The messages of the failing methods; JVM-INIT's is its message and its
// advice, which follow each other directly.
struct ControlMessage {
  std::string_view english;
  std::string_view japanese;
  int32_t code;
};
// JVM-ATTACH: YJ-JAVA-CONTROL: カレントスレッドをJava VMへ接続できませんでした。
constexpr ControlMessage kAttachFailed{
    "YJ-JAVA-CONTROL: The current thread could not be connected to Java VM. ",
    "YJ-JAVA-CONTROL: \x83J\x83\x8C\x83\x93\x83g\x83X\x83\x8C\x83" "b\x83h\x82\xF0Java VM\x82\xD6\x90\xDA\x91\xB1\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B",
    -18};
// JVM-DETACH: YJ-JAVA-CONTROL: カレントスレッドをJava VMから分離できませんでした。
constexpr ControlMessage kDetachFailed{
    "YJ-JAVA-CONTROL: The current thread could not be disconnected from Java VM. ",
    "YJ-JAVA-CONTROL: \x83J\x83\x8C\x83\x93\x83g\x83X\x83\x8C\x83" "b\x83h\x82\xF0Java VM\x82\xA9\x82\xE7\x95\xAA\x97\xA3\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B",
    -19};
// JVM-INIT: YJ-JAVA-CONTROL: Java VMの初期化に失敗しました。
//           環境変数(PATH, COBJNI_CLASSPATH)の値、JDKまたはJREのインストール環境を確認してください。
constexpr ControlMessage kInitFailed{
    "YJ-JAVA-CONTROL: Java VM initialization failed.  "
    "Check the environment variables (PATH, COBJNI_CLASSPATH) and JDK or JRE install environment. ",
    "YJ-JAVA-CONTROL: Java VM\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\x8A\xC2\x8B\xAB\x95\xCF\x90\x94(PATH, COBJNI_CLASSPATH)\x82\xCC\x92l\x81" "AJDK\x82\xDC\x82\xBD\x82\xCDJRE\x82\xCC\x83" "C\x83\x93\x83X\x83g\x81[\x83\x8B\x8A\xC2\x8B\xAB\x82\xF0\x8Am\x94" "F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B",
    -12};

// Calls the bridge entry; on a non-zero result reports the failure.
intptr_t run_control(METHOD_INVOCATION_BLOCK* block, ControlMethod index, int32_t (*bridge_entry)(),
                     const ControlMessage& failure) {
  return object_units::run_method(java_control(), index, block, [&](UnitContext& method) {
    if (bridge_entry() == 0) return;
    int32_t language = COBCOM_LOCALE();
    std::memcpy(static_cast<char*>(method.object_data()) + kLanguageAt, &language, sizeof language);
    char area[kMessageAreaBytes] = {};
    std::string_view text = language == kJapanese ? failure.japanese : failure.english;
    std::memcpy(area, text.data(), text.size());
    int32_t length = message_length(area);
    if (!messages_suppressed(method)) object_units::display_upon_syserr(method, {std::string_view(area, length)});
    auto& factory_item = *static_cast<OBJECT_REFERENCE*>(method.working_storage);
    raise_java_error(method, java_control(), factory_item, method.local(0), area, length, failure.code);
  });
}

}  // namespace
}  // namespace javabridge_classes

using namespace javabridge_classes;

CLASS_BLOCK* yj_java_control_factory(void) { return java_control().fai(); }

intptr_t yj_java_control_jvm_init(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return run_control(block, kControlJvmInit, &COBJNI_CREATE_JAVAVM, kInitFailed);
}

intptr_t yj_java_control_jvm_attach(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return run_control(block, kControlJvmAttach, &COBJNI_ATTACH_CURRENT_THREAD, kAttachFailed);
}

intptr_t yj_java_control_jvm_detach(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return run_control(block, kControlJvmDetach, &COBJNI_DETACH_CURRENT_THREAD, kDetachFailed);
}

intptr_t yj_java_control_jvm_terminate(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(java_control(), kControlJvmTerminate, block,
                                  [](UnitContext&) { COBJNI_DESTROY_JAVAVM(); });
}
