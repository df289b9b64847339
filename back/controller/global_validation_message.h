#pragma once

#include <string>
#include <utility>

// One finding of a global-validation rule: the text for the user, the page
// whose error or warning list receives it, and its type (0 a warning, 1 an
// error).
struct GLOBAL_VALIDATION_MESSAGE
{
    std::string message;
    std::string page;
    int type = 0;

    GLOBAL_VALIDATION_MESSAGE() = default;
    GLOBAL_VALIDATION_MESSAGE(std::string message_text, std::string page_name, int message_type)
        : message(std::move(message_text)), page(std::move(page_name)), type(message_type)
    {
    }
};
