// The control-word table of "CT" records, the bounded reads of their data
// records and the helpers the control operations share.
#include <algorithm>
#include <cstring>

#include "forms/engine/conversion/session_conversion.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/decimal_digits.h"

namespace formengine {
namespace {

// Turns the four-character word of a control record into session state and gives the control
// operations their common tools. `control_word_check` leaves the operation's code in `ctl_code`
// and its number, if it has one, in `adv_count`, where the operation picks them up. The reads of
// `ControlData` answer 0 for what the data record does not hold, so short records need no special
// case. The failure helpers return -1, so an operation can trace and leave in one statement.
enum class Argument : uint8_t { kNone, kTwoDigits, kValue, kText, kCheck };

// `word` has room for four characters and the terminator, but only the four are compared.
// Three-letter words therefore carry a trailing blank, and the record must carry it too.
struct Word {
  char word[5];
  uint8_t code;
  Argument argument;
};

// Words marked `kText` are accepted here without a look at their text. No word appears twice, so
// the order of the rows does not matter.
constexpr Word kWords[] = {
    {"INS ", kCtlIns, Argument::kNone},       {"BIN ", kCtlBin, Argument::kNone},
    {"AIN ", kCtlAin, Argument::kNone},       {"RST ", kCtlRst, Argument::kNone},
    {"LHP ", kCtlLhp, Argument::kNone},       {"LMS ", kCtlLms, Argument::kNone},
    {"UMS ", kCtlUms, Argument::kNone},       {"US1 ", kCtlUs1, Argument::kNone},
    {"US2 ", kCtlUs2, Argument::kNone},       {"PAGE", kCtlPage, Argument::kNone},
    {"LVP ", kCtlLvp, Argument::kTwoDigits},  {"#MDT", kCtlMdt, Argument::kNone},
    {"#MDL", kCtlMdl, Argument::kNone},       {"#NUM", kCtlNum, Argument::kValue},
    {"#STP", kCtlStp, Argument::kTwoDigits},  {"PRCT", kCtlPrct, Argument::kNone},
    {"CAN ", kCtlCan, Argument::kNone},       {"BLCK", kCtlBlck, Argument::kNone},
    {"BKNO", kCtlBkno, Argument::kTwoDigits}, {"COVL", kCtlCovl, Argument::kNone},
    {"XMEM", kCtlXmem, Argument::kNone},      {"XINF", kCtlXinf, Argument::kNone},
    {"XFIL", kCtlXfil, Argument::kNone},      {"PAPR", kCtlPapr, Argument::kText},
    {"FTYP", kCtlFtyp, Argument::kText},      {"SPLY", kCtlSply, Argument::kText},
    {"COPY", kCtlCopy, Argument::kNone},      {"BOTH", kCtlBoth, Argument::kText},
    {"SCAL", kCtlScal, Argument::kText},      {"ORGN", kCtlOrgn, Argument::kText},
    {"BDIR", kCtlBdir, Argument::kText},      {"BWID", kCtlBwid, Argument::kText},
    {"CHKP", kCtlChkp, Argument::kCheck},     {"BKMK", kCtlBkmk, Argument::kNone},
    {"GLIN", kCtlGlin, Argument::kNone},      {"GRPS", kCtlGrps, Argument::kNone},
    {"GRPB", kCtlGrpb, Argument::kNone},      {"ULMT", kCtlUlmt, Argument::kText},
    {"IMAG", kCtlImag, Argument::kNone},      {"LFMT", kCtlLfmt, Argument::kText},
    {"XCEL", kCtlXcel, Argument::kNone},
};

}  // namespace

// Copied with memcpy because the offset need not be aligned; the bytes are taken in the machine's
// own order.
uint16_t ControlData::u16(uint32_t offset) const {
  uint16_t value = 0;
  if (has(offset, 2)) std::memcpy(&value, bytes_ + offset, 2);
  return value;
}

int32_t ControlData::i32(uint32_t offset) const {
  int32_t value = 0;
  if (has(offset, 4)) std::memcpy(&value, bytes_ + offset, 4);
  return value;
}

// Counts the bytes before the first zero byte, within both the record and `most`. With a record of
// 20 bytes, offset 12 and `most` 65, the room is 8: a zero at byte 15 gives 3, no zero gives 8.
// The offset is tested first because the unsigned subtraction would wrap.
uint32_t ControlData::text_length(uint32_t offset, uint32_t most) const {
  if (offset >= length_) return 0;
  const uint32_t room = length_ - offset < most ? length_ - offset : most;
  const void* end = std::memchr(bytes_ + offset, 0, room);
  return end != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (bytes_ + offset)) : room;
}

