/*
 * Runs formulas through EvalNumeric against rows held in memory and compares the doubles that come
 * back. Each test starts with an empty evaluator pointer and hands it to every call: the first
 * call fills it, later calls put a new formula into the same object. A result that is not numeric
 * comes back as 0, while syntax, conversion and division errors are thrown, so a caller can't tell
 * a computed 0 from an unsuitable type.
 */
#include <gtest/gtest.h>

#include "expression/EvalNumeric.h"

namespace Qvz::Models::EvalAusdruck {
namespace {

using enum TDataType;

// Counts how often the evaluator looks up columns, to see the row it is bound to.
class TCountingRow : public TEvalMemoryRow {
 public:
  int FindField(std::string_view name) const override {
    ++Lookups;
    return TEvalMemoryRow::FindField(name);
  }
  // Mutable because FindField is const, yet has to count.
  mutable int Lookups = 0;
};

TEvalMemoryRow AppointmentRow() {
  TEvalMemoryRow row;
  row.Set("Dauer", dtNumeric, 90.0);
  row.Set("Teilnehmer", dtNumeric, 3.0);
  row.Set("Ausfaelle", dtNumeric, 1.0);
  row.Set("Betreff", dtString, "Gruppe");
  row.Set("Betrag", dtUnknown, TEvalValue());
  return row;
}

TEST(EvalNumeric, ComputesNumericFormulasOnly) {
  TEvalMemoryRow row = AppointmentRow();
  std::unique_ptr<TEvalAusdruck> evaluator;
  // 3 > 2 picks the first branch: 90 / 60 * 1.5 = 2.25.
  EXPECT_DOUBLE_EQ(EvalNumeric(evaluator, row, "IIF(Teilnehmer>2,Dauer/60*1.5,0)"), 2.25);
  EXPECT_DOUBLE_EQ(EvalNumeric(evaluator, row, "Teilnehmer-Ausfaelle"), 2.0);
  // A text result, a Boolean and a decimal column are not computed.
  EXPECT_EQ(EvalNumeric(evaluator, row, "Betreff+\"x\""), 0.0);
  EXPECT_EQ(EvalNumeric(evaluator, row, "Dauer>5"), 0.0);
  EXPECT_EQ(EvalNumeric(evaluator, row, "Betrag*2"), 0.0);
  EXPECT_EQ(EvalNumeric(evaluator, row, "1.5"), 1.5);
}

TEST(EvalNumeric, ErrorsReachTheCaller) {
  TEvalMemoryRow row = AppointmentRow();
  std::unique_ptr<TEvalAusdruck> evaluator;
  try {
    EvalNumeric(evaluator, row, "(Dauer");
    FAIL();
  } catch (const EQvzParseError& e) {
    EXPECT_EQ(e.Message(), "Fehlerhafter Ausdruck:  (Dauer");
  }
  EXPECT_THROW(EvalNumeric(evaluator, row, "LEN(Betreff+\"x\")"), Qvz::EConvertError);
  EXPECT_THROW(EvalNumeric(evaluator, row, "Dauer/0"), Qvz::Exception);
  // The evaluator survives the errors.
  EXPECT_DOUBLE_EQ(EvalNumeric(evaluator, row, "Dauer/60"), 1.5);
}

TEST(EvalNumeric, ReusesOneEvaluatorAndTheSecondFormulaReplacesTheFirst) {
  TCountingRow row;
  row.Set("Dauer", dtNumeric, 90.0);
  std::unique_ptr<TEvalAusdruck> evaluator;
  EXPECT_DOUBLE_EQ(EvalNumeric(evaluator, row, "Dauer*2"), 180.0);
  const TEvalAusdruck* first = evaluator.get();
  ASSERT_NE(first, nullptr);
  EXPECT_DOUBLE_EQ(EvalNumeric(evaluator, row, "Dauer+1"), 91.0);
  EXPECT_EQ(evaluator.get(), first);
  EXPECT_EQ(evaluator->Ausdruck(), "Dauer+1");
  // Bound to this row: it reads the row's new value.
  row.Set("Dauer", dtNumeric, 10.0);
  // The formula is the same as in the call before, so a kept result would still be 91; 11 and a
  // higher count prove a fresh lookup.
  const int before = row.Lookups;
  EXPECT_DOUBLE_EQ(EvalNumeric(evaluator, row, "Dauer+1"), 11.0);
  EXPECT_GT(row.Lookups, before);
}

TEST(EvalNumeric, DateReadsTheInjectedClock) {
  TEvalMemoryRow row;
  row.Set("Beginn", dtDateTime, TDateTime(45300.25));
  std::unique_ptr<TEvalAusdruck> evaluator;
  const auto clock = [] { return TDateTime(45310.9); };
  // Day 45310 is 19 January 2024; the fraction .9 is late evening and must not round up to the
  // 20th.
  EXPECT_DOUBLE_EQ(EvalNumeric(evaluator, row, "DAY(DATE())", clock), 19.0);
  EXPECT_DOUBLE_EQ(EvalNumeric(evaluator, row, "YEAR(Beginn)*100+MONTH(Beginn)"), 202401.0);
}

}  // namespace
}  // namespace Qvz::Models::EvalAusdruck
