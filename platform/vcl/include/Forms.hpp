// Forms, the application object and the screen.
#pragma once

#include <Controls.hpp>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {
class FormPeer;
}

// A form's name-to-member bindings, for building it from its stored layout.
class TFormBindings {
 public:
  // The stored component named `name` must exist, be a T, and lands in `member`.
  template <typename T>
  TFormBindings& Component(std::string name, T*& member) {
    components_.push_back({std::move(name), [&member](TComponent* c) { return (member = dynamic_cast<T*>(c)); }});
    return *this;
  }
  // A handler that stored events may name.
  TFormBindings& Handler(std::string name, TNotifyEvent handler) {
    handlers_.push_back({std::move(name), std::move(handler)});
    return *this;
  }

 private:
  friend class TFormReader;
  struct ComponentBinding {
    std::string name;
    std::function<bool(TComponent*)> bind;
  };
  struct HandlerBinding {
    std::string name;
    TNotifyEvent handler;
  };
  std::vector<ComponentBinding> components_;
  std::vector<HandlerBinding> handlers_;
};

class TMemo;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  // The density and the text height the stored layout was made for.
  int PixelsPerInch = 96;
  int TextHeight = 13;

  // The class name the stored layout's root object must carry.
  virtual std::string_view ClassName() const = 0;
  // Creates the native window and its controls, if need be, and shows it
  // with the focus on the first control in tab order.
  void Show();
  // Called by the native window when its client area changes size.
  void ClientResized(int AClientWidth, int AClientHeight);
  void ScaleBy(int M, int D) override;
  // The density rule, for a form laid out at PixelsPerInch shown on a screen
  // at another: every own font follows the screen, and positions and sizes
  // follow the text height the form's font now gives.
  void ScaleForDensity(int ScreenPixelsPerInch);

 protected:
  // Builds the form from the stored layout `resource`, binding what it names.
  void ReadLayout(std::string_view resource, const TFormBindings& bindings);
  std::unique_ptr<vcl::ControlPeer> MakePeer(vcl::WidgetSet& widgets) override;

 private:
  vcl::FormPeer* formPeer_ = nullptr;
};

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

  vcl::WidgetSet* Widgets() const { return widgets_.get(); }

 private:
  std::unique_ptr<vcl::WidgetSet> widgets_;
  TForm* mainForm_ = nullptr;
  std::vector<TMemo*> pendingMemos_;
};

extern TApplication* Application;
extern TScreen* Screen;
