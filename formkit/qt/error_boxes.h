// The toolkit's error boxes on Qt.
#pragma once

#include <QString>

namespace formkit {

// A modal box that names what went wrong.
void ShowErrorBox(const QString& message);
// For an error met in the middle of Qt's own work, such as a copy: the box
// comes once that work is over.
void ShowErrorBoxLater(const char* message);

}  // namespace formkit
