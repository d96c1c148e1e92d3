#pragma once
// Formula nodes: a formula text is parsed into a tree of TEvalAusdruck nodes over one row, and
// the tree gives its value kind and its value for the row's current values.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "expression/EvalRow.h"
#include "expression/EvalTypes.h"
#include "expression/EvalValue.h"

namespace Qvz::Models::EvalAusdruck {

// The clock DATE() reads; the local clock when none is given.
using TEvalClock = std::function<TDateTime()>;

class TEvalAusdruck;

// What all nodes of one tree share: the row, the clock, and the bookkeeping that keeps an
// evaluation linear and bounded.
struct TEvalContext {
  TEvalRow* DataSet = nullptr;
  TEvalClock Clock;
  // Kinds are cached per node and valid while the epoch is unchanged; it moves on with every
  // outer call and whenever the tree changes, so a cached kind is always the one a fresh
  // computation would give.
  std::uint64_t Epoch = 1;
  int Active = 0;
  int Depth = 0;
  std::uint64_t Steps = 0;
  std::uint64_t Bytes = 0;  // text produced by the steps of this evaluation
  // The nodes whose kind or value is being computed, outermost first: when a node's text
  // changes during an evaluation, these are the ones whose kind may depend on it.
  std::vector<TEvalAusdruck*> Pending;
  // Scratch of the parenthesis scanner, reused by every node of the tree.
  std::vector<int> Balance;
  std::vector<int> GroupEnd;
};

// A leaf: a constant or a column. It keeps no text; the node passes its own.
class TFunction {
 public:
  virtual ~TFunction() = default;
  virtual TEvalValue GetResult(const std::string& AAusdruck) = 0;
  virtual TDataType GetDataType(const std::string& AAusdruck) = 0;
};

class TFunctionKonstante final : public TFunction {
 public:
  TEvalValue GetResult(const std::string& AAusdruck) override;
  TDataType GetDataType(const std::string& AAusdruck) override;
};

class TFunctionDBField final : public TFunction {
 public:
  explicit TFunctionDBField(TEvalRow* ADataset) : fDataSet(ADataset) {}
  TEvalValue GetResult(const std::string& AAusdruck) override;
  TDataType GetDataType(const std::string& AAusdruck) override;
  // NULL, or a text that is empty once trimmed.
  bool IsEmpty(const std::string& AAusdruck);

 private:
  int Field(const std::string& AAusdruck) const;
  TEvalRow* fDataSet;
};

class TEvalAusdruck;
using TEvalAusdruckClass = std::unique_ptr<TEvalAusdruck> (*)(TEvalContext&);

class TEvalAusdruck {
 public:
  // A root node over a row (which the caller keeps alive).
  explicit TEvalAusdruck(TEvalRow* ADataset, TEvalClock AClock = {});
  // A node of an existing tree.
  explicit TEvalAusdruck(TEvalContext& AContext);
  virtual ~TEvalAusdruck();
  TEvalAusdruck(const TEvalAusdruck&) = delete;
  TEvalAusdruck& operator=(const TEvalAusdruck&) = delete;

  // Replaces the tree by the parse of the text; EQvzParseError when the text is malformed.
  virtual void Parsen(const std::string& AAusdruck);
  // Value kind and value for the row's current values. Evaluation errors pass unchanged.
  TDataType GetDataType();
  TEvalValue GetResult();

  const std::string& Ausdruck() const { return FAusdruck; }
  // Moves on whenever a text in this node's tree changed during an evaluation.
  std::uint64_t Version() const { return FKindVersion; }
  TEvalRow* DataSet() const { return FContext->DataSet; }
  // Binds a root to another row; the tree is cleared.
  void SetDataSet(TEvalRow* ADataset);

 protected:
  // The kind and the value by the node's shape; function nodes override both and reach the
  // base versions for their argument.
  virtual TDataType DataType();
  virtual TEvalValue Result();

  std::unique_ptr<TEvalAusdruck> NewNode();
  TEvalContext& Context() { return *FContext; }
  const TEvalContext& Context() const { return *FContext; }
  void SepariereInZweiParameter(const std::string& AAusdruck,
                                std::unique_ptr<TEvalAusdruck>& AParameterI,
                                std::unique_ptr<TEvalAusdruck>& AParameterII);
  void SepariereInDreiParameter(const std::string& AAusdruck,
                                std::unique_ptr<TEvalAusdruck>& AParameterI,
                                std::unique_ptr<TEvalAusdruck>& AParameterII,
                                std::unique_ptr<TEvalAusdruck>& AParameterIII);

  std::string FAusdruck;
  std::unique_ptr<TEvalAusdruck> FPraefix;
  std::string FOperator;
  std::unique_ptr<TEvalAusdruck> FSuffix;
  std::unique_ptr<TFunction> FFunction;

 private:
  enum class TOp : std::uint8_t {
    None,
    Or,
    And,
    Not,
    Ne,
    Le,
    Ge,
    Eq,
    Lt,
    Gt,
    Plus,
    Minus,
    Mul,
    Div,
    Contains
  };
  void Clear();
  // The base parse over a text of its own.
  void Build(std::string text);
  TEvalValue EvalOperator(TDataType kind);
  // Counts the text of a value against the work budget of the evaluation.
  TEvalValue Charge(TEvalValue value);
  // The argument text of a call lost its quotes: the kinds that may depend on it go stale.
  void ForgetKinds();

  std::unique_ptr<TEvalContext> FOwnContext;
  TEvalContext* FContext;
  TOp FOp = TOp::None;
  std::uint64_t FKindEpoch = 0;
  // Moves on when the cached kind is dropped, so that a computation begun before is not stored.
  std::uint64_t FKindVersion = 0;
  TDataType FKind = TDataType::dtUnknown;
};

// Text helpers the function nodes share with the parser.
bool PruefeObHochkommata(const std::string& AAusdruck);
std::string LoescheRandKlammern(const std::string& AAusdruck);
void LoescheRandKlammernIn(std::string& AAusdruck);

// The function table: the node class of a function name (letter case ignored), or nullptr.
TEvalAusdruckClass FindeMethode(std::string_view AName);

}  // namespace Qvz::Models::EvalAusdruck
