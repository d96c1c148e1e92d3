#pragma once
// The answer store of one patient: every stored questionnaire answer of the patient in a cache
// keyed by question and variant, single answers read, written, updated and deleted in step
// with the table KatalogPatientenAntworten. Answers of a client facility are stored under the
// negative client SQL ID; the store works on whatever patient ID it is given.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "data/Connection.h"
#include "data/Query.h"
#include "data/Transaktion.h"
#include "questionnaire/catalogue/KDSStammDaten.h"
#include "questionnaire/catalogue/StaticsKataloge.h"

namespace Qvz::Models::PatientenKDS {

using KDSStammDaten::TKDSStammdaten;
using Statics::Kataloge::TKatalogArt;

struct TPatientenAntwort {
  int FrageID = 0;
  int Variante = 0;
  std::string Antwort;
};

using TAntwortenCache = std::unordered_map<std::string, TPatientenAntwort>;

class TPatientenKDS {
 public:
  // Throws the environment message for an empty data path or client code or a client SQL ID
  // below 1. The connection is the caller's; the master data gives the display texts.
  TPatientenKDS(std::shared_ptr<Data::TADOConnection> AConnection, const std::string& ADatenPfad,
                const std::string& AMandantID, int AMandantSQLID,
                std::shared_ptr<const TKDSStammdaten> AStammdaten);
  ~TPatientenKDS();
  TPatientenKDS(const TPatientenKDS&) = delete;
  TPatientenKDS& operator=(const TPatientenKDS&) = delete;

  // Question ID "." variant.
  static std::string Key(int AFrageID, int AVariante);

  void LesePatient(int APatientID, const std::string& APatNr);
  // The loaded patient's answer from the cache; another patient's as stored in the table.
  std::string GetAntwort(int APatientID, const std::string& APatNr, int AFrageID, int AVariante);
  // Updates a cached key, inserts any other; the cache then holds the text as given.
  void SpeichereAntwort(int APatientID, const std::string& APatNr, int AFrageID, int AVariante,
                        const std::string& AAntwort);
  void DeleteAntwort(int APatientID, const std::string& APatNr, int AFrageID, int AVariante);

  // Any patient's stored texts by key as the table holds them, the first row of a key; the
  // cache stays.
  std::unordered_map<std::string, std::string> LeseGespeicherteTexte(int APatientID) const;

  void AddAntwort(int APatientID, const std::string& APatNr, int AFrageID, int AVariante,
                  const std::string& AAntwort);
  // The patient's answers to the questions of one catalogue.
  void LesePatientFuerKatalog(int APatientID, int AKatalogID);
  // Deletes the patient's answers to every catalogue of that kind; the cache stays.
  void LoescheAlleAntworten(int APatientID, const std::string& APatNr, TKatalogArt AKatalogArt);
  std::string GetAntwortOhneBindestrich(int APatientID, const std::string& APatNr, int AFrageID,
                                        int AVariante);
  // The label part of a display text, except for free-text questions.
  std::string GetAntwortOhneNummer(int AFrageID, const std::string& AAntwort) const;
  // The answers of the question a database field names, joined by ", ".
  std::string GetAntwortenByDatenbankFelderID(int AID) const;
  // The last variant of question AID whose cached text is AAntwort; 0 when none.
  int GetVarianteByDBFelderIDAndAntwort(int AID, const std::string& AAntwort) const;

  // From here on, writes share one transaction, begun at the first of them: a build writes
  // many single rows, each in an implicit transaction of its own otherwise. The transaction
  // takes the write lock with its first statement, so it cannot fail on a stale snapshot.
  void SammleSchreibvorgaenge();
  // Commits the writes since SammleSchreibvorgaenge; on failure nothing of them is stored and
  // the cache is as before.
  void SchreibeGesammelte();
  // Rolls the writes back and puts the cache back as it was; nothing when none are gathered.
  void VerwirfGesammelte();

  TAntwortenCache& Antworten() { return fAntworten; }
  const TAntwortenCache& Antworten() const { return fAntworten; }
  int PatientID() const { return fPatientID; }
  const std::string& PatNr() const { return fPatNr; }
  bool IsEmpty() const { return fAntworten.empty(); }

 private:
  void CheckEnvironment() const;
  const TKDSStammdaten& Stammdaten() const;
  // Fills the cache from the rows of an open query, in the order they come.
  void LeseZeilen(Data::TQvzADOQuery& AQuery);
  void LeseZeilenInCache(Data::TQvzADOQuery& AQuery);
  void Schreibe(Data::TQvzADOQuery& AQuery, int AFrageID, int AVariante,
                const std::string* AAntwort);
  std::string GetAntwortenListe(const std::string& AFrageID) const;
  int GetWiederholerVariante(const std::string& AFrageID, const std::string& AAntwort) const;

  TAntwortenCache fAntworten;
  // While writes are gathered: the cache before them and, from the first, their transaction.
  std::optional<TAntwortenCache> fCacheVorDemSammeln;
  std::optional<Data::TTransaktion> fSammeltransaktion;
  std::unique_ptr<Data::TQvzADOQuery> fAntwortenQry;
  std::unique_ptr<Data::TQvzADOQuery> fInsertAntwortQry;
  std::unique_ptr<Data::TQvzADOQuery> fUpdateAntwortQry;
  std::unique_ptr<Data::TQvzADOQuery> fDeleteAntwortQry;
  std::unique_ptr<Data::TQvzADOQuery> FSpezielleAntwortenQry;
  std::string fDatenPfad;
  std::shared_ptr<Data::TADOConnection> fConnection;
  std::string fMandantID;
  int fMandantSQLID = 0;
  std::string fPatNr;
  int fPatientID = 0;
  std::shared_ptr<const TKDSStammdaten> fStammdaten;
};

}  // namespace Qvz::Models::PatientenKDS

namespace Qvz::Models {
using PatientenKDS::TPatientenKDS;
}
