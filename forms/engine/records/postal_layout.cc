// The box coordinates of postal codes in the form's boxes.
#include "forms/engine/records/postal_layout.h"

namespace formengine {
namespace {

// The steps are uneven because the digits come in groups, three and two or three and four: in the
// seven-digit table the gap after the third digit is 2155, the one before it 1984.
constexpr int32_t kUpright5[] = {13464, 16129, 18793, 21741, 24236};
constexpr int32_t kUpright7[] = {12557, 14541, 16525, 18680, 20607, 22535, 24462};
constexpr int32_t kTurned90Low5[] = {13039, 10374, 7710, 4762, 2267};
constexpr int32_t kTurned90Low7[] = {14173, 12188, 10204, 8050, 6122, 4195, 2267};
// The same boxes as the low tables, 28346 or 28347 units further along.
constexpr int32_t kTurned90High5[] = {41385, 38721, 36056, 33108, 30614};
constexpr int32_t kTurned90High7[] = {42519, 40535, 38551, 36396, 34469, 32541, 30614};
constexpr int32_t kTurned270Kind1_5[] = {10629, 13294, 15959, 18907, 21401};
constexpr int32_t kTurned270Kind1_7[] = {9722, 11707, 13691, 15845, 17773, 19700, 21628};
constexpr int32_t kTurned270Kind2_5[] = {19133, 21798, 24462, 27411, 29905};
constexpr int32_t kTurned270Kind2_7[] = {18226, 20211, 22195, 24349, 26277, 28204, 30132};

// The fixed coordinate of the upright layouts by layout kind.
int32_t upright_fixed(uint8_t kind, bool seven) {
  if (kind == 1) return seven ? 8503 : 8220;
  if (kind == 2) return seven ? 10771 : 10488;
  return seven ? 3685 : 3401;
}

}  // namespace

// On success out points into the constant tables above, so the caller frees nothing and may keep
// the pointer. On false, out is left unchanged.
bool postal_layout(PostalTurn turn, uint8_t kind, int digits, PostalLayout* out) {
  const bool seven = digits == 7;
  // Leaves kinds 0 to 4 for the cases below.
  if (kind == 5 || kind == 6 || kind > 6) return false;
  switch (turn) {
    case PostalTurn::kNone:
      if (kind != 0 && kind != 4) return false;
      *out = {upright_fixed(kind, seven), seven ? kUpright7 : kUpright5};
      return true;
    case PostalTurn::k90:
      // Kind 4 has the same fixed coordinate as kinds 0 and 3 and differ only in its boxes.
      if (kind == 4) *out = {seven ? 3685 : 3401, seven ? kTurned90High7 : kTurned90High5};
      else *out = {upright_fixed(kind, seven), seven ? kTurned90Low7 : kTurned90Low5};
      return true;
    case PostalTurn::k270:
      if (kind == 3) return false;
      if (kind == 1) *out = {52440, seven ? kTurned270Kind1_7 : kTurned270Kind1_5};
      else if (kind == 2) *out = {60944, seven ? kTurned270Kind2_7 : kTurned270Kind2_5};
      else *out = {36283, seven ? kUpright7 : kUpright5};
      return true;
  }
  return false;
}

}  // namespace formengine
