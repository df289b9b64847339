#pragma once

// The decimal integer at the start of a text, read as C's atoi reads it:
// leading blanks (space, tab, newline, vertical tab, form feed, carriage
// return) and one sign are skipped, the digits up to the first non-digit are
// taken. 0 when no digit follows; a number beyond the int range is clamped
// to the nearest end of the range.
int gen_atoi(const char* text);
