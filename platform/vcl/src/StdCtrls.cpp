#include <Forms.hpp>
#include <StdCtrls.hpp>
#include <utility>

#include "WidgetSet.h"

std::unique_ptr<vcl::ControlPeer> TButton::MakePeer(vcl::WidgetSet& widgets) {
  return widgets.CreateButton(*this, *Parent()->Peer());
}

// A memo's lines. Adding a line to a native text control one at a time costs
// far more than adding many at once, so lines gather here until the event
// that added them is over, or until someone reads the text.
class TMemo::TMemoLines final : public TStrings {
 public:
  explicit TMemoLines(TMemo& memo) : memo_(memo) {}

  int Add(std::string_view S) override {
    if (pendingCount_ == 0) Application->NoteLinesPending(memo_);
    if (pendingCount_ > 0) pending_.push_back('\n');
    pending_.append(S);
    ++pendingCount_;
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
    : TWinControl(AOwner), lines_(std::make_unique<TMemoLines>(*this)), Lines(lines_.get()) {
  Color = clWindow;
}

TMemo::~TMemo() { Application->ForgetMemo(*this); }

std::unique_ptr<vcl::ControlPeer> TMemo::MakePeer(vcl::WidgetSet& widgets) {
  auto peer = widgets.CreateMemo(*this, *Parent()->Peer());
  memoPeer_ = peer.get();
  FlushLines();
  return peer;
}

void TMemo::FlushLines() {
  if (memoPeer_ != nullptr && lines_->Pending()) memoPeer_->AppendLines(lines_->Take());
}

std::string TMemo::Text() {
  if (memoPeer_ == nullptr) return lines_->PendingText();
  FlushLines();
  return memoPeer_->Text();
}
