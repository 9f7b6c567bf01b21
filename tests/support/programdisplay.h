#pragma once
// A test's main for the program's own windows on the test X server (realx.h): the application
// of the class `App`, set up as the program sets itself up (its names, icon, Qt's French texts
// and window font), then the test. The test still skips itself when that server cannot be
// driven (TOLVANE_SKIP_WITHOUT_TEST_DISPLAY in its initTestCase).

#include "app/startup.h"
#include "realx.h"

#include <QTest>
#include <QTranslator>

#define TOLVANE_PROGRAM_DISPLAY_MAIN(App, TestObject) \
  int main(int argc, char **argv) {                   \
    UseTestDisplay();                                 \
    App app(argc, argv);                              \
    QTranslator french;                               \
    SetUpApplication(french);                         \
    TestObject test;                                  \
    return QTest::qExec(&test, argc, argv);           \
  }
