#pragma once

#include <QString>

// Text from outside (cell values, messages of the back end, object names) as
// HTML that shows it as typed: &, <, >, " and ' become character references.
QString grv_html_escaped(const QString& text);

// The same, with every line feed then turned into "<br>".
QString grv_html_lines(const QString& text);

// Makes a description's user tip a rich-text tool tip, in place: trimmed,
// each line trimmed, lines joined by "<br>", the whole in "<qt>...</qt>"; a
// tip of blanks only becomes empty.
void grv_format_user_tip(QString& tip);
