/*
 * Builds the name in a single string of exact length, collecting the row's digits before the size
 * is computed.
 */
#include "dropdown_list_name.h"

#include <algorithm>
#include <array>

QString DROPDOWN_LIST_NAME::make(const QString& range_name, uint32_t row)
{
    // The row's digits, last first.
    std::array<char16_t, 10> digits{};
    size_t count = 0;
    // The body runs at least once, so row 0 yields "0"; row 120 is collected as 0, 2, 1.
    do
    {
        digits[count++] = static_cast<char16_t>(u'0' + row % 10);
        row /= 10;
    } while (row != 0);
    const int prefix = static_cast<int>(s_prefix.size());
    QString name(prefix + range_name.size() + 1 + static_cast<int>(count), Qt::Uninitialized);
    QChar* out = name.data();
    for (const char unit : s_prefix)
        *out++ = QLatin1Char(unit);
    out = std::copy(range_name.cbegin(), range_name.cend(), out);
    *out++ = QLatin1Char('_');
    while (count != 0)
        *out++ = QChar(digits[--count]);
    return name;
}
