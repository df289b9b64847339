#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;

// What the program "wattrel" and the stand-in host program "wattrel_host"
// share: the application's names, the set-up of a batch run, Qt's own
// options and the choice and start of the GUI platform. The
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
// rather than with an abort or a crash. Texts are read in the user's locale
// from here on, as the application object would set it. Called before the
// command line is read and the QApplication exists.
void prepare_run(bool test_command, const std::string& input = std::string());

// Whether argv[at] is one of the options that Qt's application object takes
// for itself (the GUI platform, its display, the style and the like, with
// one dash or two): if so, it goes with its value to the end of
// `qt_arguments` and `at` is left at its last argument. Qt's options go to
// the application object, the rest to the program's own parser.
bool take_qt_option(int argc, char** argv, int& at, std::vector<char*>& qt_arguments);

// Chooses the GUI platform of the run before the application object loads
// it, from the environment and Qt's options of the command line (the
// program's name first). A batch run shows no window: unless the user chose
// a platform (QT_QPA_PLATFORM or -platform), which is kept, it takes Qt's
// offscreen platform, which needs no display. A window start on Qt's default
// platform, or on platforms that show windows on a display server only (xcb,
// wayland), needs a display: without one (DISPLAY, WAYLAND_DISPLAY and
// -display all unset) the result is the one line to end the program with,
// code 1, which says so and how to run a batch instead. Otherwise nothing,
// and the line for a platform that still fails to start is prepared for
// make_application. Called before make_application.
std::optional<std::string> choose_platform(bool test_command, const std::vector<char*>& qt_arguments);

// Makes Qt's application object, which loads the GUI platform, of the
// program's name and Qt's options; `argc` must outlive it. A platform that
// fails to start (a display that cannot be reached) ends the program with
// code 1 and the one line that choose_platform prepared, rather than with
// Qt's abort and its text; Qt's messages of the start are held back until
// it succeeded. Called after prepare_run.
std::unique_ptr<QApplication> make_application(int& argc, char** argv);
