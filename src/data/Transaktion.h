#pragma once
#include "data/Connection.h"

namespace Qvz::Data {

// Rolls the transaction back unless it was committed, also when an error passes.
class TTransaktion {
 public:
  // Schreiben: the transaction writes what it reads, see TADOConnection::BeginWriteTrans.
  enum class TModus { Normal, Schreiben };
  explicit TTransaktion(TADOConnection& AConnection, TModus AModus = TModus::Normal)
      : FConnection(AConnection) {
    if (AModus == TModus::Schreiben)
      FConnection.BeginWriteTrans();
    else
      FConnection.BeginTrans();
  }
  ~TTransaktion() {
    if (FOffen) {
      try {
        FConnection.RollbackTrans();
      } catch (...) {
        // The session is broken; it must not go back into the pool.
        FConnection.MarkBroken();
      }
    }
  }
  void Commit() {
    FConnection.CommitTrans();
    FOffen = false;
  }

 private:
  TADOConnection& FConnection;
  bool FOffen = true;
};

}  // namespace Qvz::Data
