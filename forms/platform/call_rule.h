// The contract every ExApi_ member keeps: an optional API lock (always, or
// only on the legacy platform), the thread's error cleared before the call
// and stored in the caller's error word after it, and up to 61 attempts with
// a wait outside the lock while the call fails with error 8.
#pragma once

#include <cstdint>
#include <mutex>
#include <type_traits>

#include "forms/platform/api_locks.h"
#include "forms/platform/call_error.h"
#include "forms/platform/call_faults.h"
#include "forms/platform/retry_wait.h"

namespace printplatform {

enum class Locking { kNone, kLegacyOnly, kAlways };

// Which result counts as a failure.
enum class FailureTest {
  kNone,
  kZero,        // Z: 0
  kNotTrue,     // T: anything but 1
  kMinusOne,    // M: -1
  kNotPositive, // P: 0 or negative
  kNegative,    // N: negative
  kNotSuccess,  // E: not 0
  kAtom,        // A: low 16 bits 0
};

inline constexpr uint32_t kNotEnoughMemory = 8;
inline constexpr int kMostAttempts = 61;

template <typename Result>
bool failed(FailureTest test, Result result) {
  if constexpr (std::is_pointer_v<Result>) {
    return test != FailureTest::kNone && result == nullptr;
  } else {
    const auto value = static_cast<int64_t>(result);
    switch (test) {
      case FailureTest::kNone: return false;
      case FailureTest::kZero: return value == 0;
      case FailureTest::kNotTrue: return value != 1;
      case FailureTest::kMinusOne: return static_cast<int32_t>(result) == -1;
      case FailureTest::kNotPositive: return static_cast<int32_t>(result) <= 0;
      case FailureTest::kNegative: return static_cast<int32_t>(result) < 0;
      case FailureTest::kNotSuccess: return value != 0;
      case FailureTest::kAtom: return (value & 0xFFFF) == 0;
    }
    return false;
  }
}

// The result a fault-injected attempt gives: the one the test counts as failed.
template <typename Result>
Result failure_result(FailureTest test, uint32_t error) {
  if constexpr (std::is_pointer_v<Result>) {
    return nullptr;
  } else if constexpr (std::is_void_v<Result>) {
    return;
  } else {
    switch (test) {
      case FailureTest::kMinusOne:
      case FailureTest::kNegative: return static_cast<Result>(-1);
      case FailureTest::kNotSuccess: return static_cast<Result>(error);
      default: return Result{};
    }
  }
}

struct Rule {
  const char* member;
  Locking locking = Locking::kNone;
  FailureTest test = FailureTest::kNone;
  bool retry = false;
  uint32_t also_retried[2] = {0, 0};  // further errors waited out (ExApi_CreateDC)
};

// The rules of the three lock classes; a member given a failure test
// retries on error 8.
inline Rule unlocked(const char* member, FailureTest test = FailureTest::kNone) {
  return Rule{member, Locking::kNone, test, test != FailureTest::kNone};
}
inline Rule legacy(const char* member, FailureTest test = FailureTest::kNone) {
  return Rule{member, Locking::kLegacyOnly, test, test != FailureTest::kNone};
}
inline Rule always(const char* member, FailureTest test = FailureTest::kNone) {
  return Rule{member, Locking::kAlways, test, test != FailureTest::kNone};
}

// One attempt: lock as the rule says (decided once for the attempt), clear
// the error, call, store the error word, unlock.
template <typename Call>
auto one_attempt(const Rule& rule, uint32_t* error, Call&& call) -> decltype(call()) {
  using Result = decltype(call());
  const bool locked =
      rule.locking == Locking::kAlways || (rule.locking == Locking::kLegacyOnly && legacy_platform());
  std::unique_lock<std::recursive_mutex> guard;
  if (locked) guard = std::unique_lock<std::recursive_mutex>(*api_lock(kApiLock));
  set_call_error(0);
  uint32_t injected = 0;
  if (call_fault(rule.member, &injected)) {
    set_call_error(injected);
    if (error != nullptr) *error = injected;
    return failure_result<Result>(rule.test, injected);
  }
  if constexpr (std::is_void_v<Result>) {
    call();
    if (error != nullptr) *error = call_error();
  } else {
    Result result = call();
    if (error != nullptr) *error = call_error();
    return result;
  }
}

inline bool waited_out(const Rule& rule, uint32_t code) {
  return code == kNotEnoughMemory || (code != 0 && (code == rule.also_retried[0] || code == rule.also_retried[1]));
}

template <typename Call>
auto wrapped_call(const Rule& rule, uint32_t* error, Call&& call) -> decltype(call()) {
  uint32_t local = 0;
  uint32_t* word = error != nullptr ? error : &local;
  if constexpr (std::is_void_v<decltype(call())>) {
    one_attempt(rule, word, call);  // results-less members never retry
  } else {
    if (!rule.retry) return one_attempt(rule, word, call);
    for (int attempt = 1;; ++attempt) {
      auto result = one_attempt(rule, word, call);
      if (!failed(rule.test, result) || !waited_out(rule, *word)) return result;
      retry_wait();
      if (attempt == kMostAttempts) return result;
    }
  }
}

}  // namespace printplatform
