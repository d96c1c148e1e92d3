/*
 * Drives the loading of one catalogue list and supplies the tools for reading its rows.
 * Initialisiere fixes the column names and then loads; OeffneQuery opens a forward-only query,
 * TSpalten turns names into positions, and TZeile reads fields by position. Counted rows are
 * reported to the owner in batches.
 */
#include "questionnaire/catalogue/CustomKDSListe.h"

#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/catalogue/KDSStammDaten.h"
#include "rest/Http.h"

namespace Qvz::Models::CustomKDSListe {

TKDSListenBasis::TKDSListenBasis(TKDSStammdaten* AOwner) : fOwner(AOwner) {
  // The callback holds a bare pointer, so the owner must outlive the list; without an owner no
  // progress is reported.
  if (fOwner)
    fOnProgress = [owner = fOwner](const TKDSListenBasis* ASender) {
      owner->DoOnInternalProgress(ASender);
    };
}

void TKDSListenBasis::DoSendCountInfo() {
  ++fCounter;
  // A remainder below 50 goes unreported: 120 rows report at 50 and 100, not at the end.
  if (fCounter % 50 == 0) {
    if (fOnProgress) fOnProgress(this);
    fCounter = 0;
  }
}

TCustomKDSListe::TCustomKDSListe(TKDSStammdaten* AOwner,
                                 std::shared_ptr<Data::TADOConnection> AConnection,
                                 std::string ADatenPfad, TDateTime AGueltigAm)
    : TKDSListenBasis(AOwner),
      fConnection(std::move(AConnection)),
      fDatenPfad(std::move(ADatenPfad)),
      fGueltigAm(AGueltigAm) {}

void TCustomKDSListe::Initialisiere() {
  // Both calls are virtual and reach the concrete list only once the base constructor is done; the
  // names must be set before loading uses them.
  DefineFeldNamen();
  fCounter = 0;
  LadeListe();
}

std::unique_ptr<TCustomKDSListe::TADOQuery> TCustomKDSListe::CreateADOQuery() const {
  return std::make_unique<TADOQuery>(fConnection);
}

std::unique_ptr<TCustomKDSListe::TADOQuery> TCustomKDSListe::OeffneQuery(
    const std::string& ASQL) const {
  auto Q = CreateADOQuery();
  Q->SetSQL(ASQL);
  // Every list reads its table once, front to back.
  Q->SetUnidirectional(true);
  Q->Open();
  return Q;
}

std::size_t TSpalten::Index(const std::string& AName) const {
  const int i = OptionalIndex(AName);
  if (i < 0) throw EDatabaseError("Feld '" + AName + "' nicht gefunden");
  return static_cast<std::size_t>(i);
}

int TSpalten::OptionalIndex(const std::string& AName) const {
  const auto& names = FQuery.FieldNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (Rest::SameText(names[i], AName)) return static_cast<int>(i);
  return -1;
}

std::string TZeile::Trimmed(std::size_t AIndex) const {
  const auto& f = Q.Fields(AIndex);
  if (const auto* s = std::get_if<std::string>(&f.Value()))
    return ClassHelper::Generics::TStringHelper(*s).Trim();
  return ClassHelper::Generics::TStringHelper(f.AsString()).Trim();
}

}  // namespace Qvz::Models::CustomKDSListe
