#pragma once

#include "field_value.h"
#include "zan_exception.h"

#include <algorithm>
#include <memory>
#include <utility>

// What every kind of FIELD_VALUE does the same way around a value of element
// type T and its validation list: clearing, validation lists, parsing through
// the kind's reader, matching a text, copying, comparing and adding. A kind
// supplies its reader, its printed form, the default user string of a list
// entry and its sum; it may replace equality and order.
template <typename T>
class FIELD_VALUE_TYPED : public FIELD_VALUE
{
public:
    using FIELD_VALUE::set_validation_list;
    using FIELD_VALUE::set_validation_list_with_user_strings;

    void clear() override
    {
        m_no_value = false;
        m_value = T();
        clear_decoration();
    }

    void set_validation_list(std::vector<T> validation_list) override
    {
        std::vector<std::string> user_strings;
        user_strings.reserve(validation_list.size());
        for (const auto& entry : validation_list)
            user_strings.push_back(list_entry_text(entry));
        set_validation_list_with_user_strings(std::move(validation_list), std::move(user_strings));
    }

    void set_validation_list_with_user_strings(std::vector<T> validation_list,
                                               std::vector<std::string> validation_user_string_list) override
    {
        if (validation_list.empty() && validation_user_string_list.empty())
            return;
        check_validation_lists(validation_list, validation_user_string_list);
        boost::intrusive_ptr<TYPED_LISTS> lists(new TYPED_LISTS);
        lists->values = std::move(validation_list);
        lists->user_strings = std::move(validation_user_string_list);
        decorate(get_user_string(), std::move(lists));
    }

    bool parse_value(const std::string& text, bool throw_on_error) override
    {
        pin_user_string();
        return finish_parse(read_text(text, m_value), text, throw_on_error);
    }

    bool matches_string(const std::string& text) const override
    {
        T read = T();
        return read_text(text, read) && values_equal(m_value, read);
    }

    FIELD_VALUE& copy_from(const FIELD_VALUE& src) override
    {
        ZAN_ASSERT((src.get_type() == this->get_type()));
        const FIELD_VALUE_TYPED& typed_src = same_kind(src);
        // Copies first: src may be this value.
        const boost::intrusive_ptr<const VALIDATION_LISTS> lists(typed_src.get_validation_lists());
        m_value = typed_src.m_value;
        m_no_value = typed_src.m_no_value;
        // Without lists on either side the copy is the source's user string
        // and no lists: the source's block, shared.
        if (lists == nullptr && get_validation_lists() == nullptr)
        {
            share_decoration(typed_src);
            return *this;
        }
        decorate(typed_src.get_user_string(), get_validation_lists());
        // The source's lists, checked against the copied value, are shared;
        // a source without lists leaves this value's lists as they are.
        if (lists != nullptr)
        {
            const auto& typed_lists = static_cast<const TYPED_LISTS&>(*lists);
            check_validation_lists(typed_lists.values, typed_lists.user_strings);
            share_decoration(typed_src);
        }
        return *this;
    }

    bool operator==(const FIELD_VALUE& rhs) const override
    {
        return rhs.get_type() == get_type() && has_value() == rhs.has_value() &&
               values_equal(m_value, same_kind(rhs).m_value);
    }

    bool operator<(const FIELD_VALUE& rhs) const override
    {
        ZAN_ASSERT((rhs.get_type() == get_type()));
        return value_less(m_value, same_kind(rhs).m_value);
    }

    void add(const FIELD_VALUE& rhs, FIELD_VALUE& result) const override
    {
        const FIELD_DATA_TYPE this_type = get_type();
        ZAN_ASSERT((rhs.get_type() == this_type) && (result.get_type() == this_type));
        static_cast<FIELD_VALUE_TYPED&>(result).store(sum(m_value, same_kind(rhs).m_value));
    }

protected:
    explicit FIELD_VALUE_TYPED(FIELD_DATA_TYPE type, T value = T()) : FIELD_VALUE(type), m_value(std::move(value)) {}
    FIELD_VALUE_TYPED(const FIELD_VALUE_TYPED& other) = default;

    // The kind's reader: true when the whole text is a value of the kind; the
    // output holds what the reader left in it either way.
    virtual bool read_text(const std::string& text, T& value) const = 0;
    // The kind's name in conversion errors ("INT", "DOUBLE(PERCENT)", ...).
    virtual const char* get_conversion_name() const = 0;
    // The default user string of a validation-list entry.
    virtual std::string list_entry_text(const T& entry) const = 0;
    virtual T sum(const T& a, const T& b) const = 0;
    virtual bool values_equal(const T& a, const T& b) const { return a == b; }
    virtual bool value_less(const T& a, const T& b) const { return a < b; }

    // What a typed setter does: the new value without user string and lists.
    void store(T value)
    {
        m_no_value = false;
        m_value = std::move(value);
        clear_decoration();
    }

    // The end of every parse: the lists go, and a refused text throws the
    // conversion error when asked to.
    bool finish_parse(bool accepted, const std::string& text, bool throw_on_error)
    {
        m_no_value = false;
        clear_validation_lists();
        ZAN_ASSERT_MSG(accepted || !throw_on_error,
                       "Error converting value \"" + text + "\" to " + get_conversion_name());
        return accepted;
    }

    // Values with equal type tags are of the same class or, for PERCENT, of
    // a class derived from the same FIELD_VALUE_TYPED<double>.
    static const FIELD_VALUE_TYPED& same_kind(const FIELD_VALUE& other)
    {
        return static_cast<const FIELD_VALUE_TYPED&>(other);
    }

    // The values of the validation list; empty when there is none.
    std::vector<T> get_validation_values() const
    {
        const VALIDATION_LISTS* lists = get_validation_lists();
        return lists != nullptr ? static_cast<const TYPED_LISTS&>(*lists).values : std::vector<T>();
    }

    T m_value;

private:
    struct TYPED_LISTS : VALIDATION_LISTS
    {
        std::vector<T> values;
    };

    // Refuses lists that do not hold the current value and the text shown
    // for it, or whose lengths differ.
    void check_validation_lists(const std::vector<T>& validation_list,
                                const std::vector<std::string>& validation_user_string_list) const
    {
        ZAN_ASSERT_MSG(std::find(validation_list.begin(), validation_list.end(), m_value) != validation_list.end(),
                       "The current field value: " + value_to_string() + " is not in the validation list!");
        const std::string shown = get_user_string_or_value();
        ZAN_ASSERT_MSG(std::find(validation_user_string_list.begin(), validation_user_string_list.end(), shown) !=
                           validation_user_string_list.end(),
                       "The current user string " + shown + " is not in the validation user string list!");
        ZAN_ASSERT(validation_list.size() == validation_user_string_list.size());
    }
};
