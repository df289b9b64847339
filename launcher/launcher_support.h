#pragma once

#include <string>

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
// chose a debug level of their own. Memory running out where nothing can
// tell it any more (inside the GUI library, which does not survive it, or
// in a step that ends the process) ends the program with code 1 and one line
// on standard error that says so, naming the input when there is one,
// rather than with an abort or a crash. Called before the QApplication
// exists.
void prepare_run(bool test_command, const std::string& input = std::string());
