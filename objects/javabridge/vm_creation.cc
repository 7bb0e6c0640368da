#include "objects/javabridge/vm_creation.h"

#include "objects/javabridge/javabridge.h"
#include "objects/javabridge/local_ref.h"
#include "objects/javabridge/vm_state.h"
#include "platform/os/codepages/runtime_text_rules.h"
#include "platform/os/processes/environment.h"

namespace javabridge {

namespace {

constexpr size_t kMaxClassPathOption = 32767;
// A size option with its value is at most this long.
constexpr size_t kMaxSizeOption = 255;

// Larger than any argument block a VM writes into when asked for its
// defaults: a JDK 1.1 VM fills a block of its own layout.
struct alignas(8) DefaultArgsBlock {
  jint version;
  unsigned char rest[252];
};

}  // namespace

std::vector<std::string> vm_options_from_environment() {
  std::string class_path = platform::os::get_environment("COBJNI_CLASSPATH").value_or(".");
  std::vector<std::string> options{("-Djava.class.path=" + class_path).substr(0, kMaxClassPathOption)};
  struct SizeOption {
    const char* variable;
    const char* prefix;
  };
  for (const SizeOption& size : {SizeOption{"COBJNI_MAX_NSTACK", "-Xss"}, SizeOption{"COBJNI_JAVA_STACK", "-Xoss"},
                                 SizeOption{"COBJNI_MIN_HEAP", "-Xms"}, SizeOption{"COBJNI_MAX_HEAP", "-Xmx"}}) {
    if (auto value = platform::os::get_environment(size.variable)) {
      options.push_back((size.prefix + *value).substr(0, kMaxSizeOption));
    }
  }
  return options;
}

int create_java_vm_from_environment() {
  if (COBJNI_DESTROY_JAVAVM() != 0) return -1;
  COBJNI_VM_STATE& state = vm_state();
  std::vector<std::string> texts = vm_options_from_environment();
  std::vector<JavaVMOption> options(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_2;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_TRUE;
  if (state.getDefaultInitArgs(&args) != JNI_OK) return 1;
  JavaVM* vm = nullptr;
  void* env = nullptr;
  const jint created = state.createJavaVM(&vm, &env, &args);
  // The VM took the user's locale for the whole process as it started.
  platform::os::keep_the_runtimes_text_rules();
  if (created != JNI_OK) return 2;
  state.vm = vm;
  state.mainEnv = static_cast<JNIEnv*>(env);
  last_exception() = nullptr;
  return 0;
}

int set_context_class_loader(JNIEnv* env) {
  DefaultArgsBlock block{};
  block.version = JNI_VERSION_1_2;
  if (vm_state().getDefaultInitArgs(&block) != JNI_OK) return -1;
  if (block.version == JNI_VERSION_1_1) return 0;
  // Each step stops at a null answer or a pending exception, which stays
  // pending for the caller.
  LocalRef thread_class(env, env->FindClass("java/lang/Thread"));
  if (!thread_class) return -1;
  jmethodID current_thread = env->GetStaticMethodID(thread_class.get(), "currentThread", "()Ljava/lang/Thread;");
  if (current_thread == nullptr) return -1;
  LocalRef thread(env, env->CallStaticObjectMethod(thread_class.get(), current_thread));
  if (!thread || env->ExceptionCheck()) return -1;
  LocalRef loader_class(env, env->FindClass("java/lang/ClassLoader"));
  if (!loader_class) return -1;
  jmethodID system_loader =
      env->GetStaticMethodID(loader_class.get(), "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  if (system_loader == nullptr) return -1;
  LocalRef loader(env, env->CallStaticObjectMethod(loader_class.get(), system_loader));
  if (!loader || env->ExceptionCheck()) return -1;
  jmethodID set_loader = env->GetMethodID(thread_class.get(), "setContextClassLoader", "(Ljava/lang/ClassLoader;)V");
  if (set_loader == nullptr) return -1;
  env->CallVoidMethod(thread.get(), set_loader, loader.get());
  return env->ExceptionCheck() ? -1 : 0;
}

}  // namespace javabridge
