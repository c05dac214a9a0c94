#include "qt_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <new>

#include "error_boxes.h"

namespace formkit {

QString AsShownLines(QString text) {
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QChar::LineFeed;
  return text;
}

void MemoEdit::AppendLines(std::span<const std::string> pieces, bool continues) {
  QTextDocument& content = *document();
  QTextCursor cursor(&content);
  cursor.movePosition(QTextCursor::End);
  // One step on the undo stack, above what the user typed before it, which
  // stays there to undo.
  if (continues)
    cursor.joinPreviousEditBlock();
  else
    cursor.beginEditBlock();
  // Decoded and inserted a part at a time through one buffer: a listing of
  // 100,000 rows is 29 MB of UTF-16, whose pages, first touched, cost more
  // than decoding it.
  QStringDecoder fromUtf8(QStringDecoder::Utf8);
  QString part;
  int linesInBlock = 1;
  // Where lines part, within a block or between two.
  const auto lineBreak = [&] {
    if (linesInBlock++ < kLinesPerBlock) return QChar(QChar::LineSeparator);
    linesInBlock = 1;
    return QChar(QChar::LineFeed);
  };
  if (!content.isEmpty()) cursor.insertText(QString(QChar::LineFeed));
  for (const std::string& piece : pieces) {
    if (&piece != pieces.data()) cursor.insertText(QString(lineBreak()));
    for (std::size_t at = 0; at < piece.size(); at += kPartBytes) {
      const std::string_view bytes = std::string_view(piece).substr(at, kPartBytes);
      // Resized, the buffer stays: every part needs about as much room.
      part.resize(fromUtf8.requiredSpace(static_cast<qsizetype>(bytes.size())));
      QChar* const first = part.data();
      QChar* const end =
          fromUtf8.appendToBuffer(first, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
      for (QChar* c = first; c != end; ++c)
        if (*c == QChar::LineFeed) *c = lineBreak();
      part.truncate(end - first);
      cursor.insertText(part);
    }
  }
  cursor.endEditBlock();
  // The caret follows the new text into view, as after any insertion.
  setTextCursor(cursor);
  ensureCursorVisible();
}

// The memo holds plain text: offering HTML and rich text of a long memo too
// would cost the copy, and whoever pastes it, many times as much. The text
// comes straight from the document, not from a copy of its blocks. A
// selection too large for the memory left is not copied: that is said, and
// the memo and the program stay as they were.
QMimeData* MemoEdit::createMimeDataFromSelection() const {
  auto* plain = new QMimeData;
  try {
    plain->setText(AsShownLines(textCursor().selectedText()));
  } catch (const std::bad_alloc&) {
    AtQtsCall([] { ShowErrorBoxLater("Out of memory: the selection was not copied."); });
  } catch (...) {
    ShowCaughtErrorLater();
  }
  return plain;
}

// A triple click selects the line under it with its line break, as it
// would if the line were a block of its own.
void MemoEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  doubleClickAt_ = event->position().toPoint();
  doubleClicked_.start();
}

void MemoEdit::mousePressEvent(QMouseEvent* event) {
  AtQtsCall([&] { Press(event); });
}

void MemoEdit::Press(QMouseEvent* event) {
  const bool tripleClick =
      event->button() == Qt::LeftButton && doubleClicked_.isValid() &&
      doubleClicked_.elapsed() < QApplication::doubleClickInterval() &&
      (event->position().toPoint() - doubleClickAt_).manhattanLength() < QApplication::startDragDistance();
  doubleClicked_.invalidate();
  if (!tripleClick) {
    QPlainTextEdit::mousePressEvent(event);
    return;
  }
  QTextCursor cursor = cursorForPosition(event->position().toPoint());
  const QString text = cursor.block().text();
  const int at = cursor.positionInBlock();
  const int start = at == 0 ? 0 : static_cast<int>(text.lastIndexOf(QChar::LineSeparator, at - 1)) + 1;
  const int end = static_cast<int>(text.indexOf(QChar::LineSeparator, at));
  const int blockStart = cursor.block().position();
  cursor.setPosition(blockStart + start);
  if (end >= 0) {
    cursor.setPosition(blockStart + end + 1, QTextCursor::KeepAnchor);
  } else {
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  }
  setTextCursor(cursor);
  // On X11 what is selected is also the PRIMARY selection, for a
  // middle-click to paste; a selection made here, not by Qt's own mouse
  // handling, must be put there too.
  if (QClipboard* clipboard = QApplication::clipboard(); clipboard->supportsSelection())
    clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
  event->accept();
}

MemoAccessible::MemoAccessible(QPlainTextEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText), edit_(edit) {}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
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
  cursor.setPosition(std::clamp(offset, 0, characterCount()));
  return cursor;
}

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
  const QString character = Range(offset, offset + 1).selectedText();
  rect.setWidth(QFontMetrics(edit_->font()).horizontalAdvance(character.isEmpty() ? QStringLiteral(" ") : character));
  return QRect(edit_->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint inside = edit_->viewport()->mapFromGlobal(point);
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
  edit_->verticalScrollBar()->setValue(scrolled);
}

// One font for the whole memo: no attribute runs to tell.
QString MemoAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

void MemoAccessible::deleteText(int startOffset, int endOffset) { Range(startOffset, endOffset).removeSelectedText(); }

void MemoAccessible::insertText(int offset, const QString& text) { CursorAt(offset).insertText(text); }

void MemoAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  Range(startOffset, endOffset).insertText(text);
}

}  // namespace formkit
