#pragma once
// The patient data source the questionnaire engine creates: the patient's master row, and
// the values of the core data set that recode the patient's stored answers or consult the
// appointments, discharge reports and the place directory.
#include <memory>
#include <string>

#include "questionnaire/patient/CustomPatientDaten.h"

namespace Qvz::Moduls::Fragen {

class TPatientDaten : public TCustomPatientDaten {
 public:
  using TCustomPatientDaten::TCustomPatientDaten;
  // Always made with the connection its master query runs on.
  TPatientDaten() = delete;

 protected:
  void SelectPatient(int APatientID, const std::string& APatNr) override;
  int ErmittleKontaktZahl() override;
  std::string ErmittleLaenderCode() override;
  int GetInternalEntlassungsform() override;
  std::string GetEinzugsgebiet(TQvzADOQuery& ADataset) override;
  std::string GetErstdiagnose(TQvzADOQuery& ADataset, int& AAlter) override;
  std::string GetWohnsituation(TQvzADOQuery& ADataset) override;
  std::string GetArbeitssituation(TQvzADOQuery& ADataset) override;
  std::string GetLebensunterhalt(TQvzADOQuery& ADataset) override;
  std::string GetAlterBeiErstkonsum(TQvzADOQuery& ADataset, int& AAlter) override;
  std::string GetDauerSeitErkrankung(TQvzADOQuery& ADataset) override;
  std::string GetAntwortAusFragen(TQvzADOQuery& ADataset, int AEntlassungsFrageID,
                                  int AAufnahmeFrageID) override;
  std::string GetDiagnose(TQvzADOQuery& ADataset) override;

 private:
  std::unique_ptr<TQvzADOQuery> NeueAbfrage(const std::string& ASQL);
  // The trimmed answer of the lowest variant of a question, empty when there is none.
  std::string ErsteAntwort(int APatientID, int AFrageID);
};

}  // namespace Qvz::Moduls::Fragen
