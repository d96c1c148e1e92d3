#pragma once
// Value kinds, errors and limits of the formula language.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Exceptions.h"

namespace Qvz::Models::EvalAusdruck {

// The value kind of a formula node.
enum class TDataType { dtUnknown, dtString, dtNumeric, dtBoolean, dtDateTime };

// A formula text that does not parse. Carries only its message.
class EQvzParseError : public Qvz::Exception {
 public:
  explicit EQvzParseError(const std::string& message) : Exception(message, "EQvzParseError") {}
};

// An evaluation that the server refuses: a function without its arguments, or a formula that
// would produce too long a text or take too much work.
class EQvzEvalError : public Qvz::Exception {
 public:
  explicit EQvzEvalError(const std::string& message) : Exception(message, "EQvzEvalError") {}
};

// A limit of the evaluation (text size, work): unlike other evaluation errors no function
// swallows it, so that a formula cannot hide its cost inside STR() or SPACE().
class EQvzLimitError : public EQvzEvalError {
 public:
  using EQvzEvalError::EQvzEvalError;
};

// Formulas come from the database and from requests; these bounds keep one formula from
// exhausting the stack, the memory or the time of a worker.
inline constexpr std::size_t MaxAusdruckBytes = 64 * 1024;
inline constexpr int MaxTiefe = 256;
inline constexpr std::size_t MaxTextBytes = 1024 * 1024;
inline constexpr std::uint64_t MaxSchritte = 1'000'000;
// The bytes of text that all steps of one evaluation produce together: a step that copies a
// megabyte costs what a million cheap steps cost.
inline constexpr std::uint64_t MaxArbeitBytes = 64ull * 1024 * 1024;

}  // namespace Qvz::Models::EvalAusdruck
