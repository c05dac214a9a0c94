// Reading the error box that something brings up in the Qt window tests.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

// The text of the error box that `action` brings up, at once or once the
// event loop runs, with the box answered; empty when none came in a second.
inline QString ErrorBoxShownBy(const std::function<void()>& action) {
  QString shown;
  QTimer reader;
  int looks = 0;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
      reader.stop();
    } else if (++looks == 100) {
      reader.stop();
    }
  });
  reader.start(10);
  action();
  static_cast<void>(QTest::qWaitFor([&] { return !reader.isActive(); }, 2000));  // an empty text says it timed out
  return shown;
}
