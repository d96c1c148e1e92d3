/*
 * Carries one row between a subclass's values and the query FQuery. Insert and Edit prepare the
 * object, the subclass's values are then changed, and Post writes them through the query or Cancel
 * loads the row anew. An insert is tracked by fInserting, not by the query's state alone, since
 * the query gets its new row only at the post.
 */
#include "data/DBObject.h"

#include "base/Exceptions.h"

namespace Qvz::Models::DBObject {

using Data::TDataSetState;

TDBObject::TDBObject(std::shared_ptr<Data::TADOConnection> AConnection)
    : TSQLCore(std::move(AConnection)) {}

// A null field reads as 0 through AsDateTime, so it counts as missing here.
bool TDBObject::IsMissingDateTime(TDateTime ADateTime) const { return ADateTime.Value <= 0; }

void TDBObject::DoBeforePost() {
  if (fValidationIsEnabled) ValidateData();
  // After Insert the query is merely open; the new row must exist before SetFieldsToQuery writes
  // into it.
  if (fInserting && FQuery->State() != TDataSetState::dsInsert) FQuery->Append();
  SetFieldsToQuery();
}

void TDBObject::DoAfterPost() { fInserting = false; }

void TDBObject::DoAfterCancel() {
  GetFieldsFromQuery(*FQuery);
  FModified = false;
}

bool TDBObject::GetModified() const { return FModified; }

bool TDBObject::GetEditMode() const {
  return FQuery->State() == TDataSetState::dsEdit || fInserting;
}

void TDBObject::Insert() {
  // Saved before LoadFromID(0) can change FID, so that Cancel can return to this row.
  fLastID = FID;
  FQuery->Close();
  LoadFromID(0);
  fInserting = true;
  Initialize();
}

void TDBObject::Edit() {
  if (FID <= 0) return;
  if (FQuery->Active() && FQuery->RecordCount() > 1)
    throw Exception("Es stehen mehrfach Datensätze zur Bearbeitung bereit.");
  try {
    FQuery->Close();
    LoadFromID(FID);
    FQuery->Edit();
    FModified = false;
  } catch (const std::exception&) {
    // A row that cannot be reloaded leaves the object in browse state.
  }
}

void TDBObject::Post() {
  DoBeforePost();
  const auto state = FQuery->State();
  if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
    throw EDatabaseError("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus.");
  try {
    FQuery->Post();
  } catch (const EDatabaseError&) {
    // The database's own text is not passed on.
    throw Exception("Fehler in der Datenbank");
  }
  // Taken before the Close below, since the reload goes by this ID.
  FID = FQuery->FieldByName("ID").AsInteger();
  DoAfterPost();
  FQuery->Close();
  if (fAutoRefresh) LoadFromID(FID);
}

void TDBObject::Cancel() {
  if (fInserting) {
    fInserting = false;
    FQuery->Cancel();
    FQuery->Close();
    LoadFromID(fLastID);
    DoAfterCancel();
  } else if (GetEditMode()) {
    FQuery->Cancel();
    FQuery->Close();
    if (fAutoRefresh)
      LoadFromID(FID);
    else
      FQuery->Open();
    DoAfterCancel();
  }
}

void TDBObject::Refresh() {
  if (!FQuery->Active())
    throw Exception("Eine geschlossene Datenmenge kann nicht aktualisiert werden.");
  LoadFromID(FID);
}

}  // namespace Qvz::Models::DBObject
