// Passing a change of visibility on, against a model written as a plain recursion: every
// dependent re-evaluates, and one whose visibility changes informs its own dependents before
// the next one is asked, also when it is still passing an earlier change on. On random small
// networks of rules the engine's walk must give the model's visibilities wherever the model
// ends; where it would not end, the engine's walk ends and says so in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "base/Settings.h"
#include "questionnaire/engine/EngineFixture.h"
#include "questionnaire/engine/ListOfFrageKontexten.h"

namespace Qvz::Testing::Engine {
namespace {

using Models::CustomFragenAbhaengigkeiten::TFragenAbhaengigkeit;

// The recursion as written, with a step limit of its own to tell a walk that does not end.
class TRekursion {
 public:
  explicit TRekursion(int ASchritte) : FRest(ASchritte) {}
  bool Beendet() const { return FRest >= 0; }

  void WerteAlleAbhaengigkeitenAus(TFrageKontext& AKontext) {
    if (--FRest < 0) return;
    const bool vorher = AKontext.GetSichtbar();
    try {
      if (const auto ergebnis = AKontext.WerteEinzelneAbhaengigkeitAus())
        AKontext.SetSichtbar(*ergebnis);
    } catch (const std::exception&) {
    }
    if (AKontext.GetSichtbar() != vorher) InformiereAbhaengigeFragen(AKontext);
  }
  void InformiereAbhaengigeFragen(TFrageKontext& AKontext) {
    for (TFrageKontext* abhaengig : AKontext.AbhaengigeFrageRecords) {
      if (FRest < 0) return;
      WerteAlleAbhaengigkeitenAus(*abhaengig);
    }
  }

