/*
 * Defines a participant as an object in memory, together with the kinds and status numbers stored
 * for it. The class plugs into TDBObject through its overrides for loading and field transfer,
 * while its accessors read and set private fields without a check or a database access. A setter
 * therefore changes the object alone. The aliases at the end let code in Qvz::Models use the types
 * without the inner namespace.
 */
#pragma once
// One row of TerminTeilnehmer, a participant of an appointment.
#include <memory>
#include <string>

#include "data/DBObject.h"

namespace Qvz::Models::DBTerminTeilnehmer {

// The kind of a participant, stored as its ordinal in TerminTeilnehmer.TeilnehmerArt.
enum class TKalenderType { ktUnknown = 0, ktKlient = 1, ktBenutzer = 2, ktEinrichtung = 3 };

// TerminTeilnehmer.TeilnehmerStatusID; other values are stored and passed on unchanged.
inline constexpr int TeilnehmerStatusTeilgenommen = 1;
inline constexpr int TeilnehmerStatusAbgesagt = 2;
inline constexpr int TeilnehmerStatusNichtErschienen = 3;

class TDBTerminTeilnehmer : public TDBObject {
 public:
  explicit TDBTerminTeilnehmer(std::shared_ptr<Data::TADOConnection> AConnection);
  ~TDBTerminTeilnehmer() override;

  void ValidateData() override;
  void GetFieldsFromQuery(Data::TQvzADOQuery& AQuery) override;
  void SetFieldsToQuery() override;
  void Initialize() override;
  void LoadFromID(int AID) override;

  bool Abgerechnet() const { return FAbgerechnet; }
  void SetAbgerechnet(bool AValue) { FAbgerechnet = AValue; }
  const std::string& Bemerkung() const { return FBemerkung; }
  void SetBemerkung(const std::string& AValue) { FBemerkung = AValue; }
  bool Bora() const { return FBora; }
  void SetBora(bool AValue) { FBora = AValue; }
  bool Gezaehlt() const { return FGezaehlt; }
  void SetGezaehlt(bool AValue) { FGezaehlt = AValue; }
  TKalenderType TeilnehmerArt() const { return FTeilnehmerArt; }
  // Has to be called after LoadFromID by code that needs the kind; otherwise
  // TDBTermin::GetTeilnehmerByIDAndArt does not find the participant under its real kind.
  void SetTeilnehmerArt(TKalenderType AValue) { FTeilnehmerArt = AValue; }
  int TeilnehmerID() const { return FTeilnehmerID; }
  void SetTeilnehmerID(int AValue) { FTeilnehmerID = AValue; }
  int TerminID() const { return FTerminID; }
  void SetTerminID(int AValue) { FTerminID = AValue; }
  int TeilnehmerstatusID() const { return FTeilnehmerstatusID; }
  void SetTeilnehmerstatusID(int AValue) { FTeilnehmerstatusID = AValue; }

  // LoadFromID does not fill these three; they stay empty until other code assigns them.
  std::string PatNr;
  std::string Name;
  std::string Vorname;

 private:
  int FTeilnehmerID = 0;
  int FTerminID = 0;
  // ktUnknown can mean that no kind was set yet or that TDBTermin::GetTeilnehmerArt did not know
  // the stored number.
  TKalenderType FTeilnehmerArt = TKalenderType::ktUnknown;
  int FTeilnehmerstatusID = 0;
  bool FAbgerechnet = false;
  bool FGezaehlt = false;
  std::string FBemerkung;
  bool FBora = false;
};

}  // namespace Qvz::Models::DBTerminTeilnehmer

namespace Qvz::Models {
using DBTerminTeilnehmer::TDBTerminTeilnehmer;
using DBTerminTeilnehmer::TKalenderType;
}  // namespace Qvz::Models
