#pragma once
// Values of request texts that the database would convert: an empty text is 0 or no value,
// as SQL Server converts it; anything else must convert here, before anything is written.
#include <optional>
#include <string>

#include "base/DateTime.h"
#include "base/Regional.h"

namespace Qvz::Models {

inline int IntegerAusText(const std::string& AText) {
  if (AText.empty()) return 0;
  return StrToInt(AText);
}

inline std::optional<TDateTime> DatumAusText(const std::string& AText) {
  if (AText.empty()) return std::nullopt;
  return StrToDateTime(AText);
}

}  // namespace Qvz::Models
