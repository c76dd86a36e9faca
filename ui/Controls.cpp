/*
 * Runs event handlers so that an escaping error ends in an error box, and finds insert positions
 * in ordered text lists.
 */
#include "ui/Controls.hpp"

#include <algorithm>
#include <exception>

#include "text/ShiftJis.hpp"

namespace zorvik::ui {

void Platform::Dispatch(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("unknown error");
  }
}

int SortedPosition(const std::vector<std::string>& items, std::string_view text) {
  // upper_bound puts an equal text after those already there: "b" into a, b, c gives 2.
  const auto at = std::upper_bound(items.begin(), items.end(), text, [](std::string_view a, const std::string& b) {
    return text::CompareText(a, b) < 0;
  });
  return static_cast<int>(at - items.begin());
}

}  // namespace zorvik::ui
