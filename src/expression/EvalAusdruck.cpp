/*
 * Turns a formula text into a tree of nodes and evaluates that tree against the current row.
 * Parsing cleans the text, cuts it at a top-level operator or hands a call's argument to its
 * function node, and repeats on the pieces until constants or columns remain. In evaluation an
 * inner node first settles its value kind, then uses it to choose how its operands are combined.
 * The nodes share one context with the row, the work counters, the scanner's buffers and the epoch
 * that keeps cached kinds valid, and it has no locking, so one tree serves one evaluation at a
 * time.
 */
#include "expression/EvalAusdruck.h"

#include <algorithm>

#include "base/Regional.h"
#include "base/Text.h"

namespace Qvz::Models::EvalAusdruck {
namespace {

// A limit of the parser; unlike other parse failures it is not rewritten on its way out, so
// the caller learns which limit was hit.
class ELimitError : public EQvzParseError {
 public:
  using EQvzParseError::EQvzParseError;
};

// Counts nested Build calls while they run, so deep nesting ends in an error rather than an
// exhausted stack.
class TDepthGuard {
 public:
  explicit TDepthGuard(TEvalContext& c) : FContext(c) {
    if (++FContext.Depth > MaxTiefe) {
      // A constructor that throws gets no destructor call, so the count is taken back here;
      // otherwise the shared Depth would stay too high for later parses.
      --FContext.Depth;
      throw ELimitError("Ausdruck zu tief verschachtelt: höchstens " + std::to_string(MaxTiefe) +
                        " Ebenen erlaubt");
    }
  }
  ~TDepthGuard() { --FContext.Depth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  TEvalContext& FContext;
};

// Every outer GetDataType or GetResult starts a new evaluation: the row may have moved on.
class TEvalGuard {
 public:
  TEvalGuard(TEvalContext& c, TEvalAusdruck* node) : FContext(c) {
    // Active is zero only for the outermost call. Nested calls keep the epoch and add to the same
    // counters, so the limits hold for the whole evaluation and not per node.
    if (FContext.Active == 0) {
      ++FContext.Epoch;
      FContext.Steps = 0;
      FContext.Bytes = 0;
    }
    // Checked before Active and Pending change, because the destructor does not run after this
    // throw and could not undo them.
    if (++FContext.Steps > MaxSchritte)
      throw EQvzLimitError("Ausdruck zu aufwendig: mehr als " + std::to_string(MaxSchritte) +
                           " Auswertungsschritte");
    ++FContext.Active;
    FContext.Pending.push_back(node);
  }
  ~TEvalGuard() {
    FContext.Pending.pop_back();
    --FContext.Active;
  }
  TEvalGuard(const TEvalGuard&) = delete;
  TEvalGuard& operator=(const TEvalGuard&) = delete;

 private:
  TEvalContext& FContext;
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Code is the entry's place in the table counted from 1 and also the number of the matching TOp
// value. Build relies on both, so table and enumeration have to change together.
struct TOperatorInfo {
  std::string_view Text;
  int Code;
};

// Tried in this order; the first found at the top level wins.
constexpr TOperatorInfo Operatoren[] = {
    {".OR.", 1}, {".AND.", 2}, {".NOT.", 3}, {"<>", 4}, {"<=", 5}, {">=", 6}, {"=", 7},
    {"<", 8},    {">", 9},     {"+", 10},    {"-", 11}, {"*", 12}, {"/", 13}, {"$", 14}};

// Walks a text with its parenthesis balance: "(" and ")" outside quotes counted from the
// start. Calls visit(i, balance after s[i], whether s[i] stands outside quotes and is no
// quote itself) until it returns false.
template <class TVisit>
void WalkParentheses(std::string_view s, TVisit&& visit) {
  int balance = 0;
  bool inside = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch == '"')
      inside = !inside;
    else if (!inside && ch == '(')
      ++balance;
    else if (!inside && ch == ')')
      --balance;
    if (!visit(i, balance, !inside && ch != '"')) return;
  }
}

// Parenthesis balance of a text: "(" and ")" outside quotes counted from the start.
class TScan {
 public:
  TScan(TEvalContext& c, std::string_view text)
      : FText(text), FBalance(c.Balance), FEnd(c.GroupEnd) {}

