/*
 * Walks the data from left to right, trying both key forms wherever a name or value can begin.
 * scan_parameters finds those places, try_position picks a form by its first byte, and compare
 * checks the rest, counts the match and sets the state the loop tests. The outcome is filled only
 * when the count reaches the wanted number.
 */
#include "web/oldcgi/parameter_scan.h"

#include <cstring>

namespace oldcgi {
namespace {

// The scan's working state, positions 1-based as in the data: D(i) is
// data[i - 1].
struct Scan {
  const char* data;
  int32_t n;
  KeyForm forms[2];
  SearchKind kind;
  int32_t number;
  char before, after;
  int32_t count = 0;
  bool matched = false;
  enum { kGoing, kFound, kEnded } state = kGoing;
  ScanOutcome outcome;

  char at(int32_t i) const { return data[i - 1]; }

  void take_value(int32_t e) {
    int32_t j = e + 1;
    while (j <= n && at(j) != '&') ++j;
    // For "a=xy&b=1" and e = 1, j stops at 5: the value starts at 3 and has length 2.
    outcome.value_from = e + 2;
    outcome.value_length = j - e - 2 > 0 ? j - e - 2 : 0;
  }

  void compare(int32_t i, const KeyForm& form) {
    state = kGoing;
    int32_t e = i + form.length - 1;
    if (e > n) {
      state = kEnded;
      return;
    }
    if (std::memcmp(data + (i - 1), form.bytes, static_cast<size_t>(form.length)) != 0) return;
    // Without this test, key "a" would match the start of "ab=1".
    if (!(e == n || (e < n && at(e + 1) == after))) return;
    matched = true;
    if (++count != number) return;
    outcome.found = true;
    outcome.position = i;
    if (e < n && kind == SearchKind::kName) take_value(e);
    state = kFound;
  }

  // An empty form never matches: a key that lost its bytes finds nothing.
  void try_position(int32_t i) {
    if (forms[0].length > 0 && at(i) == forms[0].bytes[0]) compare(i, forms[0]);
    // Both forms can hold the same bytes; matched keeps one position from counting twice.
    if (!matched && forms[1].length > 0 && at(i) == forms[1].bytes[0]) compare(i, forms[1]);
  }
};

}  // namespace

ScanOutcome scan_parameters(const char* data, int32_t length, KeyForm euc, KeyForm sjis, SearchKind kind,
                            int32_t number) {
  Scan s{};
  s.data = data;
  s.n = length;
  s.forms[0] = euc;
  s.forms[1] = sjis;
  s.kind = kind;
  s.number = number;
  s.before = kind == SearchKind::kName ? '&' : '=';
  s.after = kind == SearchKind::kName ? '=' : '&';
  if (length < 1) return s.outcome;
  if (kind == SearchKind::kName) s.try_position(1);
  if (s.outcome.found) return s.outcome;
  s.state = Scan::kGoing;
  int32_t i = 1;
  s.matched = false;
  while (s.state == Scan::kGoing) {
    while (i < s.n && s.at(i) != s.before) ++i;
    if (i >= s.n) {
      s.state = Scan::kEnded;
    } else {
      s.matched = false;
      // i is at most n here, so try_position reads inside the data.
      ++i;
      s.try_position(i);
    }
  }
  return s.outcome;
}

}  // namespace oldcgi
