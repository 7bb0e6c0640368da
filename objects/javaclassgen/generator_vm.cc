#include "objects/javaclassgen/generator_vm.h"

#include <jni.h>

#include "objects/javaclassgen/java_argument.h"

namespace javaclassgen {

namespace {

JNIEnv* create_vm(const javabridge::JavaVmEntries& entries, const std::string& class_path, JavaVM** vm) {
  std::string class_path_option = "-Djava.class.path=" + class_path;
  JavaVMOption option{};
  option.optionString = class_path_option.data();
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_2;
  args.nOptions = 1;
  args.options = &option;
  args.ignoreUnrecognized = JNI_TRUE;
  if (entries.getDefaultInitArgs(&args) != JNI_OK) return nullptr;
  void* env = nullptr;
  if (entries.createJavaVM(vm, &env, &args) != JNI_OK) return nullptr;
  return static_cast<JNIEnv*>(env);
}

// The arguments as a String[]; null when a step fails or an argument does
// not convert.
jobjectArray argument_array(JNIEnv* env, const LaunchPlan& plan, const std::string& code_set) {
  jclass string_class = env->FindClass("java/lang/String");
  if (string_class == nullptr) return nullptr;
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(plan.arguments.size()), string_class, nullptr);
  env->DeleteLocalRef(string_class);
  if (array == nullptr) return nullptr;
  for (size_t i = 0; i < plan.arguments.size(); ++i) {
    auto text = argument_as_java_text(plan.arguments[i], code_set);
    if (!text) return nullptr;
    jstring element = env->NewString(reinterpret_cast<const jchar*>(text->data()), static_cast<jsize>(text->size()));
    if (element == nullptr) return nullptr;
    env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
    env->DeleteLocalRef(element);
    if (env->ExceptionCheck()) return nullptr;
  }
  return array;
}

}  // namespace

std::variant<int, LauncherMessage> run_generator(const javabridge::JavaVmEntries& entries, const LaunchPlan& plan,
                                                 const std::string& code_set) {
  JavaVM* vm = nullptr;
  JNIEnv* env = create_vm(entries, plan.class_path, &vm);
  if (env == nullptr) return LauncherMessage::kVmNotStarted;
  jclass main_class = env->FindClass(kGeneratorMainClass);
  if (main_class == nullptr) return LauncherMessage::kMainClassNotLoaded;
  jobjectArray arguments = argument_array(env, plan, code_set);
  if (arguments == nullptr) return LauncherMessage::kMemoryShortage;
  jmethodID main = env->GetStaticMethodID(main_class, "main", "([Ljava/lang/String;)V");
  if (main == nullptr) return LauncherMessage::kMemoryShortage;
  env->CallStaticVoidMethod(main_class, main, arguments);
  int exit_code = 0;
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();  // clears the exception
    exit_code = 1;
  }
  env->DeleteLocalRef(arguments);
  env->DeleteLocalRef(main_class);
  vm->DestroyJavaVM();
  return exit_code;
}

}  // namespace javaclassgen
