#pragma once
// The steps of the chapter list's rebuild of a patient's engine, shared by the benchmarks that
// time it: the build as BaueKatalogNeuAuf does it, and the chapter counts.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "base/Settings.h"
#include "data/Connection.h"
#include "questionnaire/catalogue/KDSStammDaten.h"
#include "questionnaire/resources/AufbauKataloge.h"

namespace Qvz::Bench {

inline double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// What the rebuild stands on, as the server sets it up: the server context in ADir, the
// catalogue master data of the database ADb, a pooled connection and the catalogue selection.
struct TUmgebung {
  TUmgebung(const std::filesystem::path& ADir, const std::filesystem::path& ADb)
      : Params{"SQLite", ADb.string(), Data::TDialectKind::SQLite} {
    Data::RegisterConnectors();
    auto context = std::make_shared<TServerContext>();
    context->Home = ADir;
    SetServerContext(context);
    auto s = std::make_shared<Models::KDSStammDaten::TKDSStammdaten>(Data::OpenConnection(Params),
                                                                     "", Today());
    s->LadeKataloge();
    Stammdaten = std::move(s);
    Server = std::make_shared<Data::TServerConnection>(Params);
    ServerConnection = Server->Lease();
    Kataloge = std::make_unique<Models::AufbauKataloge::TFragenKataloge>(ServerConnection, Params,
                                                                         Stammdaten);
  }

  Data::TConnectionParams Params;
  std::shared_ptr<const Models::KDSStammDaten::TKDSStammdaten> Stammdaten;
  std::shared_ptr<Data::TServerConnection> Server;
  std::shared_ptr<Data::TADOConnection> ServerConnection;
  std::unique_ptr<Models::AufbauKataloge::TFragenKataloge> Kataloge;
};

// What BaueKatalogNeuAuf does; AVorDemBau sees the engine's connection before the build.
inline std::unique_ptr<Moduls::Fragen::TFragenMod> Baue(
    Models::AufbauKataloge::TFragenKataloge& AKataloge, const Data::TConnectionParams& AParams,
    std::shared_ptr<const Models::KDSStammDaten::TKDSStammdaten> AStammdaten, int APatientID,
    const std::function<void(Moduls::Fragen::TFragenMod&)>& AVorDemBau = {}) {
  using Models::AufbauKataloge::TFragenKataloge;
  auto e = std::make_unique<Moduls::Fragen::TFragenMod>(AParams, std::move(AStammdaten));
  if (AVorDemBau) AVorDemBau(*e);
  e->SetKatalogIDListe(AKataloge.GetKatalogIDListe(1, 1));
  e->CreateListOfFrageKontexten(APatientID, "", TFragenKataloge::GibMandantenIDVonMandantSQLID(1),
                                1, TFragenKataloge::GetGueltigAm(Today()));
  return e;
}

// The chapter list's counts over every chapter of the engine.
inline int Zaehle(const Moduls::Fragen::TFragenMod& AEngine) {
  int n = 0;
  for (const auto& [id, kapitel] : AEngine.ListOfAdvancedKapitel())
    n += AEngine.GetAnzahlFragenZuKapitel(*kapitel, true, true, true, true) +
         AEngine.GetAnzahlBeantworteteFragenZuKapitel(*kapitel, true, true, true, true);
  return n;
}

}  // namespace Qvz::Bench
