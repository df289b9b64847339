#pragma once

// What the program "wattrel" and the stand-in host program "wattrel_host"
// share: the application's names and the set-up of a batch run. The
// address checker's suppressions of Qt's and its libraries' data kept until
// exit are in launcher_support.cpp, which both programs compile.

// Names the application for its saved settings and its version; called
// once the QApplication exists.
void name_application();

// Qt's messages are written without the one the offscreen platform gives
// for every window it cannot size to its hints, and a batch run
// (--zan_test_command) reports its errors on standard error unless the user
// chose a debug level of their own. Called before the QApplication exists.
void prepare_run(bool test_command);
