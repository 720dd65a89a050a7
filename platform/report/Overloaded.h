#pragma once

namespace rpt {

// One visitor out of several lambdas, one per kind of item.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace rpt
