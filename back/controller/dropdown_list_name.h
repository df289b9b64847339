#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

// The name of the hidden list of a dropdown cell's choices, as the back end
// names it in its messages: "Dropdown_List_" + the cell's range name + "_" +
// the cell's row in decimal, without sign or leading zero. The back end makes
// these names and reads them back when a front end names a list; the front
// end reads them to find the cell that holds the list. Both read them by
// split, one rule for both.
struct DROPDOWN_LIST_NAME
{
    static constexpr std::string_view s_prefix = "Dropdown_List_";

    // The name of the list of the dropdown cell in the row of the range.
    static QString make(const QString& range_name, uint32_t row);

    // Whether the name, `size` code units (char or UTF-16), has that form;
    // if so, `range_size` is the length of the range name (which begins
    // after s_prefix, never empty) and `row` the row.
    template <typename CODE_UNIT>
    static bool split(const CODE_UNIT* name, size_t size, size_t& range_size, uint32_t& row)
    {
        const size_t prefix = s_prefix.size();
        if (size < prefix + 3)
            return false;
        for (size_t at = 0; at < prefix; ++at)
        {
            if (static_cast<char32_t>(name[at]) != static_cast<char32_t>(s_prefix[at]))
                return false;
        }
        size_t separator = size;
        while (separator > prefix && static_cast<char32_t>(name[separator - 1]) != U'_')
            --separator;
        // The separator is the last underscore, after a range name of at
        // least one character, and digits follow it.
        if (separator <= prefix + 1 || separator == size)
            return false;
        const size_t digits = size - separator;
        if (digits > 1 && static_cast<char32_t>(name[separator]) == U'0')
            return false;
        uint64_t value = 0;
        for (size_t at = separator; at < size; ++at)
        {
            const auto unit = static_cast<char32_t>(name[at]);
            if (unit < U'0' || unit > U'9')
                return false;
            value = 10 * value + (unit - U'0');
            if (value > std::numeric_limits<uint32_t>::max())
                return false;
        }
        range_size = separator - 1 - prefix;
        row = static_cast<uint32_t>(value);
        return true;
    }
};
