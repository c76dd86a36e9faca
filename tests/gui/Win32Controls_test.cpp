// The Windows controls and the preview pane on their own, on a small form:
// what they tell the program (a change, a click, a drag, the wheel), and
// what the pane keeps when a part is painted over it.
#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gui/GuiDriver.hpp"
#include "gui/TestPlatform.hpp"

namespace zorvik::test {
namespace {

using ui::Bounds;

struct ControlsForm {
  explicit ControlsForm(TestPlatform& platform) {
    ui::WindowLayout layout;
    layout.Caption = "Controls";
    layout.ClientWidth = 520;
    layout.ClientHeight = 300;
    layout.Left = 40;
    layout.Top = 40;
    layout.Font = {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 13};  // ＭＳ ゴシック
    window = platform.CreateMainWindow(layout);
    edit = platform.CreateEdit(*window, "edit", Bounds{8, 8, 120, 21}, {});
    list = platform.CreateListBox(*window, "list", Bounds{8, 36, 120, 120}, 13);
    combo = platform.CreateComboBox(*window, "combo", Bounds{8, 164, 120, 21}, {"A4", "A3", "A2"}, 13);
    radio = platform.CreateRadioGroup(*window, "radio", Bounds{8, 192, 120, 60}, "Label", {"up", "down"}, 1);
    check = platform.CreateCheckBox(*window, "check", Bounds{8, 260, 120, 21}, "Embed");
    pane = platform.CreatePreviewPane(*window, "pane", Bounds{140, 0, 380, 300});
    platform.ShowMainWindow();
    Pump();
  }
  std::unique_ptr<ui::Window> window;
  std::unique_ptr<ui::Edit> edit;
  std::unique_ptr<ui::ListBox> list;
  std::unique_ptr<ui::ComboBox> combo;
  std::unique_ptr<ui::RadioGroup> radio;
  std::unique_ptr<ui::CheckBox> check;
  std::unique_ptr<ui::PreviewPane> pane;
};

// Every control says once that it changed, whether the user or the program
// changed it; what changes nothing, and a look at it, says nothing.
TEST(Win32Controls, EveryControlSaysItChangedByTheUserOrTheProgram) {
  TestPlatform platform;
  ControlsForm form(platform);
  int changes = 0;
  for (ui::Control* control : std::initializer_list<ui::Control*>{form.edit.get(), form.list.get(), form.combo.get(),
                                                                  form.radio.get(), form.check.get()})
    control->OnChange = [&] { ++changes; };
  const auto item = [&](int index) {
    RECT r{};
    SendMessageW(platform.Handle("list"), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  struct Row {
    const char* name;
    std::function<void()> change;
    int changes;
  };
  const Row rows[] = {
      {"program: a text", [&] { form.edit->SetText("INDEX"); }, 1},
      {"program: the same text", [&] { form.edit->SetText("INDEX"); }, 0},
      {"program: a path", [&] { form.edit->SetPathText(L"C:\\図面\\"); }, 1},
      {"user: a character typed",
       [&] { SendMessageW(platform.Handle("edit"), WM_CHAR, L'x', 1); }, 1},
      {"program: an item added", [&] { form.list->Add("a.jww"); }, 1},
      {"program: another", [&] { form.list->Add("b.jww"); }, 1},
      {"program: an item replaced", [&] { form.list->SetItem(1, "c.jww"); }, 1},
      {"program: an item selected", [&] { form.list->SetSelected(1, true); }, 1},
      {"program: selected again", [&] { form.list->SetSelected(1, true); }, 0},
      {"program: the focus moved", [&] { form.list->SetItemIndex(0); }, 1},
      {"user: a click on an item",
       [&] {
         SendMessageW(platform.Handle("list"), WM_LBUTTONDOWN, MK_LBUTTON, item(0));
         SendMessageW(platform.Handle("list"), WM_LBUTTONUP, 0, item(0));
       },
       1},
      {"user: Ctrl+A", [&] {
         const HWND list = platform.Handle("list");
         BYTE keys[256] = {};
         GetKeyboardState(keys);
         keys[VK_CONTROL] = 0x80;
         SetKeyboardState(keys);
         SendMessageW(list, WM_KEYDOWN, 'A', 1);
         keys[VK_CONTROL] = 0;
         SetKeyboardState(keys);
       }, 1},
      {"program: sorted", [&] { form.list->SetSorted(true); }, 1},
      {"program: an item deleted", [&] { form.list->Delete(0); }, 1},
      {"program: cleared", [&] { form.list->Clear(); }, 1},
      {"program: cleared when empty", [&] { form.list->Clear(); }, 0},
      {"program: a paper chosen", [&] { form.combo->SetItemIndex(1); }, 1},
      {"program: the same paper", [&] { form.combo->SetItemIndex(1); }, 0},
      {"user: the next paper by the keyboard",
       [&] { SendMessageW(platform.Handle("combo"), WM_KEYDOWN, VK_DOWN, 1); }, 1},
      {"program: a choice", [&] { form.radio->SetItemIndex(0); }, 1},
      {"user: a click on the other choice", [&] { ClickButton(platform.Handle("radio[1]")); }, 1},
      {"user: a click on the chosen one", [&] { ClickButton(platform.Handle("radio[1]")); }, 0},
      {"program: checked", [&] { form.check->SetChecked(true); }, 1},
      {"program: checked again", [&] { form.check->SetChecked(true); }, 0},
      {"user: a click on the check box", [&] { ClickButton(platform.Handle("check")); }, 1},
      {"looks change nothing",
       [&] {
         (void)form.edit->Text();
         (void)form.list->Count();
         (void)form.list->ItemIndex();
         (void)form.combo->ItemIndex();
         (void)form.radio->ItemIndex();
         (void)form.check->Checked();
       },
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    changes = 0;
    row.change();
    Pump();
    EXPECT_EQ(changes, row.changes);
  }
  EXPECT_EQ(form.combo->ItemIndex(), 2);
  EXPECT_FALSE(form.check->Checked());
  EXPECT_NE(form.edit->Text().find('x'), std::string::npos);
}

// The pane's mouse: a press and release is a click where it was pressed; a
// press that moves past the drag distance is a drag and no click; a double
// click, the wheel in notches at the point under it, and the mouse leaving.
TEST(Win32Controls, ThePaneTellsClicksDragsDoubleClicksTheWheelAndTheMouseLeaving) {
  TestPlatform platform;
  ControlsForm form(platform);
  const HWND pane = platform.Handle("pane");
  std::vector<std::string> events;
  form.pane->OnClick = [&](int x, int y, ui::ClickKeys keys) {
    events.push_back("click " + std::to_string(x) + "," + std::to_string(y) + (keys.Ctrl ? " ctrl" : ""));
  };
  form.pane->OnDrag = [&](int dx, int dy) { events.push_back("drag " + std::to_string(dx) + "," + std::to_string(dy)); };
  form.pane->OnDoubleClick = [&](int x, int y) {
    events.push_back("double " + std::to_string(x) + "," + std::to_string(y));
  };
  form.pane->OnWheel = [&](int x, int y, double notches, ui::ClickKeys) {
    events.push_back("wheel " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(notches));
  };
  int leaves = 0;
  form.pane->OnLeave = [&] { ++leaves; };
  const auto send = [&](UINT msg, WPARAM keys, int x, int y) { SendMessageW(pane, msg, keys, MAKELPARAM(x, y)); };
  const int dragDistance = GetSystemMetrics(SM_CXDRAG);  // past half the drag rectangle's width
  POINT screen{50, 60};
  ClientToScreen(pane, &screen);
  struct Row {
    const char* name;
    std::function<void()> mouse;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {"a click",
       [&] {
         send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 50, 60);
         send(WM_LBUTTONUP, MK_CONTROL, 50, 60);
       },
       {"click 50,60 ctrl"}},
      {"a press that moves within the drag distance is a click",
       [&] {
         send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 60);
         send(WM_MOUSEMOVE, MK_LBUTTON, 50 + dragDistance / 2, 60);
         send(WM_LBUTTONUP, 0, 50 + dragDistance / 2, 60);
       },
       {"click 50,60"}},
      {"a drag",
       [&] {
         send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 60);
         send(WM_MOUSEMOVE, MK_LBUTTON, 50 + dragDistance + 1, 60);
         send(WM_MOUSEMOVE, MK_LBUTTON, 50 + dragDistance + 1, 70);
         send(WM_LBUTTONUP, 0, 50 + dragDistance + 1, 70);
       },
       {"drag " + std::to_string(dragDistance + 1) + ",0", "drag 0,10"}},
      {"moves without the button drag nothing", [&] { send(WM_MOUSEMOVE, 0, 90, 90); }, {}},
      {"a double click",
       [&] {
         send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 30);
         send(WM_LBUTTONUP, 0, 20, 30);
         send(WM_LBUTTONDBLCLK, MK_LBUTTON, 20, 30);
         send(WM_LBUTTONUP, 0, 20, 30);
       },
       {"click 20,30", "double 20,30"}},
      {"the wheel towards the user",
       [&] { SendMessageW(pane, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-2 * WHEEL_DELTA)) << 16, MAKELPARAM(screen.x, screen.y)); },
       {"wheel 50,60 -2.000000"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    events.clear();
    row.mouse();
    Pump();
    EXPECT_EQ(events, row.events);
  }
  EXPECT_EQ(GetCapture(), nullptr);
  // The mouse over the pane, then off it: the system says so once it looks.
  POINT inside{10, 10};
  ClientToScreen(pane, &inside);
  SetCursorPos(inside.x, inside.y);
  send(WM_MOUSEMOVE, 0, 10, 10);
  Pump();
  leaves = 0;
  SetCursorPos(0, 0);
  for (int i = 0; i < 80 && leaves == 0; ++i) {
    Sleep(25);
    Pump();
  }
  EXPECT_EQ(leaves, 1);
}

// The colour of the pane's pixel at x, y on the screen.
COLORREF PaneColour(HWND pane, int x, int y) {
  const Picture picture = Capture(pane);
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                          static_cast<std::size_t>(x)) * 3;
  return RGB(picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]);
}

