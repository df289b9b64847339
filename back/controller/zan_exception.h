#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// The back end's one exception type: a message for the user, the name of the
// source file that threw it and the line. Context is added by catching and
// throwing again with std::throw_with_nested, so that every level is kept.
//
// An internal check (ZAN_ASSERT, zan_report_internal_error) throws the text
// of a condition of the code, which says nothing to a user about a file or
// an entry: it marks its exception as internal, so that the fuzz replay
// takes it as a fault of the code rather than a clean refusal of the input.
class ZAN_EXCEPTION : public std::exception
{
public:
    enum KIND
    {
        // A message that says what is wrong.
        MESSAGE,
        // A failed internal check: the code's fault, whatever the input.
        INTERNAL_CHECK,
    };
    // Keeps only the file name of the source path.
    ZAN_EXCEPTION(const std::string& message, const std::string& source_path, uint64_t line, KIND kind = MESSAGE);
    ZAN_EXCEPTION(const ZAN_EXCEPTION& other) = default;
    ZAN_EXCEPTION& operator=(const ZAN_EXCEPTION& other) = default;
    ~ZAN_EXCEPTION() override;

    const char* what() const noexcept override;

    const std::string& get_message() const { return m_message; }
    const std::string& get_file_name() const { return m_file_name; }
    uint64_t get_line() const { return m_line; }
    bool is_internal() const { return m_kind == INTERNAL_CHECK; }
    // The file name, ":" and the line in decimal.
    std::string get_location() const;

private:
    std::string m_message;
    std::string m_file_name;
    uint64_t m_line;
    KIND m_kind;
};

// Appends "[" + location + "] " + message for each level of a nested chain,
// outermost first. Nested exceptions of other types end the walk.
void collect_exception_messages(std::vector<std::string>& messages, const ZAN_EXCEPTION& exception);
// Whether any level of a nested chain is internal.
bool has_internal_level(const ZAN_EXCEPTION& exception);
// Whether the chain ends in memory exhausted (std::bad_alloc): a step that
// names its context around a failure may have run out of memory.
bool has_memory_level(const ZAN_EXCEPTION& exception);

// Reports a failed internal check through the message library under the back
// end's component name and throws it as ZAN_EXCEPTION.
[[noreturn]] void zan_report_internal_error(const std::string& condition, const char* source_path, uint64_t line);

// Always-on internal check: throws the condition's text when it does not
// hold.
#define ZAN_ASSERT(condition)                                                                   \
    do                                                                                          \
    {                                                                                           \
        if (!(condition))                                                                       \
            throw ZAN_EXCEPTION(#condition, __FILE__, __LINE__, ZAN_EXCEPTION::INTERNAL_CHECK); \
    } while (false)

// Always-on check with a composed message; the message is built only when the
// condition does not hold.
#define ZAN_ASSERT_MSG(condition, message)                      \
    do                                                          \
    {                                                           \
        if (!(condition))                                       \
            throw ZAN_EXCEPTION((message), __FILE__, __LINE__); \
    } while (false)
