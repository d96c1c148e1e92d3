#pragma once
// The request object of a PUT Antwort, as the app sends it in the form field "AAntwortInfo".
#include <nlohmann/json.hpp>
#include <string>

namespace Qvz::Testing {

inline std::string AntwortInfo(int APatientID, int AFrageID, int AVariante,
                               const std::string& AAntwort, const std::string& ANeu,
                               const std::string& ALoeschen) {
  const nlohmann::json info = {{"AAntwort", AAntwort},
                               {"AFrageID", std::to_string(AFrageID)},
                               {"APatientID", std::to_string(APatientID)},
                               {"AVariante", std::to_string(AVariante)},
                               {"ANeuerWiederholer", ANeu},
                               {"AWiederholerLoeschen", ALoeschen}};
  return info.dump();
}

}  // namespace Qvz::Testing
