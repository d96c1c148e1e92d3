#pragma once
// One row of one table as an object: load by ID, insert, edit, post, cancel and refresh,
// with hooks that a subclass fills.
#include <memory>
#include <string>
#include <utility>

#include "base/DateTime.h"
#include "data/SQLCore.h"

namespace Qvz::Models::DBObject {

class TDBObject : public TSQLCore {
 public:
  // Objects are made through Create, which runs the subclass's Initialize once the object
  // is complete (a constructor cannot reach the subclass's override).
  template <class T, class... A>
  static std::unique_ptr<T> Create(std::shared_ptr<Data::TADOConnection> AConnection, A&&... args) {
    auto object = std::make_unique<T>(std::move(AConnection), std::forward<A>(args)...);
    object->Initialize();
    return object;
  }

  explicit TDBObject(std::shared_ptr<Data::TADOConnection> AConnection);
  ~TDBObject() override = default;

  void DoBeforeQuery() override {}
  virtual bool IsMissingDateTime(TDateTime ADateTime) const;
  virtual void DoBeforePost();
  virtual void DoAfterPost();
  virtual void DoAfterCancel();
  // Raises an error for invalid values.
  virtual void ValidateData() = 0;
  // Copies the current row of the query into the object.
  virtual void GetFieldsFromQuery(Data::TQvzADOQuery& AQuery) = 0;
  // Copies the object's values into the current row of the object's query.
  virtual void SetFieldsToQuery() = 0;
  virtual bool GetModified() const;
  virtual void Insert();
  // Sets the object's own values to their empty state.
  virtual void Initialize() = 0;
  virtual void Edit();
  virtual void Post();
  virtual void Cancel();
  virtual void Refresh();
  // Selects the row with this ID into the query, leaves it open and copies it into the object.
  virtual void LoadFromID(int AID) = 0;

  bool GetEditMode() const;
  bool CanIEdit() const { return true; }

  int ID() const { return FID; }
  bool ValidationIsEnabled() const { return fValidationIsEnabled; }
  void SetValidationIsEnabled(bool AValue) { fValidationIsEnabled = AValue; }
  bool AutoRefresh() const { return fAutoRefresh; }
  void SetAutoRefresh(bool AValue) { fAutoRefresh = AValue; }
  bool Inserting() const { return fInserting; }

 protected:
  bool fValidationIsEnabled = true;
  int FID = 0;
  int fLastID = 0;
  bool FModified = false;
  bool fInserting = false;
  bool fAutoRefresh = true;
};

}  // namespace Qvz::Models::DBObject

namespace Qvz::Models {
using DBObject::TDBObject;
}
