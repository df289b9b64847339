#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

// Qt values in GoogleTest's failure messages as text instead of bytes.
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* stream)
{
    *stream << '[' << list.join("\", \"").prepend('"').append('"').toStdString() << ']';
}

inline void PrintTo(const QSize& size, std::ostream* stream)
{
    *stream << size.width() << " x " << size.height();
}
