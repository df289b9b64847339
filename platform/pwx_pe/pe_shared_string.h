#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The kinds of interned heat-source names.
struct PE_GLOBAL_HEAT_SOURCE_TYPE
{
};
struct PE_LOCAL_HEAT_SOURCE_TYPE
{
};

// A name interned in the process-wide pool of its kind: every handle built
// from the same text refers to the one stored copy, so handles compare and
// hash by identity. The empty text gives the empty handle, the invalid id of
// its kind. Handles stay valid for the life of the process. The pool is not
// locked: names are made on the one thread that runs the back end.
template <typename KIND>
class PE_SHARED_STRING
{
public:
    constexpr PE_SHARED_STRING() = default;
    explicit PE_SHARED_STRING(const std::string& text) : m_text(text.empty() ? nullptr : intern(text)) {}
    explicit PE_SHARED_STRING(const char* text) : PE_SHARED_STRING(std::string(text == nullptr ? "" : text)) {}

    const std::string& str() const { return m_text == nullptr ? empty_text() : *m_text; }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return m_text == nullptr; }

    bool operator==(const PE_SHARED_STRING& other) const { return m_text == other.m_text; }
    bool operator!=(const PE_SHARED_STRING& other) const { return m_text != other.m_text; }
    // Byte-wise order of the texts (unsigned bytes, a prefix first), so that
    // ordered containers list names alphabetically.
    bool operator<(const PE_SHARED_STRING& other) const { return str().compare(other.str()) < 0; }

    size_t hash() const { return std::hash<const std::string*>()(m_text); }

private:
    static const std::string* intern(const std::string& text);
    static const std::string& empty_text();

    const std::string* m_text = nullptr;
};

extern template class PE_SHARED_STRING<PE_GLOBAL_HEAT_SOURCE_TYPE>;
extern template class PE_SHARED_STRING<PE_LOCAL_HEAT_SOURCE_TYPE>;

typedef PE_SHARED_STRING<PE_GLOBAL_HEAT_SOURCE_TYPE> PE_GLOBAL_HEAT_SOURCE;
typedef PE_SHARED_STRING<PE_LOCAL_HEAT_SOURCE_TYPE> PE_LOCAL_HEAT_SOURCE;

// The empty names: no global heat source, no local heat source.
inline constexpr PE_GLOBAL_HEAT_SOURCE PE_GLOBAL_HEAT_SOURCE_INVALID{};
inline constexpr PE_LOCAL_HEAT_SOURCE PE_LOCAL_HEAT_SOURCE_INVALID{};

namespace std
{
template <typename KIND>
struct hash<PE_SHARED_STRING<KIND>>
{
    size_t operator()(const PE_SHARED_STRING<KIND>& name) const { return name.hash(); }
};
} // namespace std