  // Filled on the first query. The buffer belongs to the context and holds the counts of an
  // earlier text until then, hence the ready flag.
  int Balance(size_t i) {
    if (!FBalanceReady) {
      FBalance.resize(FText.size());
      WalkParentheses(FText, [this](size_t k, int balance, bool) {
        FBalance[k] = balance;
        return true;
      });
      FBalanceReady = true;
    }
    return FBalance[i];
  }

  // Where the count that starts at 1 after the "(" at p reaches zero, or npos.
  size_t GroupEnd(size_t p) {
    if (!FEndReady) {
      Balance(0);
      // For each position the next one whose balance is lower: the count drops by one at a
      // time, so that is where it first reaches the value one below.
      FEnd.assign(FText.size(), -1);
      // For (a)b the counts are 1, 1, 0, 0. Going backwards, the stack keeps the candidates for a
      // next lower count and drops those that are not lower than the current one. Index 0 thus
      // gets 2, its closing parenthesis, and index 2 gets -1. Each position is pushed once and
      // popped at most once, so the work stays linear.
      std::vector<int> stack;
      for (size_t i = FText.size(); i-- > 0;) {
        while (!stack.empty() && FBalance[static_cast<size_t>(stack.back())] >= FBalance[i])
          stack.pop_back();
        FEnd[i] = stack.empty() ? -1 : stack.back();
        stack.push_back(static_cast<int>(i));
      }
      FEndReady = true;
    }
    return FEnd[p] < 0 ? std::string_view::npos : static_cast<size_t>(FEnd[p]);
  }

  // First occurrence of an operator at or after start, letters matched without regard to case.
  size_t Find(std::string_view op, size_t start) const {
    if (op[0] != '.') return FText.find(op, start);
    for (size_t i = FText.find('.', start); i != std::string_view::npos;
         i = FText.find('.', i + 1)) {
      if (i + op.size() > FText.size()) return std::string_view::npos;
      bool same = true;
      for (size_t k = 1; k < op.size() && same; ++k) same = Upper(FText[i + k]) == op[k];
      if (same) return i;
    }
    return std::string_view::npos;
  }

  // The top-level search of one operator: an occurrence counts when the parentheses before it
  // are balanced; otherwise the search skips the group at the next "(".
  size_t FindTopLevel(std::string_view op) {
    constexpr size_t npos = std::string_view::npos;
    // In (a+b)*c the + at 2 has balance 1, so the group from 0 to 4 is skipped and the search from
    // 5 finds no other +. The * at 5 has balance 0 and is returned.
    size_t start = 0, occurrence = npos, open = npos;
    while (true) {
      // A cached position stays the first one at or after any later start before it.
      if (occurrence == npos || occurrence < start) {
        occurrence = Find(op, start);
        if (occurrence == npos) return npos;
      }
      if (Balance(occurrence) == 0) return occurrence;
      if (open == npos || open < start) {
        open = FText.find('(', start);
        if (open == npos) return npos;
      }
      const size_t end = GroupEnd(open);
      // A "(" without an end moves the search on by one character, so the loop still advances.
      start = end != npos ? end + 1 : start + 1;
      if (start >= FText.size()) return npos;
    }
  }

