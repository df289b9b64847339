#pragma once

#include "field_data_type.h"
#include "field_purpose.h"
#include "field_type_id.h"
#include "field_validation_result.h"
#include "import_data.h"
#include "import_rule_table.h"
#include "mdev_data_branch_path.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BLOCK_IMPORT_RULE;
class FIELD_VALIDATION_RULE;
class FIELD_VALUE;
class IMPORT_RULE;
class JSON_WRITER;
class MODEL;

// What the back end knows about one field type: its data type and purpose,
// its display name and tip, the fixed values and device-data paths of its
// dropdown, its default, the dependent-dropdown rules or the validation rules
// that narrow, check or disable it, and the import rules that fill it from
// files, per import format and version. The family's architecture owns one
// description per field type id and destroys it with itself; after loading,
// a description changes no more except that its reset default is stored once.
//
// A field with validation rules has no allowed-value paths and at most one
// fixed allowed value (then its default); it is never a dropdown and typed
// texts are checked with validate_text. Dropdown fields are checked with
// check_value.
//
// Every value pointer handed out is borrowed from the description, one of its
// rules or the device-data tree. Queries that take a model answer for one row
// of the field's GUI group; without a model (reset) they use the reset
// defaults of the fields they depend on and row 0.
class FIELD_TYPE_DESCRIPTION
{
public:
    typedef std::vector<const FIELD_VALUE*> VALUE_LIST;

    FIELD_TYPE_DESCRIPTION();
    ~FIELD_TYPE_DESCRIPTION();
    FIELD_TYPE_DESCRIPTION(const FIELD_TYPE_DESCRIPTION&) = delete;
    FIELD_TYPE_DESCRIPTION& operator=(const FIELD_TYPE_DESCRIPTION&) = delete;

