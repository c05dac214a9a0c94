// Reading stored layouts, and the component model's own rules: alignment,
// tab order and the density rule. Nothing here opens a window.
#include <gtest/gtest.h>
#include <windows.h>

#include <formkit.h>

#include <string>

namespace {

// Loads stored layouts into a small form and checks what comes of them: the fields and bindings a
// good layout gives, the exact message a bad one is refused with, and the positions, fonts and tab
// order the form then works out. Most tests read kLayout, whole or with one piece changed, so an
// edit to that text moves the expected numbers, paths and line positions further down. A form is
// read first and only then resized, scaled or asked for its tab chain.
class TTestForm : public TForm {
 public:
  TTestForm() : TForm(nullptr) {}
  // Has to equal the layout's root "class": a root of TForm2 is refused. The refusals also quote
  // it, as in "TTestForm::Notes".
  std::string_view ClassName() const override { return "TTestForm"; }

  // The three pointers stay null until Read fills them through Bindings.
  TPanel* Strip = nullptr;
  TButton* Go = nullptr;
  TMemo* Notes = nullptr;
  int clicks = 0;

  // Ties the names in the layout to this form's members, and the two must match both ways: a
  // control named in the layout without a member here is refused, and so is a layout that lacks a
  // member bound here. The handler captures this, so it must not be called once the form is gone.
  TFormBindings Bindings() {
    return TFormBindings()
        .Component("Strip", Strip)
        .Component("Go", Go)
        .Component("Notes", Notes)
        .Handler("GoClick", [this](TObject*) { ++clicks; });
  }
  // "TTEST" is the layout's name, which opens each error message the tests expect.
  void Read(const std::string& text) { formkit::LayoutReader("TTEST", Bindings()).Read(*this, text); }
};

// A layout like the main window's, in the test form's names.
const std::string kLayout = R"({
  "name": "Test",
  "class": "TTestForm",
  "left": 214,
  "top": 103,
  "clientWidth": 358,
  "clientHeight": 422,
  "caption": "It's a \"test\" form",
  "color": "clBtnFace",
  "font": {
    "charset": "SHIFTJIS_CHARSET",
    "color": "#FF0000",
    "height": -13,
    "face": "ＭＳ ゴシック",
    "style": ["bold", "italic"]
  },
  "pixelsPerInch": 96,
  "textHeight": 13,
  "controls": [
    {
      "name": "Strip",
      "class": "TPanel",
      "left": 0,
      "top": 0,
      "width": 358,
      "height": 41,
      "align": "alTop",
      "outerBevel": "bvNone",
      "caption": "Strip",
      "tabOrder": 0,
      "controls": [
        {
          "name": "Go",
          "class": "TButton",
          "left": 8,
          "top": 8,
          "width": 75,
          "height": 25,
          "caption": "Go",
          "tabOrder": 0,
          "events": {"OnClick": "GoClick"}
        }
      ]
    },
    {
      "name": "Notes",
      "class": "TMemo",
      "left": 0,
      "top": 41,
      "width": 358,
      "height": 381,
      "align": "alClient",
      "scrollBars": "ssBoth",
      "tabOrder": 1
    }
  ]
}
)";

TEST(LayoutReader, BuildsTheStoredFormAndBindsItsNames) {
  TTestForm form;
  form.Read(kLayout);
  EXPECT_EQ(form.Name, "Test");
  EXPECT_EQ(form.Caption, "It's a \"test\" form");
  EXPECT_EQ(form.Font.Name, "ＭＳ ゴシック");
  EXPECT_EQ(form.Font.Height, -13);
  EXPECT_EQ(form.Font.Charset, SHIFTJIS_CHARSET);
  EXPECT_EQ(form.Font.Color, 0x0000FF) << "#RRGGBB is stored as 0x00BBGGRR";
  EXPECT_EQ(form.Font.Style, static_cast<TFontStyles>(fontBold | fontItalic));
  EXPECT_EQ(form.ClientWidth, 358);
  EXPECT_EQ(form.ClientHeight, 422);
  ASSERT_NE(form.Strip, nullptr);
  ASSERT_NE(form.Go, nullptr);
  ASSERT_NE(form.Notes, nullptr);
  // Parents come from the nesting of the "controls" lists: Go lies in Strip's list, Notes in the
  // form's own.
  EXPECT_EQ(form.Go->Parent(), form.Strip);
  EXPECT_EQ(form.Notes->Parent(), &form);
  EXPECT_EQ(form.Strip->BevelOuter, bvNone);
  EXPECT_EQ(form.Notes->ScrollBars, ssBoth);
  // Go stores no font, and neither does Strip around it, so the effective font is the form's.
  EXPECT_TRUE(form.Go->ParentFont);
  EXPECT_EQ(form.Go->EffectiveFont().Name, "ＭＳ ゴシック");
  // Calls the bound event directly, which shows that the stored text "GoClick" led to the handler
  // that counts.
  form.Go->OnClick(form.Go);
  EXPECT_EQ(form.clicks, 1);
}

