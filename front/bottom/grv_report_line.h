#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// Report lines of unattended runs (the script driver and test profiles). A
// line starts with its kind: "i" information, "w" or "W" warning, "E" error.
// Each goes to standard output as its UTF-8 bytes, ended by std::endl.
void grv_write_report_line(const QString& line);

// An error line that ends a batch run before its command runs (an input
// whose family cannot be told): counted as the others, but written to
// standard error, where a failed run's reason goes.
void grv_write_failure_line(const QString& line);

// How many error lines ("E" kind) this process has written so far; a run
// compares the count before and after to tell whether it failed.
int grv_report_error_count();

// Opens the file in that mode; failure throws std::runtime_error with
// "Can't open '<file>' for <purpose>: <reason>" (purpose: "read", "write",
// "append").
void grv_open_file(QFile& file, QIODevice::OpenMode mode, const char* purpose);
