/*
 * Makes one pass over the arguments and looks up each "--name" by an exact, case-sensitive scan of
 * the long names, which relies on the closing record to stop.
 */
#include "comp_mexe/mexe_parse.h"

#include <cstring>

bool mexe_parse_options(const MEXE_OPTION_DEFINITION* table,
                        const std::vector<std::string>& arguments,
                        std::vector<std::string>* others)
{
    for (size_t index = 0; index < arguments.size(); ++index)
    {
        const std::string& argument = arguments[index];
        if (argument.compare(0, 2, "--") != 0)
        {
            if (others == nullptr)
                return false;
            others->push_back(argument);
            continue;
        }
        const char* const name = argument.c_str() + 2;
        const MEXE_OPTION_DEFINITION* record = table;
        // A record with only a short name is stepped over; its null must be tested first because
        // strcmp cannot take it.
        while (!mexe_is_end_of_table(*record) &&
               (record->long_name == nullptr || std::strcmp(record->long_name, name) != 0))
            ++record;
        if (mexe_is_end_of_table(*record))
            return false;
        if (record->kind == MEXE_OPTION_SWITCH || record->kind == 1)
        {
            record->setter(record->number, nullptr);
            continue;
        }
        // Steps onto the value, so the loop's own increment then passes it: in "--out --x" the
        // text "--x" would be the value, not an option.
        if (++index == arguments.size())
            return false;
        record->setter(record->number, arguments[index].c_str());
    }
    return true;
}
