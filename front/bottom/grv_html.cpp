/*
 * Turns plain text into HTML for Qt's rich text. Escaping comes before line feeds become "<br>",
 * since the other order would escape the tags as well. The user tip formatter does not escape, so
 * markup in a tip stays in force.
 */
#include "grv_html.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QStringList>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

QString grv_html_escaped(const QString& text)
{
    // toHtmlEscaped leaves the single quote, which ends attribute values
    // written in single quotes.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString grv_html_lines(const QString& text)
{
    return grv_html_escaped(text).replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QString grv_message_html(const QString& text)
{
    // Escaping the text undecoded would turn "a &lt; b" into "a &amp;lt; b", which shows the
    // reference instead of the sign.
    QString signs = text;
    signs.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    return grv_html_lines(signs);
}

void grv_format_user_tip(QString& tip)
{
    tip = tip.trimmed();
    if (tip.isEmpty())
        return;
    // Empty parts are kept so that blank lines inside the tip survive.
    QStringList lines = tip.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    tip = QStringLiteral("<qt>%1</qt>").arg(lines.join(QLatin1String("<br>")));
}

QString grv_tool_tip(const QString& text)
{
    return text.isEmpty() ? QString() : QStringLiteral("<qt>%1</qt>").arg(grv_html_lines(text));
}
