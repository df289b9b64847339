#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <ostream>
#include <string>

// Qt values in GoogleTest's failure messages as text instead of bytes.
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* stream)
{
    *stream << '[' << list.join("\", \"").prepend('"').append('"').toStdString() << ']';
}

// A value with its type, so that the integer 7 and the text "7" differ: a
// text quoted, a list in parentheses, anything else as its type name and its
// text ("uint 3", "bool true", "invalid").
inline std::string describe_variant(const QVariant& value)
{
    if (!value.isValid())
        return "invalid";
    if (value.userType() == QMetaType::QString)
        return '"' + value.toString().toStdString() + '"';
    if (value.userType() == QMetaType::QVariantList)
    {
        std::string text = "(";
        for (const QVariant& element : value.toList())
            text += (text.size() > 1 ? ", " : "") + describe_variant(element);
        return text + ")";
    }
    return std::string(value.typeName()) + ' ' + value.toString().toStdString();
}

inline void PrintTo(const QVariant& value, std::ostream* stream)
{
    *stream << describe_variant(value);
}

inline void PrintTo(const QSize& size, std::ostream* stream)
{
    *stream << size.width() << " x " << size.height();
}
