// Tests that run against the real kernel, each in a network namespace of its
// own, configured with iproute2. They use the documentation address ranges
// and send nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>

class NetworkNamespace : public testing::Test {
 protected:
  void SetUp() override;
};

// Runs `ip` with the given arguments in this process's namespace; fails the test when it fails.
void Ip(const std::string& arguments);

// Runs a shell command and returns what it printed on standard output.
std::string Output(const std::string& command, int* status = nullptr);
