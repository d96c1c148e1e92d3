#pragma once
// The client and staff participants of the appointments of the app's user: listed, added,
// changed and removed.
#include <string>

#include "base/DateTime.h"
#include "data/RestRessource.h"
#include "resources/appointments/DBTerminTeilnehmer.h"

namespace Qvz::Models::TeilnehmerAnTermin {

class TTeilnehmerAnTermin : public TRestRessource {
 public:
  std::string Get(int AUserID, TDateTime AZeitraumVon, TDateTime AZeitraumBis);
  std::string Post(const std::string& TeilnehmerInfo);
  std::string Put(const std::string& TeilnehmerInfo);
  std::string Delete(int ATerminTeilnehmerID);

  bool ValidiereRequestObjectInhalt(const TJson& RequestObject) override;
  // Client participants first, then staff participants.
  void GetTeilnehmerData(TJson& AArray, int AUserID, TDateTime AZeitraumVon,
                         TDateTime AZeitraumBis);
  void GetTeilnehmerPatientData(TJson& AArray, int AUserID, TDateTime AZeitraumVon,
                                TDateTime AZeitraumBis);
  void GetTeilnehmerBenutzerData(TJson& AArray, int AUserID, TDateTime AZeitraumVon,
                                 TDateTime AZeitraumBis);
  void LoescheTerminTeilnehmer(int ATerminTeilnehmerID);

  static void Register();

 private:
  // Opens a participant list statement for the user's appointments of the period.
  void OeffneListe(const std::string& ASQL, TKalenderType AArt, int AUserID, TDateTime AZeitraumVon,
                   TDateTime AZeitraumBis);
  // The flag and the locked message, with the subject and times of the appointment.
  void MeldeGesperrt(const std::string& ATerminIDText, int ATerminID);
};

}  // namespace Qvz::Models::TeilnehmerAnTermin
