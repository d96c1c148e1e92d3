#pragma once
// Documentation entries: one documentation kind documented for one participant of an
// appointment, listed per period, created, changed and cleared.
#include <string>

#include "base/DateTime.h"
#include "data/Connection.h"
#include "data/RestRessource.h"

namespace Qvz::Models::TerminTeilnehmerDokuArten {

// The statement that empties the entry :ID, in the form of the database.
std::string LeerenSQL(const Data::TDialect& ADialect);

class TTerminTeilnehmerDokuArten : public TRestRessource {
 public:
  std::string Get(int AUserID, TDateTime AZeitraumVon, TDateTime AZeitraumBis);
  std::string Post(const std::string& DokuArtenInfo);
  std::string Put(const std::string& DokuArtenInfo);
  std::string Delete(int AID);
  bool ValidiereRequestObjectInhalt(const TJson& RequestObject) override;
  static void Register();
};

}  // namespace Qvz::Models::TerminTeilnehmerDokuArten
