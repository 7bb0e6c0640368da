// The bridge's calls and element reads against JPype's, in one run.
#include <jni.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "objects/javabridge/jni_entries.h"

namespace {

// One count sets the calls, the array length, the element reads and the script's argument, so the
// two sides' seconds divide directly into a ratio.
constexpr int32_t kCount = 1000000;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  // Both variables must be in place before the VM is created, since a VM takes its class path at
  // creation; the 1 replaces values inherited from the caller.
  setenv("JAVA_HOME", BENCH_JDK_HOME, 1);
  setenv("COBJNI_CLASSPATH", BENCH_CLASSES, 1);
  if (COBJNI_CREATE_JAVAVM() != 0) {
    fprintf(stderr, "no Java VM\n");
    return 1;
  }
  jclass target = nullptr;
  jmethodID add = nullptr, numbers = nullptr;
  if (COBJNI_FIND_CLASS("BenchTarget", &target) != 0 ||
      COBJNI_GET_STATIC_METHOD_ID(&target, "add", "(II)I", &add) != 0 ||
      COBJNI_GET_STATIC_METHOD_ID(&target, "numbers", "(I)[I", &numbers) != 0) {
    fprintf(stderr, "BenchTarget not found\n");
    return 1;
  }

  // Calls with two int arguments through the two lists.
  int32_t two = 2, int_kind = 5;
  jint a = 0, b = 1;
  const void* descriptors[] = {&int_kind, &int_kind};
  // The list holds the addresses of a and b, so the loop's ++a changes the first argument without
  // rebuilding the list.
  const void* values[] = {&a, &b};
  // 64 bits hold a million 32-bit results without overflow: at most about 2.1e15.
  int64_t sum = 0;
  auto start = std::chrono::steady_clock::now();
  for (a = 0; a < kCount; ++a) sum += COBJNI_CALL_STATIC_INT_METHOD(&target, &add, &two, descriptors, values);
  double calls = seconds_since(start);

  int32_t one = 1;
  jint length = kCount;
  const void* length_values[] = {&length};
  const void* length_descriptors[] = {&int_kind};
  jobject array = COBJNI_CALL_STATIC_OBJECT_METHOD(&target, &numbers, &one, length_descriptors, length_values);
  auto int_array = static_cast<jarray>(array);
  int64_t total = 0;
  // The clock restarts once the array exists, so building it is not counted as reading.
  start = std::chrono::steady_clock::now();
  for (jsize i = 0; i < kCount; ++i) {
    jint element = 0;
    COBJNI_GET_INT_ARRAY_ELEMENT(&int_array, &i, &element);
    total += element;
  }
  double reads = seconds_since(start);

  std::string command =
      std::string(BENCH_PYTHON) + " " + BENCH_JPYPE_SCRIPT + " " + BENCH_CLASSES + " " + std::to_string(kCount);
  FILE* jpype = popen(command.c_str(), "r");
  double jpype_calls = 0, jpype_reads = 0;
  long long jpype_total = 0;
  // All three numbers must parse; a null pipe or partial output leaves compared false, and the
  // ratios are then never computed from the zero defaults.
  bool compared = jpype != nullptr && fscanf(jpype, "%lf %lf %lld", &jpype_calls, &jpype_reads, &jpype_total) == 3;
  if (jpype != nullptr) pclose(jpype);

  printf("bridge: %d calls %.3f s, %d element reads %.3f s (sums %lld, %lld)\n", kCount, calls, kCount, reads,
         static_cast<long long>(sum), static_cast<long long>(total));
  if (!compared) {
    printf("JPype: not run (python3-jpype missing?)\n");
    return 1;
  }
  printf("JPype:  %d calls %.3f s, %d element reads %.3f s (sum %lld)\n", kCount, jpype_calls, kCount, jpype_reads,
         jpype_total);
  // Below 1 the bridge is faster: 0.2 s against 0.5 s prints 0.400, within the goal.
  printf("ratio (goal at most 0.5): calls %.3f, element reads %.3f\n", calls / jpype_calls, reads / jpype_reads);
  return 0;
}
