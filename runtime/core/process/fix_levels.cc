// The fix levels of the core's components: a table of 20-byte records in
// read-only data, opened by "SUFX " and closed by "EUFX".

#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr FIX_LEVEL_RECORD kFixLevels[] = {
    {"SUFX ", "", 1},
    {"1PCBD", "261217", 1}, {"1CCPE", "261217", 1}, {"1GRCB", "261217", 1}, {"1SSYC", "261217", 1},
    {"1PLAN", "261217", 1}, {"1COPE", "261217", 1}, {"1GGWA", "261217", 1}, {"1TJOB", "261217", 1},
    {"1TCPE", "261217", 1}, {"1ABND", "261217", 1}, {"1MEMO", "261217", 1}, {"1TMEM", "261217", 1},
    {"1MESS", "261217", 1}, {"0LCSG", "261217", 1}, {"1UFIX", "261217", 1},
    {"EUFX", "", 1},
};

}  // namespace
}  // namespace runcore

const FIX_LEVEL_RECORD* QTR1UFIX(void) { return &runcore::kFixLevels[0]; }
