/*
 * Answers a screen reader's questions about a memo straight from the edit's document and caret,
 * keeping no copy of the text. Offsets from outside pass through CursorAt and Range, which clamp
 * them and build cursors on the document; reading and editing use those cursors directly, while
 * selecting and moving the caret hand them to the edit. Text on its way out goes through
 * AsShownLines.
 */
#include "memo_accessible.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace formkit {

// Qt's selectedText() marks a block end with U+2029. Each separator is swapped for one "\n", so
// the length holds: "a", U+2028, "b", U+2029, "c" stays five characters.
QString AsShownLines(QString text) {
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QChar::LineFeed;
  return text;
}

MemoAccessible::MemoAccessible(QPlainTextEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText), edit_(edit) {}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The casts matter: each interface is a different base at its own address, which a void* cannot
  // adjust later.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  // Checked at each request, so a read-only memo does not offer editing here.
  if (type == QAccessible::EditableTextInterface && !edit_->isReadOnly())
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = !edit_->isReadOnly();
  state.readOnly = edit_->isReadOnly();
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QTextCursor MemoAccessible::CursorAt(int offset) const {
  QTextCursor cursor(edit_->document());
  // Clamped because setPosition() ignores a position outside the document and would leave the
  // cursor at 0.
  cursor.setPosition(std::clamp(offset, 0, characterCount()));
  return cursor;
}

// A negative end means the end of the text: with 10 characters, (4, -1) selects 4 to 10 and (8,
// 50) selects 8 to 10. The anchor is at the start, so the caret lands at the end once the edit
// takes this cursor.
QTextCursor MemoAccessible::Range(int startOffset, int endOffset) const {
  QTextCursor cursor = CursorAt(startOffset);
  cursor.setPosition(std::clamp(endOffset < 0 ? characterCount() : endOffset, 0, characterCount()),
                     QTextCursor::KeepAnchor);
  return cursor;
}

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  const QTextCursor cursor = edit_->textCursor();
  const bool any = selectionIndex == 0 && cursor.hasSelection();
  *startOffset = any ? cursor.selectionStart() : 0;
  *endOffset = any ? cursor.selectionEnd() : 0;
}

int MemoAccessible::selectionCount() const { return edit_->textCursor().hasSelection() ? 1 : 0; }

// The memo has one selection at most: adding one replaces it.
void MemoAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void MemoAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  QTextCursor cursor = edit_->textCursor();
  cursor.clearSelection();
  // textCursor() returns a copy, so the change shows only once it is set back.
  edit_->setTextCursor(cursor);
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) edit_->setTextCursor(Range(startOffset, endOffset));
}

int MemoAccessible::cursorPosition() const { return edit_->textCursor().position(); }

void MemoAccessible::setCursorPosition(int position) { edit_->setTextCursor(CursorAt(position)); }

QString MemoAccessible::text(int startOffset, int endOffset) const {
  return AsShownLines(Range(startOffset, endOffset).selectedText());
}

// The document counts a character after its last block, which is no text.
int MemoAccessible::characterCount() const { return edit_->document()->characterCount() - 1; }

QRect MemoAccessible::characterRect(int offset) const {
  const QTextCursor cursor = CursorAt(offset);
  QRect rect = edit_->cursorRect(cursor);
  // At the end of the text both offsets clamp to the same place and nothing is selected; the width
  // of a space then stands in.
  const QString character = Range(offset, offset + 1).selectedText();
  rect.setWidth(QFontMetrics(edit_->font()).horizontalAdvance(character.isEmpty() ? QStringLiteral(" ") : character));
  return QRect(edit_->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint inside = edit_->viewport()->mapFromGlobal(point);
  // Without this check cursorForPosition() would give the nearest character for a point outside.
  if (!edit_->viewport()->rect().contains(inside)) return -1;
  return edit_->cursorForPosition(inside).position();
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // Bring the end into view, then the start, so that the start shows where
  // both cannot.
  const QTextCursor kept = edit_->textCursor();
  edit_->setTextCursor(CursorAt(endIndex));
  edit_->ensureCursorVisible();
  edit_->setTextCursor(CursorAt(startIndex));
  edit_->ensureCursorVisible();
  const int scrolled = edit_->verticalScrollBar()->value();
  edit_->setTextCursor(kept);
  // Putting the caret back can scroll the view to it, so the scroll value is restored last.
  edit_->verticalScrollBar()->setValue(scrolled);
}

// One font for the whole memo: no attribute runs to tell.
QString MemoAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

// The cursor is separate from the edit's own, so the user's selection is not replaced to do this.
void MemoAccessible::deleteText(int startOffset, int endOffset) { Range(startOffset, endOffset).removeSelectedText(); }

void MemoAccessible::insertText(int offset, const QString& text) { CursorAt(offset).insertText(text); }

void MemoAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // insertText() removes the cursor's selection first, which makes this a replacement; an empty
  // range only inserts.
  Range(startOffset, endOffset).insertText(text);
}

}  // namespace formkit
