#pragma once
// One row of Termine with the list of its participants.
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "resources/appointments/DBTerminTeilnehmer.h"

namespace Qvz::Models::DBTermin {

class TDBTermin {
 public:
  explicit TDBTermin(std::shared_ptr<Data::TADOConnection> AConnection);
  ~TDBTermin();
  TDBTermin(const TDBTermin&) = delete;
  TDBTermin& operator=(const TDBTermin&) = delete;

  // A missing row leaves every field empty: ID 0, texts empty, date-times 0. AZumSchreiben:
  // the read of a write transaction (Data::TTransaktion::TModus::Schreiben).
  void LoadFromID(int AID, bool AZumSchreiben = false);
  static std::string LoadSQL(const Data::TDialect& ADialect, bool AZumSchreiben);
  // Throws EListError for an index outside the list.
  TDBTerminTeilnehmer& GetTeilnehmer(int AIndex) const;
  int GetAnzahlTeilnehmer() const { return static_cast<int>(FTeilnehmerListe.size()); }
  void GetAlleTerminTeilnehmer(int ATerminID);
  static TKalenderType GetTeilnehmerArt(int ATeilnehmerArtID);
  // The last participant of that ID and kind, or nullptr.
  TDBTerminTeilnehmer* GetTeilnehmerByIDAndArt(int ATeilnehmerID, TKalenderType AArt) const;

  int ID() const { return FID; }
  int AnzahlTeilnehmer() const { return GetAnzahlTeilnehmer(); }
  TDBTerminTeilnehmer& Teilnehmer(int AIndex) const { return GetTeilnehmer(AIndex); }

  int AbwesenheitID = 0;
  std::string Bemerkung;
  std::string Betreff;
  TDateTime DatBis;
  TDateTime DatVon;
  bool Dienstbuch = false;
  int ErfasstVon = 0;
  int Farbe = 0;
  std::string Ort;
  int TerminArtID = 0;
  int Bereich = 0;
  TDateTime ErfasstAm;
  TDateTime GeaendertAm;
  int Prioritaet = 0;

 private:
  int FID = 0;
  std::unique_ptr<Data::TQvzADOQuery> FQuery;
  std::vector<std::unique_ptr<TDBTerminTeilnehmer>> FTeilnehmerListe;
};

}  // namespace Qvz::Models::DBTermin

namespace Qvz::Models {
using DBTermin::TDBTermin;
}
