/*
 * Creates the process-wide TestEnv and checks for busybox before any case; after the last case,
 * drops it and checks no child remains.
 */
#include "endtoendfixture.h"

#include <QFileInfo>
#include <QtTest>

void EndToEndFixture::initTestCase()
{
    m_processEnv = std::make_unique<TestEnv>();
    QVERIFY2(QFileInfo::exists(QStringLiteral("/bin/busybox")), "the device bed needs busybox-static");
}

void EndToEndFixture::cleanupTestCase()
{
    m_processEnv.reset();
    MORVANE_VERIFY_NO_CHILDREN();
}