 private:
  std::string_view FText;
  std::vector<int>& FBalance;
  std::vector<int>& FEnd;
  bool FBalanceReady = false;
  bool FEndReady = false;
};

// Counts UTF-8 characters by leaving out continuation bytes, and stops at n so that a long text is
// not read to its end.
bool HasAtLeastChars(std::string_view s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < s.size() && count < n; ++i)
    if (i == 0 || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++count;
  return count >= n;
}

// Single quotes become double quotes; blanks outside quotes go.
void LoescheAlleLeerzeichen(std::string& s) {
  size_t out = 0;
  bool inside = false;
  for (char ch : s) {
    if (ch == '\'') ch = '"';
    if (ch == '"')
      inside = !inside;
    else if (ch == ' ' && !inside)
      continue;
    s[out++] = ch;
  }
  s.resize(out);
}

// Only the totals are compared, not the order.
void PruefeSyntax(const std::string& s) {
  int balance = 0;
  WalkParentheses(s, [&balance](size_t, int b, bool) {
    balance = b;
    return true;
  });
  if (balance < 0) throw EConvertError("Syntaxfehler: \")\"");
  if (balance > 0) throw EConvertError("Syntaxfehler: \"(\"");
}

int OperatorCode(const std::string& s, TScan& scan, size_t& position) {
  if (!HasAtLeastChars(s, 3)) return 0;
  // Operators whose first character does not occur need no search.
  std::uint64_t present = 0;
  // One bit per character from "$" to ">", a range that holds the first character of each
  // operator; "+" for example is bit 7.
  for (char ch : s)
    if (ch >= '$' && ch <= '>') present |= std::uint64_t{1} << (ch - '$');
  for (const auto& op : Operatoren) {
    if (!(present & (std::uint64_t{1} << (op.Text[0] - '$')))) continue;
    const size_t p = scan.FindTopLevel(op.Text);
    if (p != std::string_view::npos) {
      position = p;
      return op.Code;
    }
  }
  return 0;
}

// For UPPER(name) the text before the first "(" is looked up and argument becomes name. An unknown
// function leaves argument untouched and returns nullptr, which makes Build treat the text as a
// leaf.
TEvalAusdruckClass PruefeObMethode(const std::string& s, std::string& argument) {
  const size_t p = s.find('(');
  if (p == std::string::npos) return nullptr;
  const TEvalAusdruckClass methode = FindeMethode(std::string_view(s).substr(0, p));
  if (methode) {
    argument.assign(s, p);
    LoescheRandKlammernIn(argument);
  }
  return methode;
}

// Also covers .OR., .AND. and .NOT.: these are the operators whose result is a boolean whatever
// kinds their operands have.
bool IsComparison(int code) { return (code >= 1 && code <= 9) || code == 14; }

bool Vergleichbar(TDataType l, TDataType r) {
  using enum TDataType;
  return l == r || l == dtUnknown || r == dtUnknown || (l == dtDateTime && r == dtNumeric) ||
         (l == dtNumeric && r == dtDateTime);
}

// The value when an operator has no rule for its operand kinds: false for a boolean, an empty text
// for the others, numbers included.
TEvalValue StartValue(TDataType kind) {
  if (kind == TDataType::dtBoolean) return TEvalValue(false);
  return TEvalValue(std::string());
}

}  // namespace

// ---- helpers shared with the function nodes

bool PruefeObHochkommata(const std::string& s) {
  return s.size() >= 2 && s.front() == '"' && s.back() == '"' &&
         std::count(s.begin(), s.end(), '"') == 2;
}

// Removes one pair of parentheses enclosing the whole text; here every parenthesis counts,
// also those inside quotes.
void LoescheRandKlammernIn(std::string& s) {
  if (s.find('(') == std::string::npos) return;
  int count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(')
      ++count;
    else if (s[i] == ')')
      --count;
    // The count returns to zero where the first "(" closes. In (a+b) that is the last character
    // and the pair goes; in (a)+(b) it happens at index 2 and the text stays. A text that starts
    // with another character leaves at index 0.
    if (count == 0) {
      if (i == s.size() - 1) {
        s.pop_back();
        s.erase(0, 1);
      }
      return;
    }
  }
}

std::string LoescheRandKlammern(const std::string& s) {
  std::string out = s;
  LoescheRandKlammernIn(out);
  return out;
}

// ---- leaves

TDataType TFunctionKonstante::GetDataType(const std::string& s) {
  if (!s.empty() && s.front() == '"' && s.back() == '"') return TDataType::dtString;
  if (s.size() == 3 && s[0] == '.' && (Upper(s[1]) == 'T' || Upper(s[1]) == 'F') && s[2] == '.')
    return TDataType::dtBoolean;
  std::string number = s;
  // The number reader takes a decimal comma, so 1.5 is tried as 1,5.
  std::replace(number.begin(), number.end(), '.', ',');
  if (Qvz::TryStrToFloat(number)) return TDataType::dtNumeric;
  return TDataType::dtString;
}

// A number comes back as its text, not as a double. The tests have to match those in GetDataType,
// or a value would not have the kind announced for it.
TEvalValue TFunctionKonstante::GetResult(const std::string& s) {
  if (!s.empty() && s.front() == '"' && s.back() == '"')
    return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
  if (s.size() == 3 && s[0] == '.' && (Upper(s[1]) == 'T' || Upper(s[1]) == 'F') && s[2] == '.')
    return TEvalValue(Upper(s[1]) == 'T');
  return s;
}

int TFunctionDBField::Field(const std::string& s) const {
  const int i = fDataSet ? fDataSet->FindField(s) : -1;
  if (i < 0) throw EDatabaseError("Feld '" + s + "' nicht gefunden");
  return i;
}

TDataType TFunctionDBField::GetDataType(const std::string& s) {
  return fDataSet->FieldKind(Field(s));
}

TEvalValue TFunctionDBField::GetResult(const std::string& s) {
  const int i = Field(s);
  // NULL is replaced by the zero or empty value of the column's kind, so operators still get the
  // kind that GetDataType reports.
  const bool null = fDataSet->IsNull(i);
  switch (fDataSet->FieldKind(i)) {
    case TDataType::dtString:
      return null ? std::string() : fDataSet->AsString(i);
    case TDataType::dtNumeric:
      return null ? 0.0 : fDataSet->AsFloat(i);
    case TDataType::dtBoolean:
      return null ? false : fDataSet->AsBoolean(i);
    case TDataType::dtDateTime:
      return null ? TDateTime(0) : fDataSet->AsDateTime(i);
    case TDataType::dtUnknown:
      break;
  }
  return TEvalValue();
}

bool TFunctionDBField::IsEmpty(const std::string& s) {
  const int i = Field(s);
  if (fDataSet->IsNull(i)) return true;
  try {
    return TrimView(fDataSet->AsString(i)).empty();
  } catch (const std::exception&) {
    return false;
  }
}

// ---- nodes

TEvalAusdruck::TEvalAusdruck(TEvalRow* ADataset, TEvalClock AClock)
    : FOwnContext(std::make_unique<TEvalContext>()), FContext(FOwnContext.get()) {
  FContext->DataSet = ADataset;
  FContext->Clock = AClock ? std::move(AClock) : TEvalClock([] { return Qvz::Now(); });
}

TEvalAusdruck::TEvalAusdruck(TEvalContext& AContext) : FContext(&AContext) {}

// Members are destroyed in reverse order of declaration, so a root's context is gone before its
// FPraefix and FSuffix: a node's destructor must not use FContext.
TEvalAusdruck::~TEvalAusdruck() = default;

void TEvalAusdruck::SetDataSet(TEvalRow* ADataset) {
  // Column leaves hold the old row's pointer, so they are dropped before the new row is bound. The
  // formula has to be parsed again afterwards.
  Clear();
  FContext->DataSet = ADataset;
}

std::unique_ptr<TEvalAusdruck> TEvalAusdruck::NewNode() {
  return std::make_unique<TEvalAusdruck>(*FContext);
}

void TEvalAusdruck::Clear() {
  FPraefix.reset();
  FSuffix.reset();
  FFunction.reset();
  FAusdruck.clear();
  FOperator.clear();
  FOp = TOp::None;
  ++FContext->Epoch;
}

// Build takes a copy, which matters: function nodes pass a node its own Ausdruck(), and Clear
// would empty that text before it is parsed.
void TEvalAusdruck::Parsen(const std::string& AAusdruck) { Build(AAusdruck); }

void TEvalAusdruck::Build(std::string text) {
  if (text.size() > MaxAusdruckBytes) {
    Clear();
    throw ELimitError("Ausdruck zu lang: höchstens " + std::to_string(MaxAusdruckBytes) +
                      " Bytes erlaubt");
  }
  // Taken before the blanks go. An empty text leaves a node without a shape, whose value is an
  // empty text; a text of blanks only still becomes a leaf.
  const bool empty = text.empty();
  LoescheAlleLeerzeichen(text);
  Clear();
  if (empty) return;
  TDepthGuard depth(*FContext);
  bool stored = false;
  try {
    PruefeSyntax(text);
    LoescheRandKlammernIn(text);
    FAusdruck = std::move(text);
    stored = true;
    const std::string& s = FAusdruck;

    size_t position = 0;
    int code;
    {
      // The scan uses buffers shared by the whole tree, so it has to be finished before the child
      // nodes below start scans of their own.
      TScan scan(*FContext, s);
      code = OperatorCode(s, scan, position);
    }
    TEvalAusdruckClass methode = nullptr;
    std::string argument;
    if (code == 0) methode = PruefeObMethode(s, argument);

    // Operators are found inside quotes too: "a+b" as one quoted text yields a code, and the quote
    // test still makes it a constant.
    if ((code == 0 && !methode) || PruefeObHochkommata(s)) {
      TEvalRow* row = FContext->DataSet;
      if (row && row->FindField(s) >= 0)
        FFunction = std::make_unique<TFunctionDBField>(row);
      else
        FFunction = std::make_unique<TFunctionKonstante>();
    } else if (methode) {
      // This node only wraps the call. FPraefix becomes the function node, and its virtual Parsen
      // decides whether the argument is one tree or several parameters.
      FPraefix = methode(*FContext);
      LoescheRandKlammernIn(argument);
      FPraefix->Parsen(argument);
    } else {
      const std::string_view op = Operatoren[code - 1].Text;
      // For a+b*c the code is 10 at position 1, which gives a and b*c. For .NOT.x the left part is
      // empty and becomes a node without a shape.
      std::string left = s.substr(0, position);
      std::string right = s.substr(position + op.size());
      LoescheRandKlammernIn(left);
      LoescheRandKlammernIn(right);
      FPraefix = NewNode();
      FPraefix->Build(std::move(left));
      FSuffix = NewNode();
      FSuffix->Build(std::move(right));
      FOperator = op;
      FOp = static_cast<TOp>(code);
    }
  } catch (const ELimitError&) {
    Clear();
    throw;
  } catch (...) {
    // A half-built tree is never left behind to be evaluated.
    std::string message = "Fehlerhafter Ausdruck:  " + (stored ? FAusdruck : text);
    // The message is built before Clear empties FAusdruck. Enclosing Build calls catch this error
    // as well and put in their own text, so the caller sees the outermost formula.
    Clear();
    throw EQvzParseError(message);
  }
}

TDataType TEvalAusdruck::GetDataType() {
  TEvalGuard guard(*FContext, this);
  // FKindEpoch starts at 0 and the epoch at 1, so a new node has no valid kind. The guard comes
  // first because it may begin a new epoch.
  if (FKindEpoch == FContext->Epoch) return FKind;
  // Stored only if nothing it depends on changed meanwhile; else it is computed again.
  const std::uint64_t epoch = FContext->Epoch;
  const std::uint64_t version = FKindVersion;
  const TDataType kind = DataType();
  if (version == FKindVersion) {
    FKind = kind;
    FKindEpoch = epoch;
  }
  return kind;
}

TEvalValue TEvalAusdruck::GetResult() {
  TEvalGuard guard(*FContext, this);
  return Charge(Result());
}

TEvalValue TEvalAusdruck::Charge(TEvalValue value) {
  if (value.IsText()) {
    // Summed over the whole evaluation, so many small intermediate texts reach the limit just as
    // one large text does.
    FContext->Bytes += value.AsText().size();
    if (FContext->Bytes > MaxArbeitBytes)
      throw EQvzLimitError("Ausdruck zu aufwendig: mehr als " + std::to_string(MaxArbeitBytes) +
                           " Bytes Zwischenergebnisse");
  }
  return value;
}

// Only the kinds of this call's argument and of the nodes around it can depend on the text,
// and those are the ones being computed now; the rest of the tree keeps its cached kinds.
void TEvalAusdruck::ForgetKinds() {
  for (TEvalAusdruck* node : FContext->Pending) {
    node->FKindEpoch = 0;
    ++node->FKindVersion;
  }
  // The argument's own evaluation has not begun, so Pending does not hold it.
  FPraefix->FKindEpoch = 0;
  ++FPraefix->FKindVersion;
}

TDataType TEvalAusdruck::DataType() {
  using enum TDataType;
  if (FFunction) return FFunction->GetDataType(FAusdruck);
  if (FOp != TOp::None) {
    if (IsComparison(static_cast<int>(FOp))) return dtBoolean;
    const TDataType l = FPraefix->GetDataType();
    const TDataType r = FSuffix->GetDataType();
    if (l == r) return l;
    if ((l == dtDateTime && r == dtNumeric) || (l == dtNumeric && r == dtDateTime))
      return dtDateTime;
    return dtUnknown;
  }
  if (FPraefix) return FPraefix->GetDataType();
  return dtUnknown;
}

TEvalValue TEvalAusdruck::Result() {
  if (FFunction) {
    TEvalValue v = FFunction->GetResult(FAusdruck);
    if (v.IsText()) {
      // The number 1.5 becomes 1,5, the form the number reader takes; a quoted 1.5 is text and
      // keeps its point.
      const size_t dot = v.AsText().find('.');
      if (dot != std::string::npos && FFunction->GetDataType(FAusdruck) == TDataType::dtNumeric)
        v.AsText()[dot] = ',';
    }
    // A function that reads its leaf argument several times does so without a step each.
    return Charge(std::move(v));
  }
  const TDataType kind = GetDataType();
  if (FOp != TOp::None) return EvalOperator(kind);
  if (FPraefix) {
    std::string& argument = FPraefix->FAusdruck;
    // The quotes go for good at the first evaluation. In UPPER("12") the argument is text before
    // and the bare number 12 afterwards, so the function's kind turns from text to unknown, and
    // kinds cached earlier no longer hold.
    if (PruefeObHochkommata(argument)) {
      argument = argument.substr(1, argument.size() - 2);
      ForgetKinds();
    }
    return FPraefix->GetResult();
  }
  return StartValue(kind);
}

TEvalValue TEvalAusdruck::EvalOperator(TDataType kind) {
  using enum TDataType;
  const auto left = [this] { return FPraefix->GetResult(); };
  const auto right = [this] { return FSuffix->GetResult(); };
  const auto comparable = [this] {
    return Vergleichbar(FPraefix->GetDataType(), FSuffix->GetDataType());
  };
  switch (FOp) {
    case TOp::Plus:
      if (kind == dtString || kind == dtDateTime) {
        // The left value is stored first because C++ leaves the order of function arguments open;
        // in a single call the right operand could be evaluated before the left.
        TEvalValue l = left();
        return Add(l, right());
      }
      if (kind == dtNumeric) {
        const double l = Qvz::StrToFloat(ToText(left()));
        return l + Qvz::StrToFloat(ToText(right()));
      }
      break;
    case TOp::Minus:
      if (kind == dtNumeric || (kind == dtDateTime && FPraefix->GetDataType() == dtDateTime)) {
        TEvalValue l = left();
        return Subtract(l, right());
      }
      if (kind == dtString) {
        // Between texts, minus joins them after trimming the left one: "ab " minus "c" gives abc.
        TEvalValue l(std::string(TrimView(ToText(left()))));
        return Add(l, right());
      }
      break;
    case TOp::Mul: {
      TEvalValue l = left();
      return Multiply(l, right());
    }
    case TOp::Div: {
      TEvalValue l = left();
      return Divide(l, right());
    }
    case TOp::Eq:
    case TOp::Ne:
    case TOp::Lt:
    case TOp::Gt:
    case TOp::Le:
    case TOp::Ge: {
      // Kinds that do not fit together give false and no error, also for "<>".
      if (!comparable()) break;
      TEvalValue l = left();
      // If the values are unordered, "<>" is true and the other five are false.
      const std::partial_ordering c = Compare(l, right());
      switch (FOp) {
        case TOp::Eq:
          return TEvalValue(c == 0);
        case TOp::Ne:
          return TEvalValue(c != 0);
        case TOp::Lt:
          return TEvalValue(c < 0);
        case TOp::Gt:
          return TEvalValue(c > 0);
        case TOp::Le:
          return TEvalValue(c <= 0);
        default:
          return TEvalValue(c >= 0);
      }
    }
    case TOp::Contains: {
      if (!comparable()) break;
      // Asks whether the left text occurs in the right one, both trimmed. An empty left text
      // counts as not contained.
      const TEvalValue r = right();
      const std::string l(TrimView(ToText(left())));
      if (l.empty()) return TEvalValue(false);
      return TEvalValue(FindText(TrimView(ToText(r)), l) != std::string_view::npos);
    }
    case TOp::And:
    case TOp::Or: {
      if (FPraefix->GetDataType() != dtBoolean || FSuffix->GetDataType() != dtBoolean) break;
      // Both sides are evaluated before they are combined, so an error on the right surfaces even
      // where the left already decides.
      const bool l = ToBoolean(left());
      const bool r = ToBoolean(right());
      return TEvalValue(FOp == TOp::And ? l && r : l || r);
    }
    case TOp::Not:
      return TEvalValue(!ToBoolean(right()));
    case TOp::None:
      break;
  }
  return StartValue(kind);
}

// ---- argument separators

namespace {

// Commas that separate arguments: outside quotes, with balanced parentheses before them.
// The second is searched from two characters after the first.
void FindeKommata(const std::string& s, size_t& first, size_t& second) {
  // For a,b,c the positions are 1 and 3. The comma within LEFT(x,2) has balance 1 and is passed
  // over.
  first = second = std::string::npos;
  WalkParentheses(s, [&](size_t i, int balance, bool outside) {
    if (!outside || s[i] != ',' || balance != 0) return true;
    if (first == std::string::npos) {
      first = i;
    } else if (i >= first + 2) {
      second = i;
      return false;
    }
    return true;
  });
}

}  // namespace

void TEvalAusdruck::SepariereInZweiParameter(const std::string& s,
                                             std::unique_ptr<TEvalAusdruck>& AParameterI,
                                             std::unique_ptr<TEvalAusdruck>& AParameterII) {
  AParameterI.reset();
  AParameterII.reset();
  // Both parameters stay null here, which callers have to test before they read them.
  if (s.empty()) return;
  size_t first, second;
  FindeKommata(s, first, second);
  const std::string partI = first == std::string::npos ? s : s.substr(0, first);
  // Whatever follows the first comma belongs to the second parameter: a,b,c gives a and b,c.
  // Without a comma the second becomes a node without a shape.
  const std::string partII = first == std::string::npos ? std::string() : s.substr(first + 1);
  AParameterI = NewNode();
  AParameterI->Parsen(LoescheRandKlammern(partI));
  AParameterII = NewNode();
  AParameterII->Parsen(LoescheRandKlammern(partII));
}

void TEvalAusdruck::SepariereInDreiParameter(const std::string& s,
                                             std::unique_ptr<TEvalAusdruck>& AParameterI,
                                             std::unique_ptr<TEvalAusdruck>& AParameterII,
                                             std::unique_ptr<TEvalAusdruck>& AParameterIII) {
  AParameterI.reset();
  AParameterII.reset();
  AParameterIII.reset();
  size_t first, second;
  FindeKommata(s, first, second);
  if (second == std::string::npos) throw EConvertError("Zu wenige Parameter");
  AParameterI = NewNode();
  // Only the texts are stored; the caller has to run Parsen on each node before it has a tree. For
  // a,b,c the middle part starts at 2 with length 3 - 1 - 1 = 1.
  AParameterI->FAusdruck = LoescheRandKlammern(s.substr(0, first));
  AParameterII = NewNode();
  AParameterII->FAusdruck = LoescheRandKlammern(s.substr(first + 1, second - first - 1));
  AParameterIII = NewNode();
  AParameterIII->FAusdruck = LoescheRandKlammern(s.substr(second + 1));
}

}  // namespace Qvz::Models::EvalAusdruck
