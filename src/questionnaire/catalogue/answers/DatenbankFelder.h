/*
 * Declares two field catalogues that share their loading and item type and differ in the table
 * their query reads.
 */
#pragma once
// The database-field lists over tables faDatenbankFelder and KatamneseDatenbankFelder.
#include "questionnaire/catalogue/answers/CustomDatenbankfelder.h"

namespace Qvz::Models::DatenbankFelder {

class TDatenbankFelder final : public CustomDatenbankfelder::TCustomDatenbankfelder {
 public:
  TDatenbankFelder(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                   std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

// Has its own dictionary, so an ID found here says nothing about the same ID in TDatenbankFelder.
class TKatamneseFelder final : public CustomDatenbankfelder::TCustomDatenbankfelder {
 public:
  TKatamneseFelder(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                   std::string ADatenPfad, TDateTime AGueltigAm);

 protected:
  std::unique_ptr<TADOQuery> GetMyDataset() override;
  void DefineFeldNamen() override;
};

}  // namespace Qvz::Models::DatenbankFelder
