#include <formkit/form.h>
#include <formkit/memo.h>
#include <formkit/properties.h>

#include <utility>

#include "native_toolkit.h"

// A memo's lines. Adding a line to a native text control one at a time costs
// far more than adding many at once, so lines added during an event of the
// memo's form gather here until the event is over, or until someone reads
// the text.
class TMemo::PendingLines final : public TStrings {
 public:
  explicit PendingLines(TMemo& memo) : memo_(memo) {}

  int Add(std::string_view S) override {
    if (pendingCount_ > 0) pending_.push_back('\n');
    pending_.append(S);
    ++pendingCount_;
    if (!memo_.Gathering()) memo_.FlushPending();
    return count_++;
  }

  bool Pending() const { return pendingCount_ > 0; }
  const std::string& PendingText() const { return pending_; }
  // Hands the gathered lines over as one block of text and forgets them.
  std::string Take() {
    pendingCount_ = 0;
    return std::exchange(pending_, {});
  }

 private:
  TMemo& memo_;
  std::string pending_;
  int pendingCount_ = 0;
  int count_ = 0;
};

TMemo::TMemo(TComponent* AOwner)
    : TParentControl(AOwner), lines_(std::make_unique<PendingLines>(*this)), Lines(lines_.get()) {
  Color = clWindow;
}

TMemo::~TMemo() = default;

bool TMemo::Gathering() {
  const formkit::FormHost* host = Host();
  return host != nullptr && host->Dispatching() == OwningForm();
}

void TMemo::DescribeProperties(formkit::PropertyList& properties) {
  TParentControl::DescribeProperties(properties);
  properties.Choice(
      "scrollBars", ScrollBars,
      {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}});
}

std::unique_ptr<formkit::NativeControl> TMemo::MakeNative(formkit::NativeToolkit& toolkit) {
  auto native = toolkit.CreateMemo(*this, *Parent()->Native());
  nativeMemo_ = native.get();
  FlushPending();
  return native;
}

void TMemo::FlushPending() {
  if (nativeMemo_ != nullptr && lines_->Pending()) nativeMemo_->AppendLines(lines_->Take());
}

std::string TMemo::Text() {
  if (nativeMemo_ == nullptr) return lines_->PendingText();
  FlushPending();
  return nativeMemo_->Text();
}
