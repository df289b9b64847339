#include "zan_exception.h"

#include "back_component.h"

#include "ksb_fio/fio_path.h"
#include "ksb_msg/msg_internal_error.h"

#include <new>

ZAN_EXCEPTION::ZAN_EXCEPTION(const std::string& message, const std::string& source_path, uint64_t line, KIND kind)
    : m_message(message), m_file_name(FIO_PATH(source_path).filename()), m_line(line), m_kind(kind)
{
}

ZAN_EXCEPTION::~ZAN_EXCEPTION() = default;

const char* ZAN_EXCEPTION::what() const noexcept
{
    return m_message.c_str();
}

std::string ZAN_EXCEPTION::get_location() const
{
    return m_file_name + ":" + std::to_string(m_line);
}

void collect_exception_messages(std::vector<std::string>& messages, const ZAN_EXCEPTION& exception)
{
    messages.push_back("[" + exception.get_location() + "] " + exception.get_message());
    try
    {
        std::rethrow_if_nested(exception);
    }
    catch (const ZAN_EXCEPTION& nested)
    {
        collect_exception_messages(messages, nested);
    }
    catch (...)
    {
        // A level of another type, whatever it is, ends the chain: the
        // messages are collected to report a failure and must not fail.
    }
}

bool has_internal_level(const ZAN_EXCEPTION& exception)
{
    if (exception.is_internal())
        return true;
    try
    {
        std::rethrow_if_nested(exception);
    }
    catch (const ZAN_EXCEPTION& nested)
    {
        return has_internal_level(nested);
    }
    catch (...)
    {
        // A level of another type, whatever it is, ends the chain: the
        // question is asked of a failure being reported and must not fail.
    }
    return false;
}

bool has_memory_level(const ZAN_EXCEPTION& exception)
{
    try
    {
        std::rethrow_if_nested(exception);
    }
    catch (const ZAN_EXCEPTION& nested)
    {
        return has_memory_level(nested);
    }
    catch (const std::bad_alloc&)
    {
        return true;
    }
    catch (...)
    {
        // A level of another type ends the chain.
    }
    return false;
}

void zan_report_internal_error(const std::string& condition, const char* source_path, uint64_t line)
{
    MSG_INTERNAL_ERROR::report(condition.c_str(), s_back_component_name, source_path, static_cast<int>(line));
    throw ZAN_EXCEPTION(condition, source_path, line, ZAN_EXCEPTION::INTERNAL_CHECK);
}
