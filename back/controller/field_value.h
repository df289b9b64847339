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
    const std::string& get_user_string() const { return m_user_string; }
    // Stores any user string, the empty text included, without the checks of
    // set_user_string; for builders that attach labels of their own.
    void replace_user_string(const std::string& user_string) { m_user_string = user_string; }
    std::vector<std::string> get_validation_user_strings() const
    {
        return m_validation_lists ? m_validation_lists->user_strings : std::vector<std::string>();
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
    // A value holds them through one word, as a large design holds many
    // values.
    struct VALIDATION_LISTS : boost::intrusive_ref_counter<VALIDATION_LISTS>
    {
        virtual ~VALIDATION_LISTS() = default;
        std::vector<std::string> user_strings;
    };

    std::string m_user_string;
    boost::intrusive_ptr<const VALIDATION_LISTS> m_validation_lists;
    bool m_no_value = false;

private:
    // The FIELD_DATA_TYPE in the byte beside the flag above, so that the
    // value of a typed class starts right after them.
    uint8_t m_type;
};
