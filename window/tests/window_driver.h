// What a person does to the main window and sees of it, said once for both
// toolkits: the shared behaviours (window_behaviours.cpp) run against each
// toolkit's driver, made by that toolkit's suite, which also tests what is
// its own.
#pragma once

#include <Main.h>
#include <fake_platform.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "table_rows.h"

enum class Focus { Button, Memo, Elsewhere };

inline void PrintTo(Focus focus, std::ostream* out) {
  *out << (focus == Focus::Button ? "the button" : focus == Focus::Memo ? "the memo" : "elsewhere");
}
enum class Key { Space, Tab, BackTab };

struct Bounds {
  int left, top, width, height;
  bool operator==(const Bounds&) const = default;
};

inline void PrintTo(const Bounds& b, std::ostream* out) {
  *out << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;
  // A mouse click on Button1.
  virtual void Click() = 0;
  // A key on the control that has the focus.
  virtual void Press(Key key) = 0;
  // Typed into the memo, which has the focus.
  virtual void Type(const std::string& text) = 0;
  // What the native memo holds, lines joined by "\n".
  virtual std::string MemoText() = 0;
  virtual Focus Focused() = 0;
  virtual void ResizeClient(int width, int height) = 0;
  virtual Bounds ClientBounds() = 0;
  virtual Bounds PanelBounds() = 0;   // in the client area
  virtual Bounds ButtonBounds() = 0;  // in the panel
  virtual Bounds MemoBounds() = 0;    // in the client area
  // The height of the memo's font, in pixels.
  virtual int MemoFontPixels() = 0;
  // The text of the error box that `action` brings up, with the box
  // answered; empty when none came.
  virtual std::string ErrorBoxShownBy(const std::function<void()>& action) = 0;
  virtual bool WaitCursorShown() = 0;
};

// The driver of the form, shown; made by each toolkit's suite.
std::unique_ptr<WindowDriver> DriverFor(TForm1& form);
// The program's application object, made in the suite's main(): the host of
// every form.
TApplication& TheApplication();

inline const std::vector<MIB_IPADDRROW> kRows = {
    Row(2, Bytes(198, 51, 100, 7), Bytes(255, 255, 255, 0), Bytes(198, 51, 100, 255), 65535, MIB_IPADDR_PRIMARY),
    Row(1, Bytes(192, 0, 2, 1), Bytes(255, 255, 255, 0), 0, 65535, MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC)};

// The listing's text of kRows, as the memo shows it.
inline std::string ListingText() { return Joined(ListingOf(kRows)); }
