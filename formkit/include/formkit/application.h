// The application object: it starts the native toolkit, owns and runs the
// forms, and is the host they draw through. The program makes one, at its
// entry point.
#pragma once

#include <formkit/form.h>

#include <exception>
#include <functional>
#include <memory>
#include <string_view>

class TScreen {
 public:
  // The screen's density; forms laid out for another are scaled when created.
  int PixelsPerInch = 96;
};

class TApplication : public TComponent, public formkit::FormHost {
 public:
  TApplication();
  // Finalizes, if Run has not.
  ~TApplication() override;

  // Starts the native toolkit and takes the screen's density from it. Fails
  // with an exception when it cannot run.
  void Initialize();
  // Creates a form owned by the application; the first is the main form.
  template <typename T>
  void CreateForm(T*& Reference) {
    Reference = Own(std::make_unique<T>(this));
    if (mainForm_ == nullptr) mainForm_ = Reference;
  }
  // Shows the main form and runs the event loop until it closes, then
  // finalizes: the program is over.
  void Run();
  // Destroys the forms and closes the native toolkit.
  void Finalize();
  TForm* MainForm() const { return mainForm_; }
  // Shows what went wrong: in an error box once the toolkit runs, on
  // standard error before.
  void ShowException(const std::exception& E);

  TScreen Screen;

  formkit::NativeToolkit* Toolkit() const override { return toolkit_.get(); }
  int ScreenPixelsPerInch() const override { return Screen.PixelsPerInch; }
  void Dispatch(TForm& form, const std::function<void()>& handler) override;
  const TForm* Dispatching() const override { return dispatching_; }

 private:
  void Show(const char* message);

  std::unique_ptr<formkit::NativeToolkit> toolkit_;
  TForm* mainForm_ = nullptr;
  const TForm* dispatching_ = nullptr;
};

namespace formkit {
// Shows `text` to whoever started the program where the program has no
// standard stream to write it on (a window program on Windows, started from
// Explorer or a shortcut): in a message box titled `title`, before any window
// and without the application object. True when shown so; false when the
// stream is there (on Windows, also the console the program was started
// from), for the caller to write on.
bool ShowWithoutStandardStream(std::string_view text, bool isError, const char* title);
}  // namespace formkit