 private:
  int FRest;
};

constexpr int kFragen = 6;

// Questions 1 to 6 and a pool of rules of question 100 on each of them: "=" and "<>", values 1
// and 2, linked "und" or "oder", in term 1 or 2. A network takes its rules from the pool.
std::string Regelvorrat() {
  std::string seed = Grundkatalog() + Frage({.ID = 100});
  for (int f = 1; f <= kFragen; ++f) seed += Frage({.ID = f});
  int id = 0;
  for (int f = 1; f <= kFragen; ++f)
    for (const char* op : {"=", "<>"})
      for (const char* wert : {"1", "2"})
        for (const char* link : {"und", "oder"})
          for (int term : {1, 2})
            seed += Regel({.ID = ++id,
                           .FrageID = 100,
                           .VorgabeFrageID = f,
                           .TermNummer = term,
                           .Verknuepfung = link,
                           .VergleichsOperator = op,
                           .Antwort = wert});
  // A second pool, of question 101, for masters in many variants: every operator, and "="
  // also against the value of another question.
  seed += Frage({.ID = 101});
  for (int f = 1; f <= kFragen; ++f)
    for (const char* op : {"=", "<>", ">0", ">1", "°2", "<", ">="})
      for (const char* wert : {"1", "2"})
        for (const char* link : {"und", "oder"})
          for (int term : {1, 2})
            for (int vergleich : {0, f % kFragen + 1}) {
              if (vergleich != 0 && std::string_view(op) != "=") continue;
              seed += Regel({.ID = ++id,
                             .FrageID = 101,
                             .VorgabeFrageID = f,
                             .TermNummer = term,
                             .Verknuepfung = link,
                             .VergleichsOperator = op,
                             .Antwort = wert,
                             .VergleichsFrageID = vergleich});
            }
  return seed;
}

// A random rule of the pool whose master and comparison question are among 1 to AFragen.
const TFragenAbhaengigkeit* ZufallsRegel(std::mt19937& ARng,
                                         const std::vector<const TFragenAbhaengigkeit*>& AVorrat,
                                         int AFragen) {
  const TFragenAbhaengigkeit* regel;
  do
    regel = AVorrat[static_cast<std::size_t>(
        std::uniform_int_distribution<int>(0, static_cast<int>(AVorrat.size()) - 1)(ARng))];
  while (regel->VorgabeFrageID() > AFragen || regel->VergleichsFrageID() > AFragen);
  return regel;
}

// A context's rules in the order of the index: by term number.
void NachTermNummer(std::vector<const TFragenAbhaengigkeit*>& ARegeln) {
  std::stable_sort(ARegeln.begin(), ARegeln.end(),
                   [](const auto* a, const auto* b) { return a->TermNummer() < b->TermNummer(); });
}

// For each count of dependents, the positions in a random order.
std::vector<std::vector<std::size_t>> Gemischt(const std::vector<std::size_t>& AAnzahlen,
                                               std::mt19937& ARng) {
  std::vector<std::vector<std::size_t>> ordnungen;
  for (const std::size_t n : AAnzahlen) {
    std::vector<std::size_t> ordnung(n);
    for (std::size_t i = 0; i < n; ++i) ordnung[i] = i;
    std::shuffle(ordnung.begin(), ordnung.end(), ARng);
    ordnungen.push_back(std::move(ordnung));
  }
  return ordnungen;
}

// One random network: contexts of the questions 1 to n with answers, visibilities and rules,
// each dependent linked with the context of every master its rules name, the dependents of a
// master in any order (a variant made later is linked last), and the context that starts.
struct TNetz {
  std::vector<std::unique_ptr<TFrageKontext>> Kontexte;
  std::size_t Start = 0;
  bool NurInformieren = false;
};

struct TBauplan {
  int Anzahl;
  std::vector<std::string> Antworten;
  std::vector<bool> Sichtbar;
  std::vector<std::vector<const TFragenAbhaengigkeit*>> Regeln;
  std::vector<std::vector<std::size_t>> Reihenfolge;  // of each master's dependents
  std::size_t Start;
  bool NurInformieren;
};

TBauplan Zufallsplan(std::mt19937& ARng, const std::vector<const TFragenAbhaengigkeit*>& AVorrat) {
  auto zahl = [&](int AVon, int ABis) {
    return std::uniform_int_distribution<int>(AVon, ABis)(ARng);
  };
  TBauplan p;
  p.Anzahl = zahl(3, kFragen);
  for (int i = 0; i < p.Anzahl; ++i) {
    p.Antworten.push_back(zahl(0, 1) ? "1" : "2");
    p.Sichtbar.push_back(zahl(0, 1) == 1);
    std::vector<const TFragenAbhaengigkeit*> regeln;
    // Masters among the network's questions only.
    for (int r = zahl(0, 3); r > 0; --r) regeln.push_back(ZufallsRegel(ARng, AVorrat, p.Anzahl));
    p.Regeln.push_back(std::move(regeln));
  }
  // A third of the networks hold a ring: each member shows as its predecessor and names one
  // more master whose rule never holds, so that the members are asked out of turn; in some
  // orders of the dependents a hidden question then goes round without end.
  if (zahl(0, 2) == 0) {
    std::vector<int> ring(static_cast<std::size_t>(p.Anzahl));
    for (int i = 0; i < p.Anzahl; ++i) ring[static_cast<std::size_t>(i)] = i;
    std::shuffle(ring.begin(), ring.end(), ARng);
    ring.resize(static_cast<std::size_t>(zahl(2, p.Anzahl)));
    const auto regel = [&](int AMaster, bool AGilt) {
      const std::string& antwort = p.Antworten[static_cast<std::size_t>(AMaster)];
      for (const auto* r : AVorrat)
        if (r->VorgabeFrageID() == AMaster + 1 && r->VergleichsOperator() == "=" &&
            (r->Antwort() == antwort) == AGilt && r->Verknuepfung() == "oder" &&
            r->TermNummer() == 1)
          return r;
      return static_cast<const TFragenAbhaengigkeit*>(nullptr);
    };
    for (std::size_t i = 0; i < ring.size(); ++i) {
      auto& regeln = p.Regeln[static_cast<std::size_t>(ring[i])];
      regeln = {regel(ring[(i + ring.size() - 1) % ring.size()], true),
                regel(zahl(0, p.Anzahl - 1), false)};
      if (zahl(0, 1)) std::swap(regeln[0], regeln[1]);
    }
  }
  for (auto& regeln : p.Regeln) NachTermNummer(regeln);
  std::vector<std::size_t> anzahlAbhaengige(static_cast<std::size_t>(p.Anzahl), 0);
  for (const auto& regeln : p.Regeln)
    for (const auto* r : regeln)
      ++anzahlAbhaengige[static_cast<std::size_t>(r->VorgabeFrageID() - 1)];
  p.Reihenfolge = Gemischt(anzahlAbhaengige, ARng);
  p.Start = static_cast<std::size_t>(zahl(0, p.Anzahl - 1));
  p.NurInformieren = zahl(0, 1) == 1;
  return p;
}

TNetz Baue(const TBauplan& APlan, const Models::KDSStammDaten::TKDSStammdaten& AStammdaten) {
  TNetz netz;
  for (int i = 0; i < APlan.Anzahl; ++i) {
    auto k = std::make_unique<TFrageKontext>();
    k->Frage = &AStammdaten.Fragen().Items().Get(i + 1);
    k->Variante = 1;
    k->SetAntwort(APlan.Antworten[static_cast<std::size_t>(i)]);
    k->SetSichtbar(APlan.Sichtbar[static_cast<std::size_t>(i)]);
    netz.Kontexte.push_back(std::move(k));
  }
  std::vector<std::vector<TFrageKontext*>> abhaengige(netz.Kontexte.size());
  for (std::size_t i = 0; i < netz.Kontexte.size(); ++i)
    for (const auto* r : APlan.Regeln[i]) {
      TFrageKontext& master = *netz.Kontexte[static_cast<std::size_t>(r->VorgabeFrageID() - 1)];
      netz.Kontexte[i]->Abhaengigkeiten.push_back(r);
      netz.Kontexte[i]->AbhaengendeFrageRecords.push_back(&master);
      abhaengige[static_cast<std::size_t>(r->VorgabeFrageID() - 1)].push_back(
          netz.Kontexte[i].get());
    }
  for (std::size_t m = 0; m < netz.Kontexte.size(); ++m)
    for (const std::size_t j : APlan.Reihenfolge[m])
      netz.Kontexte[m]->AbhaengigeFrageRecords.push_back(abhaengige[m][j]);
  netz.Start = APlan.Start;
  netz.NurInformieren = APlan.NurInformieren;
  return netz;
}

std::vector<bool> Sichtbarkeiten(const TNetz& ANetz) {
  std::vector<bool> v;
  for (const auto& k : ANetz.Kontexte) v.push_back(k->GetSichtbar());
  return v;
}

// The random networks' surroundings: a server context whose log the walks write to (given
// back at the end, also when an assertion ends the test), the engine with the pool of rules.
struct TModellUmgebung {
  TModellUmgebung() {
    for (const auto* r : *E.Stammdaten().FragenVonDenenIchAbhaenge().Items().Find(100))
      Vorrat.push_back(r);
    for (const auto* r : *E.Stammdaten().FragenVonDenenIchAbhaenge().Items().Find(101))
      VielVorrat.push_back(r);
  }
  ~TModellUmgebung() { SetServerContext(Vorher); }