// Returns 0 for a known word, 1 for CHKP and -1 for an unknown word or a bad number.
int32_t control_word_check(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  const uint8_t* word = forms::control_field(*ctlrec, 18);
  const uint8_t* argument = forms::control_field(*ctlrec, 22);
  for (const Word& w : kWords) {
    if (std::memcmp(word, w.word, 4) != 0) continue;
    s->ctl_code = w.code;
    // Cleared for every known word, so a count from an earlier write cannot reach an operation
    // that takes none.
    s->adv_count = 0;
    switch (w.argument) {
      case Argument::kTwoDigits:
        if (!all_digits(reinterpret_cast<const char*>(argument), 2)) {
          set_error(ctx, result_code("26", 0x3047), "zqccm205_dcchk");
          return -1;
        }
        // The digits "07" give 7, so the count lies between 0 and 99.
        s->adv_count = digits_value(reinterpret_cast<const char*>(argument), 2);
        return 0;
      case Argument::kValue:
        // This number is four binary bytes at 252, not digits at 22, and is taken without a range
        // check.
        std::memcpy(&s->adv_count, forms::control_field(*ctlrec, 252), 4);
        return 0;
      case Argument::kCheck:
        s->checkpoint = 1;
        return 1;
      default:
        return 0;
    }
  }
  // Same status as a bad number, told apart by the detail code. `ctl_code` and `adv_count` still
  // hold the values of the previous write.
  set_error(ctx, result_code("26", 0x3040), "zqccm205_dcchk");
  return -1;
}

// The array reference makes the compiler insist on a status of exactly two characters plus
// terminator.
int32_t control_failed(ZqErrCtx* ctx, const char (&status)[3], uint32_t detail, int line, const char* routine) {
  set_error(ctx, result_code(status, detail), routine);
  ZqLogEnt_CallTrace(ctx->log, kControlSource, line, routine, ctx, routine, 0);
  return -1;
}

// Sets no result code of its own, so whatever the failed step left in the context stays; only the
// trace entry is added.
int32_t control_step_failed(ZqErrCtx* ctx, int line, const char* routine, const char* step) {
  ZqLogEnt_CallTrace(ctx->log, kControlSource, line, routine, ctx, step, 0);
  return -1;
}

bool control_to_system(Zelct* s, const uint8_t* source, size_t length, uint8_t* target, size_t room,
                       size_t* produced) {
  *produced = 0;
  if (length == 0) return true;
  // A produced length above the room counts as failure, so on success the caller can use
  // `*produced` as the length of the target's contents.
  return zqfcd_callreccnv(s, kToSystem, 0, source, length, target, room, produced) == 0 && *produced <= room;
}

// `out` is always filled with eight bytes and has no terminator. The raw name goes in first and
// remains the result when the session's records are not Unicode or the conversion fails.
void name_in_form_code(Zelct* s, const uint8_t* name, char out[8]) {
  std::memcpy(out, name, 8);
  if (s->codes.record_out.from != kKindUnicode) return;
  // Taken as character data: the conversion reads the name as UCS-2.
  uint8_t converted[32] = {};
  size_t produced = 0;
  if (zqfcd_callreccnv(s, kToSystem, kModeCharControl, name, 8, converted, sizeof converted, &produced) != 0 ||
      produced > sizeof converted)
    return;
  // Eight bytes of UCS-2 hold four characters, so the converted name is usually shorter than eight
  // bytes and the rest must be blanks.
  std::memset(out, ' ', 8);
  std::memcpy(out, converted, std::min<size_t>(produced, 8));
}

int32_t control_page_start(ZqErrCtx* ctx, Zelct* s, const char* routine) {
  if (Zqccm_MergeCtl(ctx, s, 0) != 0) return control_step_failed(ctx, __LINE__, routine, "Zqccm_MergeCtl");
  if (zqccm237_pgctl(ctx, s, 0) != 0) return control_step_failed(ctx, __LINE__, routine, "zqccm237_pgctl");
  return 0;
}

}  // namespace formengine
