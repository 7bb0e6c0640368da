// A program that an attach test debugs: it starts three threads that spin
// beside its own, says so on its standard output, and spins until killed.
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

int main() {
  static std::atomic<long> counter{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i)
    threads.emplace_back([] {
      for (;;) counter.fetch_add(1, std::memory_order_relaxed);
    });
  if (write(1, "spinning\n", 9) != 9) return 1;
  for (;;) counter.fetch_add(1, std::memory_order_relaxed);
}
