// Formulas come from the database and from requests: parsing and evaluating any text must end
// in a value or one of the server's errors, never in a crash, a leak or a hang.
// Seeds of formulas that once took too long: fuzz/seeds/expression_formula (pass the folder
// as the corpus; -timeout=1 makes a slow input a finding).
#include <cstddef>
#include <cstdint>
#include <string>

#include "expression/EvalAusdruck.h"

using namespace Qvz::Models::EvalAusdruck;

namespace {

TEvalMemoryRow& Row() {
  static TEvalMemoryRow row = [] {
    TEvalMemoryRow r;
    r.Set("Name", TDataType::dtString, "Müller  ");
    r.Set("Anzahl", TDataType::dtNumeric, 7.0);
    r.Set("Dauer", TDataType::dtNumeric, 1.5);
    r.Set("Datum", TDataType::dtDateTime, Qvz::TDateTime(45322.5));
    r.Set("Aktiv", TDataType::dtBoolean, true);
    r.Set("Betrag", TDataType::dtUnknown, TEvalValue());
    r.SetNull("Leer", TDataType::dtString);
    r.SetNull("Zahl", TDataType::dtNumeric);
    return r;
  }();
  return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string formula(reinterpret_cast<const char*>(data), size);
  TEvalAusdruck root(&Row(), [] { return Qvz::TDateTime(45322.0); });
  try {
    root.Parsen(formula);
    if (root.GetDataType() == TDataType::dtNumeric)
      ToNumber(root.GetResult());
    else
      ToText(root.GetResult());
  } catch (const Qvz::Exception&) {
  }
  return 0;
}
