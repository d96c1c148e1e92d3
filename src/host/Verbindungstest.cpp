/*
 * Answers a fixed text after writing one log entry, as a sign that requests get through.
 */
#include "host/Verbindungstest.h"

#include "rest/Resource.h"

namespace Qvz::Models::Verbindungstest {

std::string TVerbindungstest::Get() {
  FProtokollWriter = std::make_unique<TProtokollWriter>();
  FProtokollWriter->NeuerEintrag("Verbindungstest erfolgreich");
  // The log writer lives only for this one entry and is gone before the reply is returned.
  FProtokollWriter.reset();
  return "Verbunden";
}

void TVerbindungstest::Register() {
  Rest::TMARSResourceRegistry::Instance().Register(
      Rest::Route<TVerbindungstest>("Qvz.Models.Verbindungstest", "TVerbindungstest",
                                    "Verbindungstest")
          .Get("", Rest::NoRoles(), "text/plain", &TVerbindungstest::Get)
          .WithoutDatabase());
}

}  // namespace Qvz::Models::Verbindungstest
