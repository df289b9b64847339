#pragma once

#include <QString>

#include <ostream>

// The text a cell shows for its value. Cell values are text everywhere in the
// front end; a number is formatted only when it is shown:
// - a trailing "%" is set aside and put back at the end;
// - a decimal integer shows as that integer ("007" shows 7);
// - another number shows with three decimals ("12.5" shows 12.500), except
//   a value above 0 and below 0.001, which shows in exponent form with two
//   decimals ("0.0005" shows 5.00E-04);
// - any other text shows as it is.
QString grv_format_number(const QString& text);

// Writes the text to the stream as its UTF-8 bytes; returns the stream.
std::ostream& grv_write_utf8(std::ostream& stream, const QString& text);

// A message of the back end as its user reads it: each line without the
// source position ("[model.cpp:123] ") that the back end puts before it.
QString grv_message_for_user(const QString& text);
