/*
 * Decides whether debug lines are wanted and formats them for the standard error stream. The level
 * queries and the checked writer all ask msg_get_debug_level, where a test's level takes
 * precedence over the environment's. Both writers end in write_line.
 */
#include "ksb_msg/msg_debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The whole text must be a number: "3" gives 3, "9" is held to 4, and "2x" or "-1" gives -1.
int read_debug_level()
{
    const char* text = std::getenv("WTR_DEBUG_LEVEL");
    if (text == nullptr || *text == '\0')
        return -1;
    char* end = nullptr;
    const long level = std::strtol(text, &end, 10);
    if (*end != '\0' || level < 0)
        return -1;
    return level > 4 ? 4 : static_cast<int>(level);
}

bool write_line(const char* component, const char* format, va_list args)
{
    // Measuring the length uses up an argument list, so it works on a copy and leaves args for the
    // real formatting.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return false;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::fprintf(stderr, "%s: %s\n", component != nullptr ? component : "", text.c_str());
    return true;
}
} // namespace

namespace
{
// The level set by a test; below -1 when none is set.
constexpr int s_no_test_level = -2;
std::atomic<int> s_test_level(s_no_test_level);
} // namespace

int msg_get_debug_level()
{
    const int test_level = s_test_level.load();
    if (test_level != s_no_test_level)
        return test_level;
    // Read once, so later changes to the environment variable have no effect.
    static const int s_level = read_debug_level();
    return s_level;
}

void msg_set_test_debug_level(const std::optional<int>& level)
{
    // Clamping to -1 keeps a given level from colliding with the -2 that means none is set.
    s_test_level.store(level ? std::clamp(*level, -1, 4) : s_no_test_level);
}

bool msg_local_vdebug(const char* component, int level, const char* format, va_list args)
{
    if (level > msg_get_debug_level())
        return false;
    return write_line(component, format, args);
}

bool msg_local_vdebug_no_checking(const char* component, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool written = write_line(component, format, args);
    va_end(args);
    return written;
}

bool MSG_D::is_debug_enabled(const char* /*component*/, int level) const
{
    // The lower bound matters when quiet: level -1 would otherwise pass against a debug level of
    // -1.
    return level >= 0 && level <= 4 && level <= msg_get_debug_level();
}

bool MSG_D::debug_messages_enabled(const char* /*component*/)
{
    return msg_get_debug_level() >= 0;
}

bool msg_initialized()
{
    return true;
}
