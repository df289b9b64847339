#pragma once

#include <regex>
#include <sstream>
#include <string>

// The first piece of a text shown to a user that is the code's rather than
// the file's, empty when there is none: a condition of the code
// ("lutram_count != 0", "routing_iter != line_hash.end()", "count_sum >= 1";
// a relation of words, "VCO Freq >= 2 * Output Freq", is the user's), a name
// of the code standing alone on its line
// ("at_least_one_valid_lutram_clock_specified"), a qualified name ("A::b"), a
// source file's name, or a remark to the program's developers ("If you got
// this error ...") or a request to contact them. The source positions that
// begin the lines of a back end's message ("[model.cpp:123] ") are not shown
// to a user: they are left out.
inline std::string internal_text_in(const std::string& message)
{
    static const std::regex s_position(R"(\[[\w.]+:[0-9]+\] )");
    const std::string text = std::regex_replace(message, s_position, "");
    static const std::regex s_pieces(
        R"(==|!=|&&|\|\||[A-Za-z]\w*_[\w\]\[.]*\)?\s*(<=|>=)\s*[\w(]|)"
        R"([A-Za-z_]\w*::[A-Za-z_]\w*|[A-Za-z_]\w*->[A-Za-z_]\w*|)"
        R"(\b\w+\.(cpp|h|hpp)\b|\b\w+_iter\b|\.end\(\)|)"
        R"(If you got this error|did you maybe forget|This typically occurs when|should never happen|contact )",
        std::regex::icase);
    static const std::regex s_name_alone(R"(^\s*[a-z]+(_[a-z0-9]+)+\s*$)");
    std::smatch found;
    if (std::regex_search(text, found, s_pieces))
        return found.str();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        // A line of a list ("Logic_Errors: ...") is judged after its name.
        const std::size_t colon = line.find(": ");
        const std::string rest = colon == std::string::npos ? line : line.substr(colon + 2);
        if (std::regex_match(rest, s_name_alone) || std::regex_match(line, s_name_alone))
            return line;
    }
    return std::string();
}
