// The application object, which runs the forms, and the screen.
#pragma once

#include <formkit/form.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TMemo;

class TScreen : public TObject {
 public:
  // The screen's density; forms laid out for another are scaled when created.
  int PixelsPerInch = 96;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Starts the native toolkit. Fails with an exception when it cannot run.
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

  // Runs an event handler: an exception that escapes it is shown, and the
  // program goes on. Lines added to memos meanwhile are shown after it.
  void Dispatch(const std::function<void()>& handler);
  // A memo with lines that its native control has yet to take, or one that
  // is going away.
  void NoteLinesPending(TMemo& memo);
  void ForgetMemo(TMemo& memo);
  void ShowException(const std::exception& E);

  formkit::NativeToolkit* Toolkit() const { return toolkit_.get(); }

 private:
  std::unique_ptr<formkit::NativeToolkit> toolkit_;
  TForm* mainForm_ = nullptr;
  std::vector<TMemo*> pendingMemos_;
};

extern TApplication* Application;
extern TScreen* Screen;
