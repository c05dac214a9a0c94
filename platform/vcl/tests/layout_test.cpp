// Reading stored layouts, and the component model's own rules: alignment,
// tab order and the density rule. Nothing here opens a window.
#include <gtest/gtest.h>
#include <windows.h>

#include <vcl.h>

#include <string>

#include "FormReader.h"
#include "LayoutText.h"

namespace {

// A form with one member for each component in kLayout and a handler that counts its calls, so
// that a test can see what the reader bound.
class TTestForm : public TForm {
 public:
  TTestForm() : TForm(nullptr) {}
  // Has to equal the class on the layout's first line, or the reader refuses the form.
  std::string_view ClassName() const override { return "TTestForm"; }

  TPanel* Strip = nullptr;
  TButton* Go = nullptr;
  TMemo* Notes = nullptr;
  int clicks = 0;

  TFormBindings Bindings() {
    return TFormBindings()
        .Component("Strip", Strip)
        .Component("Go", Go)
        .Component("Notes", Notes)
        .Handler("GoClick", [this](TObject*) { ++clicks; });
  }
  // "TTEST" stands where a resource name would and shows up in error messages; the layout itself
  // comes from `text`. The reader keeps only a reference to the bindings, and the temporary from
  // Bindings() lives until the end of this full expression, so construction and reading must stay
  // in one statement.
  void Read(const std::string& text) { TFormReader("TTEST", Bindings()).Read(*this, text); }
};

// A layout like the main window's, in the test form's names.
const std::string kLayout = R"(object Test: TTestForm
  Left = 214
  Top = 103
  ClientWidth = 358
  ClientHeight = 422
  Caption = 'It''s a test'#32'form'
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = $0000FF
  Font.Height = -13
  Font.Name = 'ＭＳ ゴシック'
  Font.Style = [fsBold, fsItalic]
  PixelsPerInch = 96
  TextHeight = 13
  object Strip: TPanel
    Left = 0
    Top = 0
    Width = 358
    Height = 41
    Align = alTop
    BevelOuter = bvNone
    Caption = 'Strip'
    TabOrder = 0
    object Go: TButton
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = 'Go'
      TabOrder = 0
      OnClick = GoClick
    end
  end
  object Notes: TMemo
    Left = 0
    Top = 41
    Width = 358
    Height = 381
    Align = alClient
    ScrollBars = ssBoth
    TabOrder = 1
  end
end
)";

TEST(FormReader, BuildsTheStoredFormAndBindsItsNames) {
  TTestForm form;
  form.Read(kLayout);
  EXPECT_EQ(form.Name, "Test");
  // The stored caption joins a quoted run holding a doubled quote, the character #32 (a space) and
  // a second quoted run.
  EXPECT_EQ(form.Caption, "It's a test form");
  EXPECT_EQ(form.Font.Name, "ＭＳ ゴシック");
  EXPECT_EQ(form.Font.Height, -13);
  EXPECT_EQ(form.Font.Charset, SHIFTJIS_CHARSET);
  EXPECT_EQ(form.Font.Color, 0x0000FF);
  EXPECT_EQ(form.Font.Style, static_cast<TFontStyles>(fsBold | fsItalic));
  EXPECT_EQ(form.ClientWidth, 358);
  EXPECT_EQ(form.ClientHeight, 422);
  ASSERT_NE(form.Strip, nullptr);
  ASSERT_NE(form.Go, nullptr);
  ASSERT_NE(form.Notes, nullptr);
  // The parent follows the nesting in the layout: Go stands inside Strip, while Notes stands
  // directly in the form.
  EXPECT_EQ(form.Go->Parent(), form.Strip);
  EXPECT_EQ(form.Notes->Parent(), &form);
  EXPECT_EQ(form.Strip->BevelOuter, bvNone);
  EXPECT_EQ(form.Notes->ScrollBars, ssBoth);
  // Go's part of the layout sets no font property, so it keeps following its parents, and the font
  // it finds is the form's, through Strip.
  EXPECT_TRUE(form.Go->ParentFont);
  EXPECT_EQ(form.Go->EffectiveFont().Name, "ＭＳ ゴシック");
  // Calls the event property directly, which shows that the name GoClick in the layout was
  // resolved to the handler in Bindings().
  form.Go->OnClick(form.Go);
  EXPECT_EQ(form.clicks, 1);
}

