#pragma once

#include "field_data_type.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The typed value of one cell or field, with its text form, an optional user
// string (the text shown in place of the value) and an optional validation
// list (the allowed values, each with its own user string). The kind is fixed
// when the value is made.
//
// The base class answers every typed operation of a kind other than its own
// with a ZAN_EXCEPTION; each kind overrides the operations of its element
// type. Values are owned by whoever made them.
class FIELD_VALUE
{
public:
    virtual ~FIELD_VALUE();

    // Back to zero, false or the empty text, without user string and lists.
    virtual void clear() = 0;

    virtual const std::string& get_value_string() const;
    virtual double get_value_double() const;
    virtual int get_value_int() const;
    virtual unsigned int get_value_unsigned_int() const;
    virtual int64_t get_value_long64() const;
    virtual bool get_value_bool() const;

    virtual std::vector<std::string> get_validation_list_string() const;
    virtual std::vector<double> get_validation_list_double() const;
    virtual std::vector<int> get_validation_list_int() const;
    virtual std::vector<unsigned int> get_validation_list_unsigned_int() const;
    virtual std::vector<int64_t> get_validation_list_long64() const;
    virtual std::vector<bool> get_validation_list_bool() const;

    // Typed setters: store the value and drop the user string and both lists.
    virtual void set_value_bool(bool value);
    virtual void set_value_long64(int64_t value);
    virtual void set_value_unsigned_int(unsigned int value);
    virtual void set_value_int(int value);
    virtual void set_value_double(double value);
    virtual void set_value_string(const char* value);
    virtual void set_value_string(const std::string& value);

    // Allowed values with default user strings (the plain number forms).
    virtual void set_validation_list(std::vector<bool> validation_list);
    virtual void set_validation_list(std::vector<int64_t> validation_list);
    virtual void set_validation_list(std::vector<unsigned int> validation_list);
    virtual void set_validation_list(std::vector<int> validation_list);
    virtual void set_validation_list(std::vector<double> validation_list);
    virtual void set_validation_list(std::vector<std::string> validation_list);

    // Allowed values with their user strings. Two empty vectors change
    // nothing; otherwise the current value must be one of the allowed values,
    // its shown text one of the user strings, and the lengths must agree.
    virtual void set_validation_list_with_user_strings(std::vector<bool> validation_list,
                                                       std::vector<std::string> validation_user_string_list);
    virtual void set_validation_list_with_user_strings(std::vector<int64_t> validation_list,
                                                       std::vector<std::string> validation_user_string_list);
    virtual void set_validation_list_with_user_strings(std::vector<unsigned int> validation_list,
                                                       std::vector<std::string> validation_user_string_list);
    virtual void set_validation_list_with_user_strings(std::vector<int> validation_list,
                                                       std::vector<std::string> validation_user_string_list);
    virtual void set_validation_list_with_user_strings(std::vector<double> validation_list,
                                                       std::vector<std::string> validation_user_string_list);
    virtual void set_validation_list_with_user_strings(std::vector<std::string> validation_list,
                                                       std::vector<std::string> validation_user_string_list);

    // Reads the text as this kind into the value; both lists are emptied. A
    // refused text throws the kind's conversion error when throw_on_error is
    // set, else gives false. The user string is not touched.
    virtual bool parse_value(const std::string& text, bool throw_on_error) = 0;
    // Whether the text, read as this kind, equals the value.
    virtual bool matches_string(const std::string& text) const = 0;
    virtual std::string get_user_string_or_value() const;
    // The canonical text of the value, never the user string.
    virtual std::string value_to_string() const = 0;
    virtual double get_numeric_value() const;
    // Value, user string and lists of a value of the same kind.
    virtual FIELD_VALUE& copy_from(const FIELD_VALUE& src) = 0;
    virtual std::unique_ptr<FIELD_VALUE> clone() const = 0;

    // Equality is false between different kinds; order and addition require
    // equal kinds.
    virtual bool operator==(const FIELD_VALUE& rhs) const = 0;
    virtual bool operator<(const FIELD_VALUE& rhs) const = 0;
    virtual bool operator!=(const FIELD_VALUE& rhs) const;
    virtual bool operator>=(const FIELD_VALUE& rhs) const;
    virtual bool operator>(const FIELD_VALUE& rhs) const;
    virtual bool operator<=(const FIELD_VALUE& rhs) const;
    // result = this + rhs, stored through result's own setter.
    virtual void add(const FIELD_VALUE& rhs, FIELD_VALUE& result) const = 0;

    FIELD_DATA_TYPE get_type() const { return static_cast<FIELD_DATA_TYPE>(m_type); }

