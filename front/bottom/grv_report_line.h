#pragma once

#include <QString>

// Report lines of unattended runs (the script driver and test profiles). A
// line starts with its kind: "i" information, "w" or "W" warning, "E" error.
// Each goes to standard output as its UTF-8 bytes, ended by std::endl.
void grv_write_report_line(const QString& line);

// How many error lines ("E" kind) this process has written so far; a run
// compares the count before and after to tell whether it failed.
int grv_report_error_count();
