// The memo on Qt: how it keeps its lines, and what a screen reader is given
// of them. Added lines go kLinesPerBlock to a text block, parted within it by
// U+2028: each block costs the document more the more blocks it holds, and
// U+2028 shows, reads and copies as a line break like any other. What a
// person selects and copies, and what a screen reader reads, follows the
// lines as they show, not the blocks.
#pragma once

#include <QAccessibleWidget>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <span>
#include <string>

namespace formkit {

class MemoEdit final : public QPlainTextEdit {
 public:
  static constexpr int kLinesPerBlock = 16;
  static constexpr std::size_t kPartBytes = 1 << 16;

  using QPlainTextEdit::QPlainTextEdit;

  // Appends the lines of `pieces`, each lines parted by "\n" and the pieces
  // parted by "\n" too, after what is there, as one step to undo (with the
  // step before it when `continues`), with the caret after them and in view.
  void AppendLines(std::span<const std::string> pieces, bool continues);

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The press's own work, a triple click's selection, apart from the frame Qt calls.
  void Press(QMouseEvent* event);

  QElapsedTimer doubleClicked_;
  QPoint doubleClickAt_;
};

// The memo's text as it shows: a line break for each U+2028 or block end.
QString AsShownLines(QString text);

// The memo keeps several lines to a text block, parted within it by U+2028,
// and Qt's own accessible text shows that storage. This one reads, selects
// and copies the text with a line break wherever the memo shows one; a
// U+2028 and a line break are one character each, so offsets are the
// document's own.
class MemoAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  explicit MemoAccessible(QPlainTextEdit* edit);

  void* interface_cast(QAccessible::InterfaceType type) override;
  using QAccessibleWidget::text;
  QAccessible::State state() const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  QTextCursor CursorAt(int offset) const;
  QTextCursor Range(int startOffset, int endOffset) const;
  QPlainTextEdit* edit_;
};

}  // namespace formkit
