/*
 * Points the caller's evaluator at the row, parses the formula again on each call and reduces its
 * result to a double.
 */
#include "expression/EvalNumeric.h"

namespace Qvz::Models::EvalAusdruck {

double EvalNumeric(std::unique_ptr<TEvalAusdruck>& AEvalAusdruck, TEvalRow& ADataSet,
                   const std::string& AAusdruck, TEvalClock AClock) {
  // A clock passed with a later call is ignored.
  if (!AEvalAusdruck)
    AEvalAusdruck = std::make_unique<TEvalAusdruck>(&ADataSet, std::move(AClock));
  else if (AEvalAusdruck->DataSet() != &ADataSet)
    AEvalAusdruck->SetDataSet(&ADataSet);
  AEvalAusdruck->Parsen(AAusdruck);
  if (AEvalAusdruck->GetDataType() != TDataType::dtNumeric) return 0;
  return ToNumber(AEvalAusdruck->GetResult());
}

}  // namespace Qvz::Models::EvalAusdruck
