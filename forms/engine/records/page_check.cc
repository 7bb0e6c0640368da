/*
 * Turns a control word, a type and a value into the check state kept in the session's records. The
 * word is resolved first, then a named partition is looked up in the current form, and last the
 * type picks a row of a fixed table. The state is written only once a row fits, so a refused
 * request leaves the earlier one standing.
 */
#include "forms/engine/records/page_check.h"

#include <cstring>

namespace formengine {
namespace {

struct CheckType {
  int32_t type;
  uint16_t flag;
  char code;
  int8_t count;  // 1 the value, 0 the value less one, -1 none
};
// Type 99 shares flag and code with type 0 but drops the value; check_all is what tells the two
// apart.
constexpr CheckType kTypes[] = {{0, 0x0800, '1', 1},  {1, 0x0400, '0', 1},  {2, 0x0100, '2', 0},
                                {3, 0x2000, '5', -1}, {4, 0x1000, '4', -1}, {5, 0x8000, '8', -1},
                                {6, 0x4000, '7', -1}, {99, 0x0800, '1', -1}};

int32_t fail(ZqErrCtx* ctx, uint32_t code) {
  set_error(ctx, code, "zqccm402_SetCheckData");
  return -1;
}

// Only six characters are compared; the last two must both be blank or both be zero, so a longer
// name never matches.
bool form_partition(const Zelct* s, const char* name) {
  const form_model::PMACSTBL* t = s->records.medium;
  if (t == nullptr || t->partitions == nullptr) return false;
  for (uint8_t i = 0; i < t->constants->partitions; ++i)
    if (std::memcmp(t->partitions[i].name, name, 6) == 0 &&
        (std::memcmp(name + 6, "  ", 2) == 0 || std::memcmp(name + 6, "\0\0", 2) == 0))
      return true;
  return false;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqccm402_SetCheckData(ZqErrCtx* ctx, Zelct* s, const char* word, const char* partition,
                                         int32_t type, int32_t value) {
  RecordState& r = s->records;
  uint8_t kind = 0;
  if (std::memcmp(word, "  ", 2) == 0) kind = 1;
  else if (std::memcmp(word, "PT", 2) == 0) kind = 2;
  else if (std::memcmp(word, "PG", 2) == 0) kind = 3;
  else if (std::memcmp(word, "FR", 2) == 0) kind = 4;
  else return fail(ctx, result_code("26", 0x3047));
  if (kind == 2 && !form_partition(s, partition)) return fail(ctx, result_code("24", 0x0040));
  for (const CheckType& t : kTypes) {
    if (t.type != type) continue;
    // The stored count is one less than the value (5 is kept as 4), so 0 would become -1.
    if (t.count == 0 && value == 0) return fail(ctx, result_code("26", 0x3049));
    r.check_kind = kind;
    r.check_flags = t.flag;
    r.check_code = t.code;
    r.check_all = type == 99 ? 1 : 0;
    r.check_count = t.count == 1 ? value : t.count == 0 ? value - 1 : 0;
    return 0;
  }
  return fail(ctx, result_code("26", 0x3049));
}