    // Building, by the architecture reader. Ownership of values, paths and
    // rules passes to the description; a refused call changes nothing.
    void set_data_type(FIELD_DATA_TYPE data_type) { m_data_type = data_type; }
    void set_purpose(FIELD_PURPOSE purpose) { m_purpose = purpose; }
    void set_display_name(const std::string& display_name) { m_display_name = display_name; }
    void set_user_tip(const std::string& user_tip) { m_user_tip = user_tip; }
    void add_allowed_value(std::unique_ptr<FIELD_VALUE> value);
    void add_allowed_values_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path);
    void add_dependent_dropdown_rule(std::unique_ptr<FIELD_VALIDATION_RULE> rule);
    void add_validation_rule(std::unique_ptr<FIELD_VALIDATION_RULE> rule);
    // Once, with one of the allowed values already added.
    void set_default_value(FIELD_VALUE* value);
    // The first value read from the allowed-value paths is the default.
    void set_use_first_mdev_value_as_default(bool use_first) { m_use_first_mdev_value_as_default = use_first; }
    // Add a block rule to the version's rule of the host-tool export format
    // (zano) or of the own file format (zan), made on first use.
    void add_zano_import_rule(const std::string& version, const std::string& block_type, BLOCK_IMPORT_RULE* rule);
    void add_zan_import_rule(const std::string& version, const std::string& block_type, BLOCK_IMPORT_RULE* rule);
    // Puts the block types of every import rule into ascending byte order.
    void sort_import_rule_blocks();
    // Once the whole FIELDS section is read: keeps a copy of the reset
    // default (with the user string the field shows), then gives the rules'
    // values their user strings.
    void store_reset_default_value();
    void assign_rule_user_strings();

    static std::string get_purpose_name(FIELD_PURPOSE purpose);
    // One of the five purpose names in any letter case.
    static FIELD_PURPOSE parse_purpose(const std::string& text);

    FIELD_DATA_TYPE get_data_type() const { return m_data_type; }
    FIELD_PURPOSE get_purpose() const { return m_purpose; }
    const std::string& get_display_name() const { return m_display_name; }
    const std::string& get_user_tip() const { return m_user_tip; }
    const FIELD_VALUE* get_default_value() const { return m_default_value; }

    // Allowed-value paths, two or more fixed values, or dependent-dropdown
    // rules.
    bool is_dropdown() const;
    // The source fields of the rules and of the allowed-value paths.
    void collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const;

    // The version's import rule, or null (also for a rule whose only block
    // type is the empty text). Format 1 reads the zano rules, format 2 the
    // zan rules.
    IMPORT_RULE* get_zano_import_rule(const std::string& version) const;
    IMPORT_RULE* get_zan_import_rule(const std::string& version) const;
    void get_zano_import_block_types(const std::string& version, std::unordered_set<std::string>& block_types) const;
    void get_zan_import_block_types(const std::string& version, std::unordered_set<std::string>& block_types) const;
    void get_zano_import_versions(std::unordered_set<std::string>& versions) const;
    void get_zan_import_versions(std::unordered_set<std::string>& versions) const;
    // The import rules of a format, as the calls above read them.
    const IMPORT_RULE_TABLE& get_import_rules(IMPORT_DATA::IMPORT_FORMAT format) const;

    // The values the dropdown offers now, in order and each once: those of
    // the allowed-value paths, then the fixed values; or those of the first
    // dependent-dropdown rule that applies. Also the default, whether the
    // current value is offered and, from a rule, a message.
    void get_dropdown_values(MODEL* zan_model,
                             int row,
                             const FIELD_VALUE* current_value,
                             const FIELD_VALUE*& default_value,
                             std::string* message,
                             VALUE_LIST& dropdown_values,
                             bool* is_valid) const;
    // The same without a model, as on reset.
    void get_reset_values(const FIELD_VALUE*& default_value, VALUE_LIST* dropdown_values) const;
    // The value a cell takes when it is reset; never null.
    const FIELD_VALUE* get_reset_default_value() const;
    // Whether a reset cell is locked, and to which value (null: empty).
    bool is_disabled_on_reset(const FIELD_VALUE** value) const;

    // The internal value text behind a user string; a text that names no
    // value passes through unchanged. Fields whose offered values need each
    // other's (through rules or paths) are refused.
    std::string convert_user_string(MODEL* zan_model, const std::string& user_string, int row) const;
    // The user string shown for a value; empty when there is none.
    std::string get_user_string_for_value(const FIELD_VALUE& value) const;
    // The user string that an entered cell text leaves on the field: the
    // text, unless it is the value of a listed choice with a user string of
    // its own, which the field then carries as if that had been chosen (a
    // transceiver die entered as "0" is the die "XCVR_0" everywhere).
    std::string get_entered_user_string(const std::string& text) const;

    // Checks a dropdown entry: the dropdown as get_dropdown_values gives it,
    // with a text that does not parse reported as invalid.
    void check_value(MODEL* zan_model,
                     int row,
                     const std::string& user_text,
                     const FIELD_VALUE*& default_value,
                     std::string* message,
                     VALUE_LIST& dropdown_values,
                     bool* is_valid) const;
    // Verdict of the validation rules on a typed text or value, with their
    // messages and a default to fall back to (when requested).
    FIELD_VALIDATION_RESULT validate_text(MODEL* zan_model,
                                          int row,
                                          const std::string& text,
                                          const FIELD_VALUE** default_value,
                                          std::vector<std::string>* messages,
                                          bool check_all) const;
    FIELD_VALIDATION_RESULT validate_value(MODEL* zan_model,
                                           int row,
                                           const FIELD_VALUE* value,
                                           const FIELD_VALUE** default_value,
                                           std::vector<std::string>* messages,
                                           bool check_all) const;

    // Writes display_name, is_dropdown, purpose, user_tip and data_type into
    // the object the writer has open.
    void to_json(JSON_WRITER& writer) const;

    // Reads the paths in order into values (see MDEV_DATA_BRANCH_PATH::
    // read_values); with more than one path, repeats are dropped from the
    // whole list.
    static void read_mdev_paths(const MDEV_DATA_BRANCH_PATH::PATH_LIST& paths,
                                MODEL* zan_model,
                                bool get_reset_path,
                                int row,
                                VALUE_LIST& values);
    // Drops every entry equal to an earlier one; the rest keep their order.
    static void remove_duplicate_values(VALUE_LIST& values);

private:
    // Appends the fixed values (dropping repeats) or, into an empty list,
    // copies them.
    void merge_allowed_values(VALUE_LIST& values) const;
    bool is_allowed_value(const FIELD_VALUE& value) const;
    const FIELD_VALUE* compute_reset_default_value() const;
    // Refuses a field without a default whose choices the device data
    // should give and gives none: the data files lack the family's data.
    [[noreturn]] void refuse_missing_device_data() const;
    std::string invalid_format_message(const std::string& text) const;

    FIELD_DATA_TYPE m_data_type;
    FIELD_PURPOSE m_purpose;
    std::string m_display_name;
    std::string m_user_tip;
    std::unique_ptr<FIELD_VALUE> m_reset_default_value;
    std::vector<std::unique_ptr<FIELD_VALUE>> m_allowed_values;
    MDEV_DATA_BRANCH_PATH::PATH_LIST m_allowed_values_mdev_paths;
    bool m_use_first_mdev_value_as_default;
    const FIELD_VALUE* m_default_value;
    std::vector<std::unique_ptr<FIELD_VALIDATION_RULE>> m_dependent_dropdown_rules;
    std::vector<std::unique_ptr<FIELD_VALIDATION_RULE>> m_validation_rules;
    IMPORT_RULE_TABLE m_zano_import_rules;
    IMPORT_RULE_TABLE m_zan_import_rules;
};
