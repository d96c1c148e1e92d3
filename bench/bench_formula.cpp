// Formula cost per appointment: parse and evaluate (what the appointment formula does per
// request), evaluate only, and the same value computed by plain C++ over the same rows.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "expression/EvalNumeric.h"

using namespace Qvz::Models::EvalAusdruck;

namespace {

const std::string Formel = "IIF(Teilnehmer>Ausfaelle,Dauer/60*(Teilnehmer-Ausfaelle)+Zuschlag,0)";

struct TWerte {
  double Dauer, Teilnehmer, Ausfaelle, Zuschlag;
};
constexpr std::array<TWerte, 4> Zeilen{
    {{90, 3, 1, 0.5}, {45, 1, 1, 0}, {120, 8, 2, 1}, {60, 5, 0, 0}}};

std::array<TEvalMemoryRow, 4> MakeRows() {
  std::array<TEvalMemoryRow, 4> rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].Set("ID", TDataType::dtNumeric, static_cast<double>(i));
    rows[i].Set("Betreff", TDataType::dtString, "Gruppe");
    rows[i].Set("Dauer", TDataType::dtNumeric, Zeilen[i].Dauer);
    rows[i].Set("Teilnehmer", TDataType::dtNumeric, Zeilen[i].Teilnehmer);
    rows[i].Set("Ausfaelle", TDataType::dtNumeric, Zeilen[i].Ausfaelle);
    rows[i].Set("Zuschlag", TDataType::dtNumeric, Zeilen[i].Zuschlag);
  }
  return rows;
}

// The query's current row, moving over the rows.
class TCursor : public TEvalRow {
 public:
  const TEvalRow* Row = nullptr;
  int FindField(std::string_view name) const override { return Row->FindField(name); }
  TDataType FieldKind(int f) const override { return Row->FieldKind(f); }
  bool IsNull(int f) const override { return Row->IsNull(f); }
  std::string AsString(int f) const override { return Row->AsString(f); }
  double AsFloat(int f) const override { return Row->AsFloat(f); }
  bool AsBoolean(int f) const override { return Row->AsBoolean(f); }
  Qvz::TDateTime AsDateTime(int f) const override { return Row->AsDateTime(f); }
};

// One evaluator per query, reused, as the query class holds it.
void BM_ParseAndEvaluate(benchmark::State& state) {
  auto rows = MakeRows();
  TCursor cursor;
  std::unique_ptr<TEvalAusdruck> evaluator;
  size_t i = 0;
  for (auto _ : state) {
    cursor.Row = &rows[i++ % rows.size()];
    benchmark::DoNotOptimize(EvalNumeric(evaluator, cursor, Formel));
  }
}
BENCHMARK(BM_ParseAndEvaluate);

void BM_EvaluateOnly(benchmark::State& state) {
  auto rows = MakeRows();
  TCursor cursor;
  cursor.Row = &rows[0];
  TEvalAusdruck evaluator(&cursor);
  evaluator.Parsen(Formel);
  size_t i = 0;
  for (auto _ : state) {
    cursor.Row = &rows[i++ % rows.size()];
    if (evaluator.GetDataType() == TDataType::dtNumeric)
      benchmark::DoNotOptimize(ToNumber(evaluator.GetResult()));
  }
}
BENCHMARK(BM_EvaluateOnly);

double Reference(const TEvalRow& row) {
  const double dauer = row.AsFloat(row.FindField("Dauer"));
  const double teilnehmer = row.AsFloat(row.FindField("Teilnehmer"));
  const double ausfaelle = row.AsFloat(row.FindField("Ausfaelle"));
  const double zuschlag = row.AsFloat(row.FindField("Zuschlag"));
  return teilnehmer > ausfaelle ? dauer / 60 * (teilnehmer - ausfaelle) + zuschlag : 0;
}

// The same value from the same rows, read through the row interface by name.
void BM_ReferenceOverRow(benchmark::State& state) {
  auto rows = MakeRows();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Reference(rows[i++ % rows.size()]));
}
BENCHMARK(BM_ReferenceOverRow);

// The arithmetic alone over plain doubles.
void BM_ReferenceDoubles(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    const TWerte& w = Zeilen[i++ % Zeilen.size()];
    benchmark::DoNotOptimize(
        w.Teilnehmer > w.Ausfaelle ? w.Dauer / 60 * (w.Teilnehmer - w.Ausfaelle) + w.Zuschlag : 0);
  }
}
BENCHMARK(BM_ReferenceDoubles);

}  // namespace

BENCHMARK_MAIN();
