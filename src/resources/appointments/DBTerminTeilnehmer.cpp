/*
 * Moves one TerminTeilnehmer row between the database and the object's fields. LoadFromID sets and
 * opens the query, then has GetFieldsFromQuery copy the columns, and SetFieldsToQuery puts the
 * changeable ones back into the query's row.
 */
#include "resources/appointments/DBTerminTeilnehmer.h"

namespace Qvz::Models::DBTerminTeilnehmer {

TDBTerminTeilnehmer::TDBTerminTeilnehmer(std::shared_ptr<Data::TADOConnection> AConnection)
    : TDBObject(std::move(AConnection)) {}

TDBTerminTeilnehmer::~TDBTerminTeilnehmer() = default;

void TDBTerminTeilnehmer::ValidateData() {}

// Reads the FQuery member and not the argument, so FQuery must already be open.
void TDBTerminTeilnehmer::GetFieldsFromQuery(Data::TQvzADOQuery& /*AQuery*/) {
  FID = FQuery->FieldByName("ID").AsInteger();
  FTeilnehmerID = FQuery->FieldByName("TeilnehmerID").AsInteger();
  FTerminID = FQuery->FieldByName("TerminID").AsInteger();
  FTeilnehmerstatusID = FQuery->FieldByName("TeilnehmerstatusID").AsInteger();
  FBemerkung = FQuery->FieldByName("Bemerkung").AsString();
}

// ID is left out because it is the key column that LoadFromID names in SetUpdateTable.
void TDBTerminTeilnehmer::SetFieldsToQuery() {
  FQuery->FieldByName("TeilnehmerID").SetAsInteger(FTeilnehmerID);
  FQuery->FieldByName("TerminID").SetAsInteger(FTerminID);
  FQuery->FieldByName("TeilnehmerstatusID").SetAsInteger(FTeilnehmerstatusID);
  FQuery->FieldByName("Bemerkung").SetAsString(FBemerkung);
}

void TDBTerminTeilnehmer::Initialize() {}

void TDBTerminTeilnehmer::LoadFromID(int AID) {
  SetQuery("Select * FROM TerminTeilnehmer WHERE ID = :ID");
  FQuery->SetUpdateTable("TerminTeilnehmer", "ID");
  FQuery->ParamByName("ID").SetInteger(AID);
  FQuery->Open();
  GetFieldsFromQuery(*FQuery);
}

}  // namespace Qvz::Models::DBTerminTeilnehmer
