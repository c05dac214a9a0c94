// Controls: things with a place on a form.
#pragma once

#include <formkit/appearance.h>
#include <formkit/component.h>

#include <memory>
#include <vector>

namespace formkit {
class FormHost;
class NativeControl;
class NativeToolkit;
class PropertyList;
}  // namespace formkit

enum TAlign { alNone, alTop, alClient };

struct TRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TForm;
class TParentControl;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  int Left = 0, Top = 0, Width = 0, Height = 0;
  TAlign Align = alNone;
  TColor Color = clBtnFace;
  TFont Font;
  bool ParentFont = true;  // takes the parent's font until one is stored

  TParentControl* Parent() const { return parent_; }
  void SetParent(TParentControl* AParent);
  TRect BoundsRect() const { return {Left, Top, Width, Height}; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // The host of the form the control belongs to (its owner's), if any.
  virtual formkit::FormHost* Host() const;
  // The form the control belongs to (its owner), if any.
  virtual TForm* OwningForm();
  // Hands what the control, and those inside, gathered during an event to
  // their native controls; the host calls it on the form after each event.
  virtual void FlushPending() {}
  // The stored properties the control reads, and the events it raises, for
  // the layout reader.
  virtual void DescribeProperties(formkit::PropertyList& properties);

  // The font the control draws with: its own, or its parent's.
  const TFont& EffectiveFont() const;

  // The native control, once the form is shown.
  formkit::NativeControl* Native() const { return native_.get(); }
  virtual void CreateNative(formkit::NativeToolkit& toolkit);
  // Scales position and size by M/D, as a form does on a screen of another
  // density.
  virtual void ScaleBy(int M, int D);
  // Scales the height of an own font, and of those inside, by M/D.
  virtual void ScaleFonts(int M, int D);
  // Gives the native control, and those inside, the font and place the
  // control has now.
  virtual void UpdateNative();
  // Keeps the place, size and own font height that the control, and those
  // inside, have now; puts them back.
  virtual void KeepGeometry();
  virtual void RestoreGeometry();

 protected:
  virtual std::unique_ptr<formkit::NativeControl> MakeNative(formkit::NativeToolkit& toolkit) = 0;
  // What every control reads, a form too: its place and colours.
  void DescribePlacement(formkit::PropertyList& properties);

 private:
  std::unique_ptr<formkit::NativeControl> native_;
  TParentControl* parent_ = nullptr;
  TRect keptBounds_{};
  int keptFontHeight_ = 0;
};

// A control that can hold others and take the keyboard focus.
class TParentControl : public TControl {
 public:
  using TControl::TControl;

  int TabOrder = -1;
  // False for a control that never takes the focus itself, such as a panel.
  virtual bool CanFocus() const { return true; }

  const std::vector<TControl*>& Controls() const { return controls_; }
  void DescribeProperties(formkit::PropertyList& properties) override;
  void CreateNative(formkit::NativeToolkit& toolkit) override;
  void ScaleBy(int M, int D) override;
  void ScaleFonts(int M, int D) override;
  void UpdateNative() override;
  void KeepGeometry() override;
  void RestoreGeometry() override;
  void FlushPending() override;
  // Scales the children only.
  void ScaleControls(int M, int D);
  // Lays out the aligned children in a client area of the given size.
  void Realign(int ClientWidth, int ClientHeight);
  // The controls that take the focus, in tab order, depth first.
  std::vector<TParentControl*> TabChain();

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};
