// One visitor made of lambdas, for the index's results that are variants
// (a WriteOutcome, a NotEmbeddedCause), each front end wording them its own
// way: std::visit(Overloaded{[](const Written&) {...}, ...}, outcome).
#pragma once

namespace zorvik::index {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without class template argument deduction for
// aggregates (Clang before 17).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace zorvik::index
