#pragma once
// Waits on the Qt event loop for a condition, failing the GoogleTest test when it
// does not come. Qt's own QTRY_ macros report to QTest's result log, which a
// GoogleTest program never reads: a missed condition there only returned early
// and the test passed.
#include <QTest>

#include <gtest/gtest.h>

#define ASSERT_EVENTUALLY(condition, timeoutMs)                                  \
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, \
                              (timeoutMs)))                                     \
      << "still false after " << (timeoutMs) << " ms: " #condition

#define ASSERT_EVENTUALLY_EQ(actual, expected, timeoutMs) \
  do {                                                                    \
    (void)QTest::qWaitFor([&] { return (actual) == (expected); }, (timeoutMs)); \
    ASSERT_EQ(actual, expected) << "after " << (timeoutMs) << " ms";      \
  } while (false)
