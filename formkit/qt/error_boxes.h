// The toolkit's error boxes on Qt.
#pragma once

#include <QString>

namespace formkit {

// A modal box that names what went wrong.
void ShowErrorBox(const QString& message);
// For an error met in the middle of Qt's own work, such as a copy: the box
// comes once that work is over.
void ShowErrorBoxLater(const char* message);
// The same for the exception being handled; on standard error where even
// that finds no memory.
void ShowCaughtErrorLater() noexcept;

// Qt's event loop is not built for exceptions to pass through it (its
// documentation says throwing through it is unsupported): each function of
// ours that Qt calls runs its body through here, and an error is shown once
// Qt's work is over.
template <typename Body>
void AtQtsCall(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    ShowCaughtErrorLater();
  }
}

}  // namespace formkit
