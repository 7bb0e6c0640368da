// The operation evaluator (arithmetic, comparisons, conditions, subscripts
// and reference modifications of expressions) is the layer above this one.
// Until it is built here, an operator node reaching the node evaluator is
// an internal error: the analysis hands none over yet.
#include "debugger/engine/evaluation/operand_evaluation.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {
constexpr uint16_t kNoOperationEvaluator = 18840;
}  // namespace

uint16_t cnv_evaluate_operation(const eval_args&) { svc_abort(kNoOperationEvaluator); }

}  // namespace debugengine
