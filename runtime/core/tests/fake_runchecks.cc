// Answers the vector's source-line query with a sum of its arguments, so a
// test can see that all of them arrived.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) intptr_t QTR7COCN(intptr_t a1, intptr_t a2, intptr_t a3,
                                                                   intptr_t a4, intptr_t a5, intptr_t a6,
                                                                   intptr_t a7, intptr_t a8) {
  return a1 + 10 * a2 + 100 * a3 + 1000 * a4 + 10000 * a5 + 100000 * a6 + 1000000 * a7 + 10000000 * a8;
}