// A part painted over keeps to its rectangle, whether GDI draws it (a fill)
// or the pane sets pixels itself (points), and the status line stays over
// the picture.
TEST(Win32Controls, APartPaintedOverKeepsToItsRectangleUnderTheStatusLine) {
  TestPlatform platform;
  ControlsForm form(platform);
  const HWND pane = platform.Handle("pane");
  RECT client{};
  GetClientRect(pane, &client);
  const int w = client.right, h = client.bottom;
  form.pane->Draw = [&](render::SceneSink& sink) {
    render::Head head;
    head.Sheet = {static_cast<double>(w) - 20, static_cast<double>(h) - 20};
    head.Frame = render::Transform{1, 0, 0, -1, w / 2.0, h / 2.0};
    sink.Begin(head);
  };
  form.pane->SetStatus("status");
  form.pane->Repaint();
  Pump();
  const COLORREF sheet = PaneColour(pane, w / 2, h / 2), status = PaneColour(pane, w - 3, h - 3);
  ASSERT_EQ(sheet, RGB(255, 255, 255));
  ASSERT_NE(status, RGB(255, 0, 0));
  const int left = w / 4, top = h / 4, width = w / 4, height = h / 4;
  const auto red = 0x0000FF;
  form.pane->PaintOver({left, top, width, height}, [&](render::SceneSink& sink) {
    // Over the whole pane and beyond: a fill, and a point on every fourth pixel.
    sink.Add(render::Fill{{render::Vec{-5, -5}, render::Vec{w + 5.0, -5}, render::Vec{w + 5.0, h + 5.0},
                           render::Vec{-5, h + 5.0}},
                          red});
    for (int y = 0; y < h; y += 4)
      for (int x = 0; x < w; x += 4) sink.Add(render::Dot{render::Vec{x + 0.0, y + 0.0}, 0x00FF00});
  });
  Pump();
  const Picture picture = Capture(pane);
  int inside = 0, outside = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                              static_cast<std::size_t>(x)) * 3;
      const int r = picture.rgb[at], g = picture.rgb[at + 1], b = picture.rgb[at + 2];
      const bool painted = b == 0 && ((r == 255 && g == 0) || (r == 0 && g == 255));  // red or green
      const bool within = x >= left && x < left + width && y >= top && y < top + height;
      (within ? inside : outside) += painted;
    }
  EXPECT_EQ(inside, width * height);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(PaneColour(pane, w - 3, h - 3), status);
}

