#pragma once
// The visibility rules of each dependent question, by TermNummer, then Reihenfolge.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"
#include "questionnaire/catalogue/questions/CustomFragen.h"
#include "questionnaire/catalogue/questions/CustomFragenAbhaengigkeiten.h"
#include "questionnaire/catalogue/structure/CustomKataloge.h"

namespace Qvz::Models::FragenVonDenenIchAbhaenge {

class TFragenVonDenenIchAbhaenge final : public CustomKDSListe::TSimpleKDSListe {
 public:
  using TFragenAbhaengigkeit = CustomFragenAbhaengigkeiten::TFragenAbhaengigkeit;

  // Marks dependent and master questions; a rule naming a missing question raises EListError.
  TFragenVonDenenIchAbhaenge(
      TKDSStammdaten* AOwner,
      const CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten& AFragenAbhaengigkeiten,
      CustomFragen::TCustomFragen& AFragen);
  // Dependent question ID -> its rules.
  const CustomKDSListe::TIndexDictionary<int, TFragenAbhaengigkeit>& Items() const {
    return fItems;
  }
  // A rule with what a build reads of its master question, kept beside the other rules of the
  // dependent so that linking a questionnaire does not visit every rule record.
  struct TVerweis {
    const TFragenAbhaengigkeit* Regel;
    int VorgabeFrageID;
    // A question with nothing but its owner and the master's ID, and an answer type with
    // nothing but the base type of the master's, for the engines' placeholders to share; the
    // answer type is null when the master's is missing.
    const CustomFragen::TFrage* BlosseMasterFrage;
    const CustomAntwortTypen::TAntwortTyp* BlosserMasterAntwortTyp;
  };
  // Dependent question ID -> its rules as links, in the order of Items(); null for a question
  // without rules.
  const std::vector<TVerweis>* Verweise(int AFrageID) const { return fVerweise.Find(AFrageID); }
  // The empty catalogue the engines' placeholders share.
  const CustomKataloge::TKatalog& LeererKatalog() const { return fLeererKatalog; }

 private:
  void LadeListe();
  const CustomAntwortTypen::TAntwortTyp& BlosserAntwortTyp(const std::string& ABasisTyp);

  CustomKDSListe::TIndexDictionary<int, TFragenAbhaengigkeit> fItems;
  // The bare master questions the links refer to.
  CustomKDSListe::TItemDictionary<CustomFragen::TFrage> fBlosseMasterFragen;
  CustomKDSListe::TOrderedDictionary<int, std::vector<TVerweis>> fVerweise;
  const CustomKataloge::TKatalog fLeererKatalog;
  // One bare answer type per base type.
  std::map<std::string, std::unique_ptr<CustomAntwortTypen::TAntwortTyp>, std::less<>>
      fBlosseAntwortTypen;
  const CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten& fFragenAbhaengigkeiten;
  CustomFragen::TCustomFragen& fFragen;
};

}  // namespace Qvz::Models::FragenVonDenenIchAbhaenge
