/*
 * Turns the text of a stored form into a tree of LayoutObject by recursive descent, in one pass
 * from left to right. Document reads the root object, Object reads properties and calls itself for
 * nested objects, and Property hands each right-hand side to Value, which picks the kind from the
 * first character. The methods share one position and one line count. The first error throws
 * LayoutSyntaxError with the line reached, so no partial tree is returned. Whether a class,
 * property or value makes sense is not checked here.
 */
#include "LayoutText.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace {

// Deeper nesting than any form needs is refused rather than recursed into.
constexpr int kMaxDepth = 32;

bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Expects a code that String has already checked. The first byte carries the length and the top
// bits, the following bytes six bits each: 0x3042 falls in the three-byte branch and gives E3 81
// 82.
void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  LayoutObject Document() {
    LayoutObject root = Object(0);
    SkipBlanks();
    if (!AtEnd()) Fail("nothing may follow the last 'end'");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { throw LayoutSyntaxError(line_, message); }

  bool AtEnd() const { return position_ >= text_.size(); }
  // The '\0' at the end lets callers compare without a bounds check. A NUL inside the text looks
  // the same, so loops that must stop at the end ask AtEnd as well.
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }

  void SkipBlanks() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) {
      // The one place where lines are counted. Other code must not step over a line break, or
      // later errors would name the wrong line.
      if (Peek() == '\n') ++line_;
      ++position_;
    }
  }

  std::string Identifier(const char* what) {
    SkipBlanks();
    if (!IsIdentifierStart(Peek())) Fail(std::string("expected ") + what);
    const std::size_t start = position_;
    while (!AtEnd() && IsIdentifierPart(Peek())) ++position_;
    return std::string(text_.substr(start, position_ - start));
  }

  void Expect(char c, const std::string& what) {
    SkipBlanks();
    if (Peek() != c) Fail("expected " + what);
    ++position_;
  }

  LayoutObject Object(int depth) {
    // The root has depth 0, so 33 levels are accepted and the 34th is refused.
    if (depth > kMaxDepth) Fail("objects nested too deep");
    SkipBlanks();
    LayoutObject object;
    object.line = line_;
    if (Identifier("'object'") != "object") Fail("expected 'object'");
    object.name = Identifier("the object's name");
    Expect(':', "':' after the object's name");
    object.className = Identifier("the object's class");
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'end' is missing for object " + object.name);
      // Object reads the word 'object' itself, so after seeing it here the position and line go
      // back to this mark before the recursive call.
      const std::size_t mark = position_;
      const int markLine = line_;
      const std::string word = Identifier("a property, 'object' or 'end'");
      if (word == "end") return object;
      if (word == "object") {
        position_ = mark;
        line_ = markLine;
        object.children.push_back(Object(depth + 1));
        continue;
      }
      object.properties.push_back(Property(word, markLine));
    }
  }

  LayoutProperty Property(std::string name, int line) {
    LayoutProperty property;
    property.line = line;
    // No blanks are skipped before the dot, so "Font .Height" fails at the missing '=', while
    // Identifier allows blanks after it.
    while (Peek() == '.') {
      ++position_;
      name += '.' + Identifier("a property name after '.'");
    }
    property.name = std::move(name);
    Expect('=', "'=' after " + property.name);
    property.value = Value();
    return property;
  }

  LayoutValue Value() {
    SkipBlanks();
    LayoutValue value;
    const char c = Peek();
    if (c == '\'' || c == '#') {
      value.kind = LayoutValue::Kind::String;
      value.text = String();
    } else if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
      value.kind = LayoutValue::Kind::Integer;
      value.integer = Integer();
    } else if (c == '[') {
      value.kind = LayoutValue::Kind::Set;
      ++position_;
      // Line breaks count as blanks, so a set may span lines. "[]" gives no members, and
      // "[fsBold,]" fails because a name must follow the comma.
      SkipBlanks();
      if (Peek() != ']') {
        for (;;) {
          value.members.push_back(Identifier("a set member"));
          SkipBlanks();
          if (Peek() == ']') break;
          Expect(',', "',' or ']' in a set");
        }
      }
      ++position_;
    } else if (IsIdentifierStart(c)) {
      value.kind = LayoutValue::Kind::Identifier;
      value.text = Identifier("a value");
    } else {
      Fail("expected a value: a number, a 'string', a name or a [set]");
    }
    // A value ends its line.
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r')) ++position_;
    if (!AtEnd() && Peek() != '\n') Fail("unexpected text after the value");
    return value;
  }

  long long Integer() {
    const bool negative = Peek() == '-';
    if (negative) ++position_;
    int base = 10;
    if (Peek() == '$') {
      base = 16;
      ++position_;
    }
    const char* first = text_.data() + position_;
    const char* last = text_.data() + text_.size();
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(first, last, magnitude, base);
    if (error != std::errc() || end == first) Fail("malformed number");
    // Limits the value to the range of int, whose negative side reaches one further: -2147483648
    // passes and 2147483648 does not. The same holds in hexadecimal, so $80000000 is refused.
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<int>::max()) + (negative ? 1 : 0))
      Fail("number out of range");
    position_ += static_cast<std::size_t>(end - first);
    // from_chars stops at the first character that is no digit, so without this check "-13px"
    // would leave "px" behind and fail with a less exact message.
    if (IsIdentifierPart(Peek())) Fail("malformed number");
    const auto value = static_cast<long long>(magnitude);
    return negative ? -value : value;
  }

  // Quoted runs ('' stands for one quote) and #code characters, side by side.
  std::string String() {
    std::string out;
    for (;;) {
      // Runs must touch: 'It''s a test'#32'form' gives "It's a test form", but a blank ends the
      // string, and Value then refuses a further run on that line.
      if (Peek() == '\'') {
        ++position_;
        for (;;) {
          if (AtEnd() || Peek() == '\n') Fail("unterminated string");
          const char c = text_[position_++];
          if (c != '\'') {
            out += c;
          } else if (Peek() == '\'') {
            out += '\'';
            ++position_;
          } else {
            break;
          }
        }
      } else if (Peek() == '#') {
        ++position_;
        const char* first = text_.data() + position_;
        unsigned long code = 0;
        const auto [end, error] = std::from_chars(first, text_.data() + text_.size(), code);
        // Zero, surrogates and codes above 0x10FFFF have no place in the UTF-8 text. The code is
        // decimal only, so "#$20" fails here too.
        if (error != std::errc() || end == first || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
          Fail("malformed character code");
        position_ += static_cast<std::size_t>(end - first);
        AppendUtf8(out, code);
      } else {
        return out;
      }
    }
  }

  // A view, so the text must outlive the parser; the names and values in the result are copies.
  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
};

}  // namespace

LayoutObject ParseLayout(std::string_view text) { return Parser(text).Document(); }