struct BadLayout {
  const char* name;
  std::string from, to;  // kLayout with `from` replaced by `to`
  std::string error;     // what the error must say
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const BadLayout& c, std::ostream* out) { *out << c.name; }

class RefusedLayout : public testing::TestWithParam<BadLayout> {};

TEST_P(RefusedLayout, NamesTheLineAndTheProperty) {
  std::string text = kLayout;
  // Only the first match is replaced, so `from` must hold enough text to land on the intended
  // object. If kLayout changes and the text is no longer there, the assertion stops the case
  // before it can test an unaltered layout.
  const auto at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, GetParam().from.size(), GetParam().to);
  TTestForm form;
  try {
    form.Read(text);
    // Reached only if Read returns without throwing.
    FAIL() << "the layout was taken";
  } catch (const EReadError& error) {
    // The whole message is compared. Errors raised while parsing, such as the malformed number,
    // must also arrive as EReadError with the resource name and line in front.
    EXPECT_EQ(std::string(error.what()), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FormReader, RefusedLayout,
    testing::Values(
        BadLayout{"UnknownClass", "Notes: TMemo", "Notes: TListBox", "TTEST line 34: Notes: unknown class TListBox"},
        BadLayout{"UnknownProperty", "    Caption = 'Go'", "    Caption = 'Go'\n    Glyph = 'go.bmp'",
                  "TTEST line 30: Go.Glyph: TButton has no such property"},
        BadLayout{"PropertyOfAnotherClass", "    ScrollBars = ssBoth", "    ScrollBars = ssBoth\n    Caption = 'x'",
                  "TTEST line 41: Notes.Caption: TMemo has no such property"},
        BadLayout{"MalformedNumber", "Font.Height = -13", "Font.Height = -13px", "TTEST line 10: malformed number"},
        BadLayout{"TextWhereANumberGoes", "    Width = 75", "    Width = 'wide'",
                  "TTEST line 27: Go.Width: expected a number"},
        BadLayout{"NegativeSize", "    Height = 381", "    Height = -381",
                  "TTEST line 38: Notes.Height: expected a number of 0 or more"},
        BadLayout{"UnknownValue", "Align = alClient", "Align = alBottom",
                  "TTEST line 39: Notes.Align: 'alBottom' is not one of alNone, alTop, alClient"},
        BadLayout{"UnknownStyle", "[fsBold, fsItalic]", "[fsBold, fsHeavy]",
                  "TTEST line 12: Test.Font.Style: 'fsHeavy' is not one of fsBold, fsItalic, fsUnderline, "
                  "fsStrikeOut"},
        BadLayout{"NoSuchHandler", "OnClick = GoClick", "OnClick = GoClicked",
                  "TTEST line 31: Go.OnClick: no handler named GoClicked in the form"},
        BadLayout{"NameWithoutMember", "object Go: TButton", "object Stop: TButton",
                  "TTEST line 24: Stop: TTestForm has no member of that name"},
        BadLayout{"MemberOfAnotherClass", "object Notes: TMemo", "object Notes: TButton",
                  "TTEST line 34: Notes: TTestForm::Notes is not a TButton"},
        BadLayout{"MemberMissingFromTheLayout",
                  "  object Notes: TMemo\n    Left = 0\n    Top = 41\n    Width = 358\n"
                  "    Height = 381\n    Align = alClient\n    ScrollBars = ssBoth\n"
                  "    TabOrder = 1\n  end\n",
                  "", "TTEST line 1: TTestForm::Notes is not in the layout"},
        BadLayout{"RootOfAnotherClass", "Test: TTestForm", "Test: TForm2",
                  "TTEST line 1: the form is a TTestForm, not a TForm2"},
        BadLayout{"MissingEnd", "    TabOrder = 1\n  end\nend\n", "    TabOrder = 1\n  end\n",
                  "TTEST line 43: 'end' is missing for object Test"},
        BadLayout{"UnterminatedString", "Caption = 'Strip'", "Caption = 'Strip", "TTEST line 22: unterminated string"},
        BadLayout{"TextAfterTheValue", "Top = 103", "Top = 103 104", "TTEST line 3: unexpected text after the value"}),
    [](const auto& test) { return test.param.name; });

TEST(LayoutText, RefusesNestingDeeperThanAnyForm) {
  std::string text;
  for (int depth = 0; depth < 100; ++depth) text += "object P" + std::to_string(depth) + ": TPanel\n";
  // The matching ends keep the text well formed, so depth is the only reason to refuse it; the
  // parser throws before it reaches any of them.
  for (int depth = 0; depth < 100; ++depth) text += "end\n";
  EXPECT_THROW(ParseLayout(text), LayoutSyntaxError);
}

TEST(Controls, MulDivRoundsHalvesAwayFromZeroAsThePlatformDoes) {
  EXPECT_EQ(MulDiv(-13, 144, 96), -20);  // -19.5
  EXPECT_EQ(MulDiv(13, 144, 96), 20);
  EXPECT_EQ(MulDiv(25, 20, 13), 38);  // 38.46
  EXPECT_EQ(MulDiv(358, 20, 13), 551);
  EXPECT_EQ(MulDiv(7, 1, 2), 4);
  EXPECT_EQ(MulDiv(-7, 1, 2), -4);
  // Both failures give -1: a divisor of zero, and a result that does not fit an int, here
  // 0x40000000 * 4 = 2^32.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(0x40000000, 4, 1), -1);
}

TEST(Controls, AlignmentKeepsTheStripOnTopAndGivesTheRestToTheClient) {
  TTestForm form;
  form.Read(kLayout);
  form.ClientResized(600, 700);
  const auto bounds = [](const TControl* c) { return std::vector<int>{c->Left, c->Top, c->Width, c->Height}; };
  EXPECT_EQ(bounds(form.Strip), (std::vector<int>{0, 0, 600, 41}));
  EXPECT_EQ(bounds(form.Go), (std::vector<int>{8, 8, 75, 25}));
  // The memo gets what the strip leaves: 700 - 41 = 659. Go has no alignment, so it kept its
  // stored bounds above.
  EXPECT_EQ(bounds(form.Notes), (std::vector<int>{0, 41, 600, 659}));
  form.ClientResized(100, 30);  // smaller than the strip: the client gets nothing
  // 30 - 41 would be -11, so the height stops at 0, while the top stays below the strip at 41.
  EXPECT_EQ(bounds(form.Notes), (std::vector<int>{0, 41, 100, 0}));
}

TEST(Controls, TheDensityRuleScalesEveryOwnFontThenTheLayout) {
  std::string text = kLayout;
  // Inserted in front of Go's caption, this gives the button a font height of its own, while Notes
  // still takes its font from the form.
  text.replace(text.find("      Caption = 'Go'"), 0, "      Font.Height = -10\n");
  TTestForm form;
  form.Read(text);
  form.ScaleForDensity(144);
  EXPECT_EQ(form.Font.Height, -20);
  // -10 * 144 / 96 = -15: the button's font is scaled by density, independently of the form's.
  EXPECT_EQ(form.Go->Font.Height, -15) << "a control's own font follows the screen too";
  EXPECT_EQ(form.Notes->EffectiveFont().Height, -20) << "a parent's font is not scaled twice";
  EXPECT_EQ(form.ClientWidth, 551);
  // Positions and sizes use the form's font ratio, 20/13, not 144/96. The width tells the two
  // apart: 75 gives 115 by the first and would give 113 by the second.
  EXPECT_EQ((std::vector<int>{form.Go->Left, form.Go->Top, form.Go->Width, form.Go->Height}),
            (std::vector<int>{12, 12, 115, 38}));
  EXPECT_EQ(form.PixelsPerInch, 144);
}

TEST(Controls, TabChainSkipsPanelsAndFollowsTabOrderDepthFirst) {
  TTestForm form;
  form.Read(kLayout);
  // Strip is not in the chain itself, but its tab order of 0 places its child Go ahead of Notes.
  EXPECT_EQ(form.TabChain(), (std::vector<TWinControl*>{form.Go, form.Notes}));
  form.Notes->TabOrder = 0;
  form.Strip->TabOrder = 1;
  // Go's own tab order is still 0; it moves behind Notes because its parent did.
  EXPECT_EQ(form.TabChain(), (std::vector<TWinControl*>{form.Notes, form.Go}));
}

}  // namespace
