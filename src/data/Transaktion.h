#pragma once
#include "data/Connection.h"

namespace Qvz::Data {

// Rolls the transaction back unless it was committed, also when an error passes.
class TTransaktion {
 public:
  explicit TTransaktion(TADOConnection& AConnection) : FConnection(AConnection) {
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
