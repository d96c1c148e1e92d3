#include "questionnaire/resources/FragenMods.h"

#include <mutex>

#include "base/Exceptions.h"
#include "data/sqlite/DatabaseFile.h"

namespace Qvz::Moduls::Fragen {
namespace {

std::mutex GLock;
std::shared_ptr<TFragenMods> GFragenMods;

}  // namespace

std::shared_ptr<TFragenMods> FragenMods() {
  std::lock_guard lock(GLock);
  return GFragenMods;
}

std::shared_ptr<TFragenMods> EingerichteteFragenMods() {
  auto mods = FragenMods();
  if (!mods) throw Exception("Die Fragebögen der Patienten sind nicht eingerichtet.");
  return mods;
}

void ErstelleFragenMods(std::chrono::minutes AIdle, std::size_t AMaxEngines) {
  auto mods = std::make_shared<TFragenMods>(AIdle, AMaxEngines);
  // Idle engines are looked for every minute, or more often for a shorter idle limit.
  mods->StartSweeper(std::min<std::chrono::steady_clock::duration>(AIdle, std::chrono::minutes(1)));
  // Engines hold sessions of their own: a replaced database file is opened anew only once
  // they are closed.
  Data::SetReleaseOnReplacedFile([weak = std::weak_ptr<TFragenMods>(mods)] {
    if (auto m = weak.lock()) m->Clear();
  });
  std::lock_guard lock(GLock);
  GFragenMods = std::move(mods);
}

void FreigebenFragenMods() {
  std::shared_ptr<TFragenMods> mods;
  {
    std::lock_guard lock(GLock);
    mods = std::move(GFragenMods);
  }
  Data::SetReleaseOnReplacedFile(nullptr);
  if (mods) mods->Clear();
}

}  // namespace Qvz::Moduls::Fragen
