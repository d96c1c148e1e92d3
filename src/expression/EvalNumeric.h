#pragma once
// Numeric evaluation of a formula over a row, for the query class: the caller keeps one
// evaluator per query and hands it in on every call.
#include <memory>
#include <string>

#include "expression/EvalAusdruck.h"

namespace Qvz::Models::EvalAusdruck {

// The value of the formula over the row's current values, or 0 when the formula is not
// numeric. Creates the evaluator on the first call (with the clock given, if any) and reuses
// it later. EQvzParseError for a malformed formula; evaluation errors pass unchanged.
double EvalNumeric(std::unique_ptr<TEvalAusdruck>& AEvalAusdruck, TEvalRow& ADataSet,
                   const std::string& AAusdruck, TEvalClock AClock = {});

}  // namespace Qvz::Models::EvalAusdruck