// One edit to kLayout and the refusal it must cause. The cases fill the fields by position, so
// their order matters.
struct BadLayout {
  const char* name;
  std::string from, to;  // kLayout with `from` replaced by `to`
  std::string error;     // what the error must say
  // The parser's own words follow `error`, which is then only how it starts:
  // they are the JSON library's, and may change with its version.
  bool parsersWordsFollow = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadLayout's namespace; a
// failing case is then shown by its name.
void PrintTo(const BadLayout& c, std::ostream* out) { *out << c.name; }

class RefusedLayout : public testing::TestWithParam<BadLayout> {};

TEST_P(RefusedLayout, NamesWhereAndTheProperty) {
  std::string text = kLayout;
  // Takes the first match only. For a text that occurs more than once, such as "controls": [, that
  // is the outermost one, the form's.
  const auto at = text.find(GetParam().from);
  // Stops here when kLayout no longer holds the text; replace would otherwise throw out_of_range
  // at npos and hide the reason.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, GetParam().from.size(), GetParam().to);
  TTestForm form;
  // Caught by hand, since EXPECT_THROW alone would not show the message. FAIL leaves the test when
  // nothing is thrown.
  try {
    form.Read(text);
    FAIL() << "the layout was taken";
  } catch (const formkit::LayoutError& error) {
    if (GetParam().parsersWordsFollow)
      EXPECT_TRUE(std::string(error.what()).starts_with(GetParam().error)) << error.what();
    else
      EXPECT_EQ(std::string(error.what()), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LayoutReader, RefusedLayout,
    testing::Values(
        BadLayout{"UnknownClass", R"("class": "TMemo")", R"("class": "TListBox")",
                  "TTEST at /controls/1/class: Notes: unknown class TListBox"},
        BadLayout{"UnknownProperty", R"("caption": "Go",)", R"("caption": "Go", "glyph": "go.bmp",)",
                  "TTEST at /controls/0/controls/0/glyph: Go.glyph: TButton has no such property"},
        BadLayout{"PropertyOfAnotherClass", R"("scrollBars": "ssBoth",)", R"("scrollBars": "ssBoth", "caption": "x",)",
                  "TTEST at /controls/1/caption: Notes.caption: TMemo has no such property"},
        BadLayout{"UnknownFontProperty", R"("height": -13,)", R"("height": -13, "size": 10,)",
                  "TTEST at /font/size: Test.font.size: a font has no such property"},
        BadLayout{"Syntax", R"("height": -13,)", R"("height": -13px,)", "TTEST line 13, column 18: ", true},
        BadLayout{"TextWhereANumberGoes", R"("width": 75)", R"("width": "wide")",
                  "TTEST at /controls/0/controls/0/width: Go.width: expected a whole number from 0 to 32767"},
        BadLayout{"NegativeSize", R"("height": 381)", R"("height": -381)",
                  "TTEST at /controls/1/height: Notes.height: expected a whole number from 0 to 32767"},
        BadLayout{"SizeBeyondThePlatform", R"("height": 41)", R"("height": 2147483647)",
                  "TTEST at /controls/0/height: Strip.height: expected a whole number from 0 to 32767"},
        BadLayout{"SizeThatWouldWrap", R"("height": 41)", R"("height": 18446744073709551615)",
                  "TTEST at /controls/0/height: Strip.height: expected a whole number from 0 to 32767"},
        BadLayout{"FontHeightBeyondThePlatform", R"("height": -13)", R"("height": -2147483648)",
                  "TTEST at /font/height: Test.font.height: expected a whole number from -32767 to 32767"},
        BadLayout{"UnknownValue", R"("align": "alClient")", R"("align": "alBottom")",
                  "TTEST at /controls/1/align: Notes.align: \"alBottom\" is not one of alNone, alTop, alClient"},
        BadLayout{"UnknownStyle", R"(["bold", "italic"])", R"(["bold", "heavy"])",
                  "TTEST at /font/style: Test.font.style: \"heavy\" is not one of bold, italic, underline, strikeOut"},
        BadLayout{"MalformedColour", R"("#FF0000")", R"("#FF00")",
                  "TTEST at /font/color: Test.font.color: \"#FF00\" is not one of clBtnFace, clBtnText, clWindow, "
                  "clWindowText, clBlack, clWhite"},
        BadLayout{"NoSuchHandler", R"("OnClick": "GoClick")", R"("OnClick": "GoClicked")",
                  "TTEST at /controls/0/controls/0/events/OnClick: Go.OnClick: no handler named GoClicked in the form"},
        BadLayout{"NoSuchEvent", R"("OnClick": "GoClick")", R"("OnDoubleClick": "GoClick")",
                  "TTEST at /controls/0/controls/0/events/OnDoubleClick: Go.OnDoubleClick: no such event"},
        BadLayout{"EventTheControlDoesNotRaise", R"("scrollBars": "ssBoth",)",
                  R"("scrollBars": "ssBoth", "events": {"OnClick": "GoClick"},)",
                  "TTEST at /controls/1/events/OnClick: Notes.OnClick: no such event"},
        BadLayout{"EventOnTheForm", R"("controls": [)", R"("events": {"OnClick": "GoClick"}, "controls": [)",
                  "TTEST at /events/OnClick: Test.OnClick: no such event"},
        BadLayout{"NameWithoutMember", R"("name": "Go")", R"("name": "Stop")",
                  "TTEST at /controls/0/controls/0/name: Stop: TTestForm has no member of that name"},
        BadLayout{"MemberOfAnotherClass", R"("class": "TMemo")", R"("class": "TButton")",
                  "TTEST at /controls/1/class: Notes: TTestForm::Notes is not a TButton"},
        BadLayout{"ObjectWithoutAClass", R"("class": "TMemo",)", "",
                  "TTEST at /controls/1: an object needs a \"class\""},
        BadLayout{"RootOfAnotherClass", R"("class": "TTestForm")", R"("class": "TForm2")",
                  "TTEST at /class: the form is a TTestForm, not a TForm2"},
        BadLayout{"ControlsThatAreNotAList", R"("tabOrder": 1)", R"("tabOrder": 1, "controls": 7)",
                  "TTEST at /controls/1/controls: Notes.controls: expected a list of controls"},
        BadLayout{"NumberTooLargeForAnyType", R"("width": 75)", R"("width": 1e999)", "TTEST: ", true},
        BadLayout{"TextAfterTheLayout", "  ]\n}\n", "  ]\n}\n{}", "TTEST line 58, column 1: ", true}),
    [](const auto& test) { return test.param.name; });

TEST(LayoutReader, RefusesALayoutWithoutAMemberItBinds) {
  std::string text = kLayout;
  // Starts at the comma after Strip's object, so that what remains is still valid JSON and the
  // refusal is about the missing member, not the syntax.
  const auto notes = text.find(",\n    {\n      \"name\": \"Notes\"");
  // The last match is the end of the form's own list, which stays in place to close it.
  const auto end = text.rfind("\n  ]\n}");
  text.erase(notes, end - notes);
  TTestForm form;
  try {
    form.Read(text);
    FAIL() << "the layout was taken";
  } catch (const formkit::LayoutError& error) {
    EXPECT_EQ(std::string(error.what()), "TTEST at /: TTestForm::Notes is not in the layout");
  }
}

TEST(LayoutReader, RefusesNestingDeeperThanAnyForm) {
  std::string text = R"({"name": "Test", "class": "TTestForm", "controls": [)";
  // Each panel opens an object and a list, and the loop below closes both with "]}", so the text
  // is well formed however deep it goes.
  for (int depth = 0; depth < 100; ++depth)
    text += R"({"name": "P)" + std::to_string(depth) + R"(", "class": "TPanel", "controls": [)";
  for (int depth = 0; depth < 100; ++depth) text += "]}";
  text += "]}";
  TTestForm form;
  EXPECT_THROW(form.Read(text), formkit::LayoutError);
}

TEST(Controls, MulDivRoundsHalvesAwayFromZeroAsThePlatformDoes) {
  EXPECT_EQ(MulDiv(-13, 144, 96), -20);  // -19.5
  EXPECT_EQ(MulDiv(13, 144, 96), 20);
  EXPECT_EQ(MulDiv(25, 20, 13), 38);  // 38.46
  // 550.77 before rounding. 20/13 is the ratio of the scaled to the stored font height in the
  // density test below.
  EXPECT_EQ(MulDiv(358, 20, 13), 551);
  EXPECT_EQ(MulDiv(7, 1, 2), 4);
  EXPECT_EQ(MulDiv(-7, 1, 2), -4);
  // A zero divisor gives -1 instead of a division fault.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  // The result would be 2^32, too large for an int, which gives -1 as well.
  EXPECT_EQ(MulDiv(0x40000000, 4, 1), -1);
}

TEST(Controls, AlignmentKeepsTheStripOnTopAndGivesTheRestToTheClient) {
  TTestForm form;
  form.Read(kLayout);
  // Strip takes the new width and keeps its height of 41, and Notes gets the other 700 - 41 = 659.
  // Go has no alignment, so it stays where it was stored.
  form.ClientResized(600, 700);
  const auto bounds = [](const TControl* c) { return std::vector<int>{c->Left, c->Top, c->Width, c->Height}; };
  EXPECT_EQ(bounds(form.Strip), (std::vector<int>{0, 0, 600, 41}));
  EXPECT_EQ(bounds(form.Go), (std::vector<int>{8, 8, 75, 25}));
  EXPECT_EQ(bounds(form.Notes), (std::vector<int>{0, 41, 600, 659}));
  // 30 - 41 would be -11; the height stops at 0 while the top stays below the strip.
  form.ClientResized(100, 30);  // smaller than the strip: the client gets nothing
  EXPECT_EQ(bounds(form.Notes), (std::vector<int>{0, 41, 100, 0}));
}

TEST(Controls, TheDensityRuleScalesEveryOwnFontThenTheLayout) {
  std::string text = kLayout;
  // Replaces no characters, so this inserts a font of Go's own in front of its caption.
  text.replace(text.find(R"("caption": "Go")"), 0, R"("font": {"height": -10}, )");
  TTestForm form;
  form.Read(text);
  // Fonts go by 144/96: -13 gives -19.5, rounded to -20, and -10 gives -15. The layout then goes
  // by the rounded font, 20/13 and not 1.5, so the width of 358 becomes 551 rather than 537, and
  // Go's 75 becomes 115.
  form.ScaleForDensity(144);
  EXPECT_EQ(form.Font.Height, -20);
  EXPECT_EQ(form.Go->Font.Height, -15) << "a control's own font follows the screen too";
  // Notes has no font of its own and sees the form's, already scaled; scaling it again would give
  // -30.
  EXPECT_EQ(form.Notes->EffectiveFont().Height, -20) << "a parent's font is not scaled twice";
  EXPECT_EQ(form.ClientWidth, 551);
  EXPECT_EQ((std::vector<int>{form.Go->Left, form.Go->Top, form.Go->Width, form.Go->Height}),
            (std::vector<int>{12, 12, 115, 38}));
  EXPECT_EQ(form.PixelsPerInch, 144);
}

// Each move to a screen of another density applies the rule to the stored
// layout: any path to a density gives the window that starting there gives.
TEST(Controls, EveryPathToADensityGivesTheSameForm) {
  // Sizes and positions whose rounding would show if one scaling were built on another.
  const auto state = [](const TTestForm& form) {
    return std::vector<int>{form.Font.Height, form.ClientWidth, form.ClientHeight, form.Strip->Height,
                            form.Go->Left,    form.Go->Top,     form.Go->Width,    form.Go->Height};
  };
  // Reads a fresh form for each path, so no path inherits the rounding of another.
  const auto after = [&](std::vector<int> densities) {
    TTestForm form;
    form.Read(kLayout);
    form.FitToScreen();
    for (const int density : densities) form.MoveToDensity(density);
    return state(form);
  };
  TTestForm stored;
  stored.Read(kLayout);
  // Scaling on from the last result would differ: 13 at 120 is 16.25, kept as 16, and 16 taken to
  // 144 is 19.2, kept as 19 instead of 20.
  EXPECT_EQ(after({144}), after({120, 144}));
  EXPECT_EQ(after({144}), after({120, 144, 96, 168, 144}));
  std::vector<int> rounds;
  for (int round = 0; round < 5; ++round) rounds.insert(rounds.end(), {120, 144, 96});
  // Ending at 96 must give back the stored numbers exactly. Scaled step by step, the width of 358
  // would go to 441, 524 and then 359 in the first round alone.
  EXPECT_EQ(after(rounds), state(stored));
}

TEST(Controls, TabChainSkipsPanelsAndFollowsTabOrderDepthFirst) {
  TTestForm form;
  form.Read(kLayout);
  EXPECT_EQ(form.TabChain(), (std::vector<TParentControl*>{form.Go, form.Notes}));
  // Swaps the order of the two top-level controls. Go's own TabOrder of 0 counts only within
  // Strip, so Go moves behind Notes along with its panel. The fields are set directly, so the
  // chain has to be worked out anew at each call.
  form.Notes->TabOrder = 0;
  form.Strip->TabOrder = 1;
  EXPECT_EQ(form.TabChain(), (std::vector<TParentControl*>{form.Notes, form.Go}));
}

}  // namespace
