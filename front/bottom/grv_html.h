#pragma once

#include <QString>

// Text from outside (cell values, messages of the back end, object names) as
// HTML that shows it as typed: &, <, >, " and ' become character references.
QString grv_html_escaped(const QString& text);

// The same, with every line feed then turned into "<br>".
QString grv_html_lines(const QString& text);

// A message text of the back end, which writes "<" and ">" as "&lt;" and
// "&gt;" (the texts of the field checks and of the import warnings), as
// grv_html_lines shows it: each sign as typed.
QString grv_message_html(const QString& text);

// Makes a description's user tip a rich-text tool tip, in place: trimmed,
// each line trimmed, lines joined by "<br>", the whole in "<qt>...</qt>"; a
// tip of blanks only becomes empty.
void grv_format_user_tip(QString& tip);

// A plain text as a tool tip that wraps: rich text of the text as typed,
// line feeds kept, which the tool tip lays out as a block about 5 wide to 3
// high and never wider than 80 characters, where plain text would run on in
// one line; empty for an empty text.
QString grv_tool_tip(const QString& text);
