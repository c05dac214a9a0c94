#include <formkit/form.h>
#include <formkit/memo.h>
#include <formkit/properties.h>

#include <string>
#include <utility>
#include <vector>

#include "native_toolkit.h"

// A memo's lines. Adding a line to a native text control one at a time costs
// far more than adding many at once, so lines added during an event of the
// memo's form gather here, in a piece of a fixed room, until the event is
// over, the piece is full, or someone reads the text. A full piece goes to
// the control and its room takes the event's next lines: a listing of tens
// of megabytes, gathered whole, would cost a fault for each of its pages
// first touched. The room holds a listing of 10,000 addresses, which thus
// goes over whole, and costs the control one update, not several.
class TMemo::PendingLines final : public TStrings {
 public:
  static constexpr std::size_t kPieceRoom = std::size_t{4} << 20;

  explicit PendingLines(TMemo& memo) : memo_(memo) {}

  int Add(std::string_view S) override {
    const auto fits = [&] { return pieces_.back().size() + 1 + S.size() <= kPieceRoom; };
    std::string room;
    if (!pieces_.empty() && !fits()) room = memo_.HandOver();
    if (pieces_.empty() || !fits()) {
      pieces_.push_back(std::move(room));
    } else {
      // Its room once a second line comes: a line added outside an event
      // goes to the memo at once, and needs none.
      if (pieces_.back().capacity() < kPieceRoom) pieces_.back().reserve(kPieceRoom);
      pieces_.back().push_back('\n');
    }
    pieces_.back().append(S);
    // Lines that gather wait for the event to end or a piece to fill: asked
    // once for the first of them, not again for each line.
    if (pendingCount_++ == 0 && !memo_.Gathering()) memo_.FlushPending();
    return count_++;
  }

  bool Pending() const { return pendingCount_ > 0; }
  // The gathered lines, joined by "\n".
  std::string PendingText() const {
    std::string text;
    for (std::size_t at = 0; at < pieces_.size(); ++at) text.append(at == 0 ? "" : "\n").append(pieces_[at]);
    return text;
  }
  // Hands the gathered lines over and forgets them.
  std::vector<std::string> Take() {
    pendingCount_ = 0;
    return std::exchange(pieces_, {});
  }

 private:
  TMemo& memo_;
  std::vector<std::string> pieces_;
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

void TMemo::FlushPending() { HandOver(); }

// What one event adds is one update to undo, however many pieces it took.
std::string TMemo::HandOver() {
  const bool gathering = Gathering();
  if (nativeMemo_ == nullptr || !lines_->Pending()) {
    if (!gathering) handedOverInEvent_ = false;
    return {};
  }
  std::vector<std::string> pieces = lines_->Take();
  nativeMemo_->AppendLines(pieces, std::exchange(handedOverInEvent_, gathering));
  std::string room = std::move(pieces.back());
  room.clear();
  return room;
}

std::string TMemo::Text() {
  if (nativeMemo_ == nullptr) return lines_->PendingText();
  FlushPending();
  return nativeMemo_->Text();
}
