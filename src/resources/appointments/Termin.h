#pragma once
// The appointments of the app's user: the list of a period, creation, update and deletion.
#include <string>

#include "base/DateTime.h"
#include "data/RestRessource.h"
#include "resources/appointments/DBTermin.h"

namespace Qvz::Models::Termin {

class TTermin : public TRestRessource {
 public:
  std::string Get(int AUserID, TDateTime AZeitraumVon, TDateTime AZeitraumBis);
  std::string Post(const std::string& TerminInfo);
  std::string Put(const std::string& TerminInfo);
  std::string Delete(int ATerminID);

  // True when an active appointment type with this ID exists.
  bool IstTerminArtVorhanden(int ATerminArtID);
  // A new random GUID, upper case in braces (38 characters).
  static std::string GetGUID();
  // The server's notes, then a header line with the app's change time, then the app's notes.
  static std::string GetKombinierteDokumentation(const std::string& ABemerkung,
                                                 const TDBTermin& ADBTermin,
                                                 TDateTime AGeaendertAm);
  // Creates the appointment and answers its ID, or 0 when its type is refused.
  int LegeNeuenTerminAn(const TJson& ATerminInfo);
  // Applies the app's change unless the server's row is missing or newer; refusals go to
  // the envelope.
  void BearbeiteTermin(const TJson& ATerminInfo);
  void LoescheTermin(int ATerminID);
  // Evaluates the type's formula over the appointment's figures into FormelErgebnis.
  void SetzeFormelErgebnis(int ATerminID);
  // SetzeFormelErgebnis after an update; its failure is logged, not reported.
  void SpeichereFormelErgebnis(int ATerminID);

  static void Register();
};

// The lines "ID: ", "Betreff: ", "Von: " and "Bis: " with the request's texts.
void GetTerminInformationen(const TJson& ATerminInfo, std::string& AInfo);

}  // namespace Qvz::Models::Termin
