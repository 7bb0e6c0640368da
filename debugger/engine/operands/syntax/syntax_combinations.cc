/*
 * Decides which keyword operands of RUNT and STAT may be given together, working on the list of
 * operand codes alone. opr_check_combinations picks the rules by subcommand code: RUNT is settled
 * on the spot, while STAT goes to stat_rules, which tries the rules of a combination in turn. The
 * first forbidden pair goes to opr_refuse_pair, whose 1 is passed straight back up, so one check
 * queues at most one message.
 */
#include "debugger/engine/operands/syntax/syntax_combinations.h"

#include <algorithm>
#include <cstring>

#include "debugger/engine/operands/syntax/syntax_tables.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

enum : uint8_t { kRunt = 6, kStat = 20 };

class combination {
 public:
  explicit combination(const std::vector<uint8_t>& codes) : codes_(codes) {}

  bool has(uint8_t code) const { return std::find(codes_.begin(), codes_.end(), code) != codes_.end(); }

  // Rules 1 and 2 of STAT: `one` given without `other` and the kinds that
  // would need both; each operand i (not ALL, not `other`) may be `one`
  // only beside ALL and itself, and nothing else beside `one`.
  int alone_with_all(uint8_t one, uint8_t other) const {
    // The scan keeps the given order, and so does the message: PROC FTRACE stops at PROC with
    // FTRACE, FTRACE PROC at FTRACE with PROC.
    for (uint8_t i : codes_) {
      if (i == kOpAll || i == other) continue;
      for (uint8_t j : codes_)
        if ((i == one && j != kOpAll && j != one) || (i != one && j == one)) return opr_refuse_pair(i, j);
    }
    return 0;
  }

  // Rule 3: PROC and THREAD with nothing but each other.
  int proc_with_thread() const {
    const bool skip_all = has(kOpBreak) || has(kOpCount);
    for (size_t i = 0; i < codes_.size(); ++i) {
      // ALL is passed over only as the first of a pair, which changes the pair named, not the
      // refusal: ALL PROC THREAD BREAK is refused as PROC with ALL.
      if (skip_all && codes_[i] == kOpAll) continue;
      for (size_t j = 0; j < codes_.size(); ++j) {
        // Positions are compared, not codes, so a PROC given twice forms a pair and is refused.
        if (i == j) continue;
        const bool pair = (codes_[i] == kOpProc && codes_[j] == kOpThread) ||
                          (codes_[i] == kOpThread && codes_[j] == kOpProc);
        if (!pair) return opr_refuse_pair(codes_[i], codes_[j]);
      }
    }
    return 0;
  }

  // Rule 4: ALL never beside a kind of point or the other selections.
  int all_alone() const {
    for (uint8_t i : codes_) {
      if (i == kOpProc || i == kOpThread) continue;
      for (uint8_t j : codes_) {
        if (j == kOpProc || j == kOpThread) continue;
        if ((i == kOpAll) != (j == kOpAll)) return opr_refuse_pair(i, j);
      }
    }
    return 0;
  }

 private:
  // Held by reference: the vector must outlive this object, as it does for the temporary passed to
  // stat_rules.
  const std::vector<uint8_t>& codes_;
};

int stat_rules(const combination& given) {
  const bool proc = given.has(kOpProc), thread = given.has(kOpThread);
  if (proc && !thread && !given.has(kOpBreak) && !given.has(kOpCount))
    if (given.alone_with_all(kOpProc, kOpThread) != 0) return 1;
  if (thread && !proc && !given.has(kOpDtrace) && !given.has(kOpDatachk))
    if (given.alone_with_all(kOpThread, kOpProc) != 0) return 1;
  // PROC and THREAD together may have company only if BREAK or COUNT and also DTRACE or DATACHK
  // are given. PROC THREAD BREAK DTRACE passes here; PROC THREAD BREAK is refused as PROC with
  // BREAK.
  if (proc && thread &&
      ((!given.has(kOpBreak) && !given.has(kOpCount)) || (!given.has(kOpDtrace) && !given.has(kOpDatachk))))
    if (given.proc_with_thread() != 0) return 1;
  const bool selections = given.has(kOpBreak) || given.has(kOpCount) || given.has(kOpDtrace) ||
                          given.has(kOpDatachk) || given.has(kOpFtrace) || given.has(kOpScope) ||
                          given.has(kOpCurrentThread);
  if (given.has(kOpAll) && selections) return given.all_alone();
  return 0;
}

}  // namespace

int opr_refuse_pair(uint8_t first, uint8_t second) {
  const char* a = opr_operand_name(first);
  const char* b = opr_operand_name(second);
  svc_add_message(7, "%.*s%.*s", static_cast<int>(std::strlen(a)), a, static_cast<int>(std::strlen(b)), b);
  return 1;
}

int opr_check_combinations(uint8_t subcommand, const std::vector<uint8_t>& codes) {
  if (codes.size() < 2) return 0;
  if (subcommand == kRunt) {
    // Two or more operands of RUNT pass only as exactly this pair, in either order.
    const bool proc_and_thread = codes.size() == 2 && ((codes[0] == kOpProc && codes[1] == kOpThread) ||
                                                       (codes[0] == kOpThread && codes[1] == kOpProc));
    return proc_and_thread ? 0 : opr_refuse_pair(codes[0], codes[1]);
  }
  if (subcommand == kStat) return stat_rules(combination(codes));
  return 0;
}

}  // namespace debugengine
