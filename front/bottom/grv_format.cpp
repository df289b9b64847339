/*
 * Prepares text for display and output, each function working from its arguments alone: numbers
 * get their cell form, text becomes UTF-8 bytes and messages lose their source positions.
 */
#include "grv_format.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

#include <QByteArray>
#include <QRegularExpression>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

QString grv_format_number(const QString& text)
{
    const bool percent = text.endsWith(QLatin1Char('%'));
    const QString number = percent ? text.chopped(1) : text;
    QString shown;
    bool ok = false;
    // The integer reading goes first, so "12%" shows as 12%. An integer too large for int fails
    // here and is read as a double: "3000000000" shows 3000000000.000.
    const int integer = number.toInt(&ok, 10);
    if (ok)
    {
        shown = QString::number(integer);
    }
    else
    {
        const double value = number.toDouble(&ok);
        if (!ok)
            shown = number;
        else if (value > 0.0 && value < 0.001)
            shown = QString::number(value, 'E', 2);
        else
            shown = QString::number(value, 'f', 3);
    }
    if (percent)
        shown += QLatin1Char('%');
    return shown;
}

std::ostream& grv_write_utf8(std::ostream& stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return stream.write(bytes.constData(), bytes.size());
}

QString grv_message_for_user(const QString& text)
{
    // The multiline option lets ^ match at the start of each line, not just of the whole text. The
    // pattern is static so that it is built once.
    static const QRegularExpression s_position(QStringLiteral("^\\[[^\\]\\s]+:\\d+\\] ?"),
                                               QRegularExpression::MultilineOption);
    return QString(text).remove(s_position);
}