    // Attaches a user string: the empty text and the value's own text are
    // ignored; a second, different user string is refused.
    void set_user_string(const std::string& new_user_string);
    // The user string as stored, empty when there is none.
    std::string get_user_string() const;
    // Stores any user string, the empty text included, without the checks of
    // set_user_string; for builders that attach labels of their own.
    void replace_user_string(const std::string& user_string) { decorate(user_string, get_validation_lists()); }
    // Takes the user string of another value, sharing what it holds for it,
    // when neither value has validation lists; false, changing nothing,
    // otherwise. For the many rows given the same text.
    bool share_user_string(const FIELD_VALUE& other);
    std::vector<std::string> get_validation_user_strings() const
    {
        const VALIDATION_LISTS* lists = get_validation_lists();
        return lists != nullptr ? lists->user_strings : std::vector<std::string>();
    }

    // An output without a value (a result that could not be computed): the
    // value is cleared underneath and the shown text is empty. Any typed
    // setter, parse or clear gives it a value again; a copy copies the mark,
    // and such a value equals only another such.
    void set_no_value()
    {
        clear();
        m_no_value = true;
    }
    bool has_value() const { return !m_no_value; }
    // Whether the value is shown as its own text (value_to_string) and has
    // no validation lists: it has a value, and no user string or lists.
    bool shows_own_text() const { return !m_no_value && m_decoration == nullptr; }

    // The ordinary way to store a text: parses it and, when it is accepted,
    // drops the user string.
    bool set_value_from_string(const std::string& text, bool throw_on_error);

    static std::unique_ptr<FIELD_VALUE> create(FIELD_DATA_TYPE type);
    static std::unique_ptr<FIELD_VALUE> create_from_type_name(const std::string& type_name);
    // The type of a type name in any letter case ("int", "Percent", ...).
    static FIELD_DATA_TYPE get_data_type_from_string(const std::string& type_name);
    static const char* get_data_type_name(FIELD_DATA_TYPE type);

protected:
    explicit FIELD_VALUE(FIELD_DATA_TYPE type) : m_type(static_cast<uint8_t>(type)) {}
    FIELD_VALUE(const FIELD_VALUE& other) = default;
    FIELD_VALUE& operator=(const FIELD_VALUE& other) = delete;

    // The validation lists of a value: the user strings here, the values in
    // the typed class's lists derived from this. Never changed once made,
    // so that the copies of a value share them; null when there are none.
    struct VALIDATION_LISTS : boost::intrusive_ref_counter<VALIDATION_LISTS>
    {
        virtual ~VALIDATION_LISTS() = default;
        std::vector<std::string> user_strings;
    };

    // The validation lists; null when there are none.
    const VALIDATION_LISTS* get_validation_lists() const
    {
        return m_decoration != nullptr ? m_decoration->validation_lists.get() : nullptr;
    }
    // The user string and lists from now on: a value with neither holds
    // nothing, one with either a block shared with its copies. A user
    // string that is the value's own text is kept as a mark instead.
    void decorate(const std::string& user_string, boost::intrusive_ptr<const VALIDATION_LISTS> lists);
    // Keeps the user string as the text it is now, before the value changes
    // under a mark that names the value's own text.
    void pin_user_string();
    void clear_user_string() { decorate(std::string(), get_validation_lists()); }
    void clear_validation_lists() { decorate(get_user_string(), nullptr); }
    // Both at once, as the typed setters and clear drop them.
    void clear_decoration()
    {
        m_decoration.reset();
        m_user_string_is_value = false;
    }
    // Takes the user string and lists of another value of the same value.
    void share_decoration(const FIELD_VALUE& other)
    {
        m_decoration = other.m_decoration;
        m_user_string_is_value = other.m_user_string_is_value;
    }

private:
    // What few values carry besides their value: the user string and the
    // validation lists, never changed once made. Most values have neither
    // and hold a null word, as a large design holds many values; copies of
    // a value share its block.
    struct DECORATION : boost::intrusive_ref_counter<DECORATION>
    {
        std::string user_string;
        boost::intrusive_ptr<const VALIDATION_LISTS> validation_lists;
    };

    boost::intrusive_ptr<const DECORATION> m_decoration;

protected:
    bool m_no_value = false;

private:
    // Whether the user string is the value's own text (typed in as the value
    // prints), which most entered texts are: it costs no block then.
    bool m_user_string_is_value = false;
    // The FIELD_DATA_TYPE in the byte beside the flags above, so that the
    // value of a typed class starts right after them.
    uint8_t m_type;
};
