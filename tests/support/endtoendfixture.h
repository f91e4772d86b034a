#pragma once

#include "testenv.h"

#include <memory>

// What every end-to-end test program sets up once: a private world for the
// whole process, so that nothing between its cases writes into the real
// HOME or talks to adb's default server, and the host's static busybox, on
// which the emulated device runs. The test class holds one and calls it
// from its own slots:
//
//   void initTestCase() { fixture_.initTestCase(); }
//   void cleanupTestCase() { fixture_.cleanupTestCase(); }
class EndToEndFixture
{
public:
    // Verifies as it goes: a failure here stops the program's cases.
    void initTestCase();
    // After the test's own shared devices are gone: no child process of the
    // test may be left.
    void cleanupTestCase();

private:
    std::unique_ptr<TestEnv> m_processEnv;
};
