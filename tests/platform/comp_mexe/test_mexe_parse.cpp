#include "comp_mexe/mexe_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the setters of the table below were called with, in order.
std::vector<std::string> s_calls;

bool record(int number, const char* value)
{
    s_calls.push_back(std::to_string(number) + "=" + (value == nullptr ? "<switch>" : value));
    return true;
}

MEXE_OPTION_DEFINITION option(const char* name, int32_t kind, int32_t number)
{
    MEXE_OPTION_DEFINITION record_of_option{};
    record_of_option.long_name = name;
    record_of_option.kind = kind;
    record_of_option.number = number;
    record_of_option.setter = &record;
    return record_of_option;
}
} // namespace

// The host's parse: options by long name, a switch without a value, a value
// option with the next argument; other arguments are the host's own when it
// collects them, else they end the parse.
TEST(MexeParse, OptionsByLongNameAndTheHostsOwnArguments)
{
    const MEXE_OPTION_DEFINITION table[] = {option("family", MEXE_OPTION_VALUE, 7),
                                            option("trace", MEXE_OPTION_SWITCH, 8), MEXE_OPTION_DEFINITION{}};
    const struct
    {
        std::vector<std::string> arguments;
        bool collect;
        bool parsed;
        std::vector<std::string> calls;
        std::vector<std::string> others;
    } cases[] = {
        {{"--family", "Serenta", "--trace"}, false, true, {"7=Serenta", "8=<switch>"}, {}},
        {{"design.wtr", "--family", "Talvex 10"}, true, true, {"7=Talvex 10"}, {"design.wtr"}},
        {{"design.wtr", "--family", "Talvex 10"}, false, false, {}, {}},
        {{"--trace", "--unknown", "x"}, true, false, {"8=<switch>"}, {}},
        {{"--family"}, true, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        s_calls.clear();
        std::vector<std::string> others;
        EXPECT_EQ(mexe_parse_options(table, c.arguments, c.collect ? &others : nullptr), c.parsed)
            << c.arguments.front();
        EXPECT_EQ(s_calls, c.calls) << c.arguments.front();
        EXPECT_EQ(others, c.others) << c.arguments.front();
    }
}
