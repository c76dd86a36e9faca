/*
 * Puts the reason a drawing could not be embedded into English for messages. CauseInEnglish picks
 * the wording by the alternative the cause holds, and hands nesting problems to NestingInEnglish,
 * which quotes the block definitions involved.
 */
#include "cli/Causes.hpp"

#include <variant>

#include "index/Visit.hpp"
#include "text/Encoding.hpp"

namespace zorvik::cli {
namespace {

std::string NestingInEnglish(const index::NestingProblem& problem) {
  // Definition names are converted from Shift-JIS to UTF-8 here; at() throws when the problem
  // lists no such definition.
  const auto quoted = [&](std::size_t i) { return "'" + text::SjisToUtf8(problem.Definitions.at(i)) + "'"; };
  using Kind = index::NestingProblem::Kind;
  switch (problem.What) {
    case Kind::InsertsItself:
      return "block definition " + quoted(0) + " inserts itself";
    case Kind::InsertEachOther: {
      std::string names = quoted(0);
      // The names are chained in list order: a, b and c give 'a' -> 'b' -> 'c'.
      for (std::size_t i = 1; i < problem.Definitions.size(); ++i) names += " -> " + quoted(i);
      return "block definitions " + names + " insert each other";
    }
    case Kind::TooDeep:
      return "block definitions nested more than " + std::to_string(problem.Limit) + " deep (" + quoted(0) +
             " and on)";
    case Kind::TooLarge:
      break;
  }
  const std::string beyondBudget = " to more than " + std::to_string(problem.Limit) + " entities";
  // Only this kind may come without definitions; the kinds handled in the switch quote the first
  // one unconditionally.
  if (problem.Definitions.empty()) return "the drawing's inserts expand" + beyondBudget;
  return "block definition " + quoted(0) + " expands" + beyondBudget;
}

using index::Overloaded;

}  // namespace

std::string CauseInEnglish(const index::NotEmbeddedCause& cause) {
  return std::visit(
      Overloaded{
          [](const index::CannotReadFile& c) -> std::string { return c.Error.what(); },
          [](const index::ReaderRefused& c) { return c.ReaderWords; },
          [](const index::NestingProblem& c) { return NestingInEnglish(c); },
          [](const index::IndexTooManyEntities& c) {
            return "the index would stand for more than " + std::to_string(c.Limit) +
                   " entities with it, every insert expanded";
          },
          [](const index::IndexTooLarge& c) {
            // The shift turns bytes into whole MiB, rounding down: 104857600 >> 20 is 100.
            return "the index would be larger than " + std::to_string(c.Limit >> 20) +
                   " MiB with it, more than a drawing may be";
          },
          [](const index::ReadFailed& c) { return c.What; },
      },
      cause);
}

}  // namespace zorvik::cli
