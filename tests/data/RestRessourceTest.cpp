/*
 * Checks the two members a resource adds to its JSON answer: they follow those already in the
 * object, in a fixed order, and both are texts, the flag being "0" or "-1".
 */
#include <gtest/gtest.h>

#include "data/RestRessource.h"

namespace Qvz::Models {
namespace {

class TProbe : public TRestRessource {
 public:
  void Refuse(const std::string& message) {
    FGesperrtDurchServer = true;
    FFehlermeldungServer = message;
  }
};

TEST(ResponseEnvelope, FollowsTheObjectsOwnMembersInOrder) {
  TProbe r;
  r.InitialisiereFelder();
  TJson ok = TJson::object();
  ok["Vorher"] = "x";
  r.SetResponseObject(ok);
  EXPECT_EQ(Json::ToText(ok),
            "{\"Vorher\":\"x\",\"FehlermeldungServer\":\"\",\"GesperrtDurchServer\":\"0\"}");

  r.Refuse("Der Datensatz ist gesperrt.");
  TJson refused = TJson::object();
  r.SetResponseObject(refused);
  EXPECT_EQ(
      Json::ToText(refused),
      "{\"FehlermeldungServer\":\"Der Datensatz ist gesperrt.\",\"GesperrtDurchServer\":\"-1\"}");

  // Initializing clears the earlier refusal; otherwise a resource used for a second answer would
  // repeat it.
  r.InitialisiereFelder();
  TJson again = TJson::object();
  r.SetResponseObject(again);
  EXPECT_EQ(again["GesperrtDurchServer"], "0");
  EXPECT_EQ(again["FehlermeldungServer"], "");
}

TEST(ResponseEnvelope, AResourceWithoutDatabaseWorkHasNoQuery) {
  TProbe r;
  EXPECT_EQ(r.Query(), nullptr);
}

}  // namespace
}  // namespace Qvz::Models
