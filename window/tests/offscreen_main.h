// The main of a Qt window test program.
#pragma once

#include <formkit.h>
#include <gtest/gtest.h>

#include <cstdlib>

// Runs the tests on Qt's offscreen platform, with one application object,
// in `application` while they run, the host of every form they make.
inline int RunOnTheOffscreenPlatform(int argc, char** argv, TApplication*& application) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication running;
  running.Initialize();
  application = &running;
  return RUN_ALL_TESTS();
}