// Wakes from another thread before the tick runs bring one tick; a Wake
// during the tick brings another.
TEST(Win32Controls, WakesBeforeATickComeAsOneAndNoneIsLost) {
  TestPlatform platform;
  ControlsForm form(platform);
  const HWND pane = platform.Handle("pane");
  int ticks = 0;
  form.pane->OnTick = [&] {
    if (++ticks == 1) form.pane->Wake();
  };
  std::thread([&] {
    for (int i = 0; i < 5; ++i) form.pane->Wake();
  }).join();
  // The wakes waiting in the pane's queue: the timer's ticks are not messages
  // posted there, so every posted message is a wake.
  const auto waiting = [&] {
    std::vector<MSG> messages;
    MSG msg;
    while (PeekMessageW(&msg, pane, WM_APP, 0xBFFF, PM_REMOVE)) messages.push_back(msg);
    return messages;
  };
  std::vector<MSG> wakes = waiting();
  ASSERT_EQ(wakes.size(), 1u);
  DispatchMessageW(&wakes[0]);
  EXPECT_EQ(ticks, 1);
  // A wake on the window's own thread comes as a timer of the shortest
  // period, after the user's input: one, whatever the regular ticks do.
  EXPECT_TRUE(waiting().empty());
  MSG soon{};
  for (int i = 0; i < 100 && ticks == 1; ++i) {
    Sleep(5);
    while (PeekMessageW(&soon, pane, WM_TIMER, WM_TIMER, PM_REMOVE))
      if (soon.wParam != 1) DispatchMessageW(&soon);
  }
  EXPECT_EQ(ticks, 2);
  for (int i = 0; i < 6; ++i) {  // and no more after it
    Sleep(5);
    while (PeekMessageW(&soon, pane, WM_TIMER, WM_TIMER, PM_REMOVE))
      if (soon.wParam != 1) DispatchMessageW(&soon);
  }
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(waiting().empty());
}

}  // namespace
}  // namespace zorvik::test
