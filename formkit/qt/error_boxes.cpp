/*
 * Shows errors in a modal box, at once or from a zero timer once control is back in the event
 * loop; a caught exception takes the second way.
 */
#include "error_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace formkit {

void ShowErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void ShowErrorBoxLater(const char* message) {
  // The text is copied, since the exception that owns `message` may be gone when the timer fires.
  QTimer::singleShot(0, qApp, [text = QString::fromUtf8(message)] { ShowErrorBox(text); });
}

void ShowCaughtErrorLater() noexcept {
  const char* what = "An error of an unknown kind occurred.";
  try {
    // Rethrows the caller's exception to learn its type, so call this only inside a handler; that
    // handler also keeps `what` valid below.
    throw;
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
  }
  try {
    ShowErrorBoxLater(what);
  } catch (...) {
    std::fprintf(stderr, "%s\n", what);
  }
}

}  // namespace formkit
