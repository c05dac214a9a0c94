#include "error_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace formkit {

void ShowErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void ShowErrorBoxLater(const char* message) {
  QTimer::singleShot(0, qApp, [text = QString::fromUtf8(message)] { ShowErrorBox(text); });
}

}  // namespace formkit
