/*
 * Declares the node classes that carry out function calls inside a formula tree. Classes with one
 * argument inherit Parsen, or adjust its text as CTOD does, and evaluate through the base versions
 * of DataType and Result. Classes with several arguments override Parsen to split the text into
 * child nodes, and read those through GetDataType and GetResult. The overrides are protected,
 * since callers go through these two public methods of the base.
 */
#pragma once
// The function nodes of the formula language. One-argument functions hold their argument's
// tree in their own inherited fields; the others keep their arguments in FParameterI to
// FParameterIII.
#include <memory>
#include <string>

#include "expression/EvalAusdruck.h"

namespace Qvz::Models::EvalAusdruck {

// For functions whose argument needs no parsing of its own: Parsen stays the inherited one. The
// closing semicolon comes from each use.
#define QVZ_EVAL_METHOD(name, base)                           \
  class name : public base {                                  \
   public:                                                    \
    explicit name(TEvalContext& AContext) : base(AContext) {} \
                                                              \
   protected:                                                 \
    TDataType DataType() override;                            \
    TEvalValue Result() override;                             \
  }

QVZ_EVAL_METHOD(TAllTrimEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TLTrimEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TTrimEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TUpperEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TLowerEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TEmptyEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TDtosEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TDtocEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TDateEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TDayEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TMonthEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TYearEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TLenEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TChrEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TValEvalMethod, TEvalAusdruck);
QVZ_EVAL_METHOD(TSpaceEvalMethod, TEvalAusdruck);

// Written out because it overrides Parsen too, although its one argument stays in the inherited
// fields.
class TCtodEvalMethod : public TEvalAusdruck {
 public:
  explicit TCtodEvalMethod(TEvalContext& AContext) : TEvalAusdruck(AContext) {}
  void Parsen(const std::string& AAusdruck) override;

 protected:
  TDataType DataType() override;
  TEvalValue Result() override;
};

class TEvalMit2ParamsAusdruck : public TEvalAusdruck {
 public:
  explicit TEvalMit2ParamsAusdruck(TEvalContext& AContext) : TEvalAusdruck(AContext) {}

 protected:
  // Both are null until Parsen has split the text, and stay null for LEFT() with an empty argument
  // list, so evaluation has to test before reading.
  std::unique_ptr<TEvalAusdruck> FParameterI;
  std::unique_ptr<TEvalAusdruck> FParameterII;
};

class TEvalMit3ParamsAusdruck : public TEvalMit2ParamsAusdruck {
 public:
  explicit TEvalMit3ParamsAusdruck(TEvalContext& AContext) : TEvalMit2ParamsAusdruck(AContext) {}

 protected:
  std::unique_ptr<TEvalAusdruck> FParameterIII;
};

// Unlike the macro above, it also declares Parsen, which each of these classes must define to fill
// its parameters.
#define QVZ_EVAL_METHOD_PARSEN(name, base)                    \
  class name : public base {                                  \
   public:                                                    \
    explicit name(TEvalContext& AContext) : base(AContext) {} \
    void Parsen(const std::string& AAusdruck) override;       \
                                                              \
   protected:                                                 \
    TDataType DataType() override;                            \
    TEvalValue Result() override;                             \
  }

class TIifEvalMethod : public TEvalMit2ParamsAusdruck {
 public:
  explicit TIifEvalMethod(TEvalContext& AContext) : TEvalMit2ParamsAusdruck(AContext) {}
  void Parsen(const std::string& AAusdruck) override;

 protected:
  TDataType DataType() override;
  TEvalValue Result() override;
  // Kept apart from FParameterI and FParameterII, which hold the branches for true and false.
  std::unique_ptr<TEvalAusdruck> FBedingung;

 private:
  // The kind and the value both evaluate the condition; within one evaluation its truth is
  // read once, so that conditions nested in conditions stay linear.
  bool Condition();
  // Starts at 0 while the context's epoch starts at 1, so the first call finds no stored truth and
  // evaluates the condition.
  std::uint64_t FConditionEpoch = 0;
  // Version of FBedingung when FCondition was read. The stored truth counts only while both epoch
  // and version match.
  std::uint64_t FConditionVersion = 0;
  bool FCondition = false;
};

QVZ_EVAL_METHOD_PARSEN(TLeftEvalMethod, TEvalMit2ParamsAusdruck);
QVZ_EVAL_METHOD_PARSEN(TRightEvalMethod, TEvalMit2ParamsAusdruck);
QVZ_EVAL_METHOD_PARSEN(TAtEvalMethod, TEvalMit2ParamsAusdruck);
QVZ_EVAL_METHOD_PARSEN(TStrEvalMethod, TEvalMit2ParamsAusdruck);
QVZ_EVAL_METHOD_PARSEN(TTransformEvalMethod, TEvalMit2ParamsAusdruck);
QVZ_EVAL_METHOD_PARSEN(TSubStrEvalMethod, TEvalMit3ParamsAusdruck);
QVZ_EVAL_METHOD_PARSEN(TPADREvalMethod, TEvalMit3ParamsAusdruck);

#undef QVZ_EVAL_METHOD
#undef QVZ_EVAL_METHOD_PARSEN

}  // namespace Qvz::Models::EvalAusdruck
