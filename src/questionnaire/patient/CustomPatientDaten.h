#pragma once
// The source of a patient's database answers: the patient's master row and the answer text
// that a key of an answer type gives. The engine holds one and reaches it only through
// GetAntwortAusDB, so that its tests can put a double in its place.
#include <string>

namespace Qvz::Moduls::Fragen {

class TCustomPatientDaten {
 public:
  virtual ~TCustomPatientDaten() = default;

  // The answer text of key ADBFeldName for the patient, formatted with AFormatierung; the
  // empty text when the value is unknown or the key is not known.
  virtual std::string GetAntwortAusDB(int APatientID, const std::string& APatNr,
                                      const std::string& ADBFeldName,
                                      const std::string& AFormatierung) = 0;
};

}  // namespace Qvz::Moduls::Fragen
