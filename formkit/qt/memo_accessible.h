// What a screen reader is given of the memo: its text as lines.
#pragma once

#include <QAccessibleWidget>

class QPlainTextEdit;

namespace formkit {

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
