/*
 * Turns exceptions from event handlers into error boxes, and places texts in sorted lists by one
 * shared comparison.
 */
#include "ui/Controls.hpp"

#include <algorithm>
#include <exception>

#include "text/Encoding.hpp"
#include "text/NaturalOrder.hpp"

namespace zorvik::ui {

void Platform::Dispatch(const std::function<void()>& handler) {
  // An unset handler would otherwise throw std::bad_function_call and raise an error box.
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("unknown error");
  }
}

bool SortsBefore(std::string_view a, std::string_view b) {
  return text::CompareNatural(text::Utf8ToUtf16(text::SjisToUtf8(a)), text::Utf8ToUtf16(text::SjisToUtf8(b))) < 0;
}

int SortedPosition(const std::vector<std::string>& items, std::string_view text) {
  // Equal texts go after those present: B into A, B, C gives 2.
  const auto at = std::upper_bound(items.begin(), items.end(), text,
                                   [](std::string_view a, const std::string& b) { return SortsBefore(a, b); });
  return static_cast<int>(at - items.begin());
}

}  // namespace zorvik::ui