  // Sets the context before the engine is made; answers the one it replaces.
  static decltype(ServerContext()) Setze(const TTestHome& AHome) {
    auto vorher = ServerContext();
    auto context = std::make_shared<TServerContext>();
    context->Home = AHome.Path();
    SetServerContext(context);
    return vorher;
  }

  TTestHome Home;
  decltype(ServerContext()) Vorher = Setze(Home);
  TEngine E{Regelvorrat()};
  std::vector<const TFragenAbhaengigkeit*> Vorrat;
  std::vector<const TFragenAbhaengigkeit*> VielVorrat;
};

TEST(Weitergabe, GivesTheVisibilitiesOfTheRecursionWhereverItEnds) {
  TModellUmgebung u;

  std::mt19937 rng(20250);
  int endlos = 0;
  for (int n = 0; n < 20000; ++n) {
    const TBauplan plan = Zufallsplan(rng, u.Vorrat);
    TNetz modell = Baue(plan, u.E.Stammdaten());
    TNetz engine = Baue(plan, u.E.Stammdaten());
    TRekursion rekursion(4000);
    TFrageKontext& start = *modell.Kontexte[modell.Start];
    if (modell.NurInformieren)
      rekursion.InformiereAbhaengigeFragen(start);
    else
      rekursion.WerteAlleAbhaengigkeitenAus(start);
    if (engine.NurInformieren)
      engine.Kontexte[engine.Start]->InformiereAbhaengigeFragen();
    else
      engine.Kontexte[engine.Start]->WerteAlleAbhaengigkeitenAus();
    if (!rekursion.Beendet()) {
      ++endlos;
      continue;
    }
    ASSERT_EQ(Sichtbarkeiten(engine), Sichtbarkeiten(modell)) << "network " << n;
  }
  // Some networks flip without end; a walk is cut short, and logged, only there.
  EXPECT_GT(endlos, 0);
  EXPECT_EQ(u.Home.LogLines().size(), static_cast<std::size_t>(endlos));
}

// A build informs the dependents of every context in turn, while answers change between the
// steps: skipping the evaluations that see nothing new must give the visibilities of asking
// every dependent every time, after each step.
TEST(Weitergabe, ABuildSkippingEvaluationsThatSeeNothingNewGivesTheSameVisibilities) {
  TModellUmgebung u;

  std::mt19937 rng(20251);
  int uebersprungen = 0;
  for (int n = 0; n < 5000; ++n) {
    const TBauplan plan = Zufallsplan(rng, u.Vorrat);
    TNetz jedesMal = Baue(plan, u.E.Stammdaten());
    TNetz aufbau = Baue(plan, u.E.Stammdaten());
    std::uint64_t zaehler = static_cast<std::uint64_t>(n) * 7;
    Statics::KatalogRecords::TAufbauWeitergabe weitergabe(zaehler);
    for (int schritt = 0; schritt < 3 * plan.Anzahl; ++schritt) {
      const auto i =
          static_cast<std::size_t>(std::uniform_int_distribution<int>(0, plan.Anzahl - 1)(rng));
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
        const std::string neu = jedesMal.Kontexte[i]->GetAntwort() == "1" ? "2" : "1";
        jedesMal.Kontexte[i]->SetAntwort(neu);
        aufbau.Kontexte[i]->SetAntwort(neu);
        weitergabe.AntwortGeaendert(aufbau.Kontexte[i]->FrageID());
      }
      jedesMal.Kontexte[i]->InformiereAbhaengigeFragen();
      const std::uint64_t vor = zaehler;
      aufbau.Kontexte[i]->InformiereAbhaengigeFragen(weitergabe);
      // Every evaluation takes a stamp; none taken means every one was skipped.
      if (zaehler == vor && !aufbau.Kontexte[i]->AbhaengigeFrageRecords.empty()) ++uebersprungen;
      ASSERT_EQ(Sichtbarkeiten(aufbau), Sichtbarkeiten(jedesMal))
          << "network " << n << " step " << schritt;
    }
  }
  EXPECT_GT(uebersprungen, 0);
}

// Networks whose questions have up to 14 variants, with gaps: every variant of a question has
// the question's rules and is linked with every variant of each master they name, so that a
// dependent can have many masters, whose terms a build keeps.
struct TVariantenNetz {
  std::unique_ptr<Moduls::Fragen::TListOfFrageKontexten> Liste =
      std::make_unique<Moduls::Fragen::TListOfFrageKontexten>();
  std::vector<std::unique_ptr<TFrageKontext>> Kontexte;
  std::size_t MeisteMaster = 0;
};

struct TVariantenPlan {
  struct TKontext {
    int Frage;
    int Variante;
    std::string Antwort;
    bool Sichtbar;
  };
  std::vector<TKontext> Kontexte;
  std::vector<std::vector<const TFragenAbhaengigkeit*>> Regeln;  // by question - 1
  std::vector<std::vector<std::size_t>> Reihenfolge;             // of each context's dependents
};

TVariantenPlan Variantenplan(std::mt19937& ARng,
                             const std::vector<const TFragenAbhaengigkeit*>& AVorrat) {
  auto zahl = [&](int AVon, int ABis) {
    return std::uniform_int_distribution<int>(AVon, ABis)(ARng);
  };
  const char* antworten[] = {"1", "2", "2 - zwei", ""};
  TVariantenPlan p;
  const int fragen = zahl(2, kFragen);
  for (int f = 1; f <= fragen; ++f) {
    const int anzahl = zahl(0, 2) == 0 ? 1 : zahl(2, 14);
    for (int v = zahl(0, 3) == 0 ? 2 : 1, n = 0; n < anzahl; ++v) {
      if (zahl(0, 4) == 0) continue;  // a gap
      p.Kontexte.push_back({f, v, antworten[zahl(0, 3)], zahl(0, 1) == 1});
      ++n;
    }
    std::vector<const TFragenAbhaengigkeit*> regeln;
    for (int r = zahl(0, 3); r > 0; --r) regeln.push_back(ZufallsRegel(ARng, AVorrat, fragen));
    NachTermNummer(regeln);
    p.Regeln.push_back(std::move(regeln));
  }
  std::vector<std::size_t> abhaengige(p.Kontexte.size(), 0);
  for (const auto& k : p.Kontexte)
    for (const auto* r : p.Regeln[static_cast<std::size_t>(k.Frage - 1)])
      for (std::size_t m = 0; m < p.Kontexte.size(); ++m)
        if (p.Kontexte[m].Frage == r->VorgabeFrageID()) ++abhaengige[m];
  p.Reihenfolge = Gemischt(abhaengige, ARng);
  return p;
}

TVariantenNetz Baue(const TVariantenPlan& APlan,
                    const Models::KDSStammDaten::TKDSStammdaten& AStammdaten) {
  TVariantenNetz netz;
  auto* liste = netz.Liste.get();
  for (const auto& plan : APlan.Kontexte) {
    auto k = std::make_unique<TFrageKontext>();
    k->Frage = &AStammdaten.Fragen().Items().Get(plan.Frage);
    k->Variante = plan.Variante;
    k->SetAntwort(plan.Antwort);
    k->SetSichtbar(plan.Sichtbar);
    k->SetOnGetFrageKontext([liste](int AFrageID, int AVariante, TFrageKontext*& AKontext) {
      AKontext = liste->Find(AFrageID, AVariante);
    });
    k->SetKontextVarianten(liste);
    liste->Add(plan.Frage, plan.Variante, k.get());
    netz.Kontexte.push_back(std::move(k));
  }
  std::vector<std::vector<TFrageKontext*>> abhaengige(netz.Kontexte.size());
  for (auto& k : netz.Kontexte) {
    for (const auto* r : APlan.Regeln[static_cast<std::size_t>(k->FrageID() - 1)]) {
      k->Abhaengigkeiten.push_back(r);
      for (std::size_t m = 0; m < netz.Kontexte.size(); ++m)
        if (netz.Kontexte[m]->FrageID() == r->VorgabeFrageID()) {
          k->AbhaengendeFrageRecords.push_back(netz.Kontexte[m].get());
          abhaengige[m].push_back(k.get());
        }
    }
    netz.MeisteMaster = std::max(netz.MeisteMaster, k->AbhaengendeFrageRecords.size());
  }
  for (std::size_t m = 0; m < netz.Kontexte.size(); ++m)
    for (const std::size_t j : APlan.Reihenfolge[m])
      netz.Kontexte[m]->AbhaengigeFrageRecords.push_back(abhaengige[m][j]);
  return netz;
}

// The same with masters in many variants and every operator: a build that keeps the terms of
// a dependent with many masters and corrects them as masters change must give the
// visibilities of walking every master every time.
TEST(Weitergabe, ABuildKeepingTheTermsOfManyMastersGivesTheVisibilitiesOfWalkingThemAll) {
  TModellUmgebung u;

  std::mt19937 rng(20252);
  const char* antworten[] = {"1", "2", "2 - zwei", ""};
  int mitVielenMastern = 0;
  for (int n = 0; n < 2000; ++n) {
    const TVariantenPlan plan = Variantenplan(rng, u.VielVorrat);
    TVariantenNetz jedesMal = Baue(plan, u.E.Stammdaten());
    TVariantenNetz aufbau = Baue(plan, u.E.Stammdaten());
    if (aufbau.MeisteMaster >= 16) ++mitVielenMastern;
    const auto sichtbar = [](const TVariantenNetz& ANetz) {
      std::vector<bool> v;
      for (const auto& k : ANetz.Kontexte) v.push_back(k->GetSichtbar());
      return v;
    };
    std::uint64_t zaehler = 0;
    Statics::KatalogRecords::TAufbauWeitergabe weitergabe(zaehler);
    const int anzahl = static_cast<int>(plan.Kontexte.size());
    for (int schritt = 0; schritt < 3 * anzahl; ++schritt) {
      const auto i =
          static_cast<std::size_t>(std::uniform_int_distribution<int>(0, anzahl - 1)(rng));
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
        const std::string neu = antworten[std::uniform_int_distribution<int>(0, 3)(rng)];
        jedesMal.Kontexte[i]->SetAntwort(neu);
        aufbau.Kontexte[i]->SetAntwort(neu);
        weitergabe.AntwortGeaendert(aufbau.Kontexte[i]->FrageID());
      }
      jedesMal.Kontexte[i]->InformiereAbhaengigeFragen();
      aufbau.Kontexte[i]->InformiereAbhaengigeFragen(weitergabe);
      ASSERT_EQ(sichtbar(aufbau), sichtbar(jedesMal)) << "network " << n << " step " << schritt;
    }
  }
  EXPECT_GT(mitVielenMastern, 500);
}

}  // namespace
}  // namespace Qvz::Testing::Engine
