#pragma once

#include "function_maps_auto.h"
#include "import_data.h"
#include "rule_parameters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FIELD_TYPE_DESCRIPTION;
class FIELD_VALUE;
struct FIELD_TYPE_ID;

// The import rule of one field for one block type of an import file: read a
// key of each line, map the key's text through a table, call a registered
// import function, or give a constant. One rule may serve several (version,
// block type) pairs of a field: it is shared, and the last holder to let go
// deletes it. The reader that builds a rule holds it first as a REFERENCE,
// every import rule it is added to shares it, and once the reader drops its
// own the count is the number of pairs served. A reading that fails
// part-way thus frees exactly what it built.
class BLOCK_IMPORT_RULE : public RULE_PARAMETERS, public std::enable_shared_from_this<BLOCK_IMPORT_RULE>
{
public:
    enum BLOCK_IMPORT_RULE_TYPE
    {
        BLOCK_IMPORT_RULE_TYPE_INVALID = 0,
        BLOCK_IMPORT_RULE_TYPE_FIELD = 1,
        BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING = 2,
        BLOCK_IMPORT_RULE_TYPE_FUNCTION = 3,
        BLOCK_IMPORT_RULE_TYPE_CONSTANT = 4
    };

    // An empty rule, made a direct mapping by set_direct_mapping_source.
    BLOCK_IMPORT_RULE();
    // Reads the import key of each line.
    explicit BLOCK_IMPORT_RULE(const std::string& import_key);
    // Calls the function.
    explicit BLOCK_IMPORT_RULE(IMPORT_FUNCTION function);
    // Gives the constant, which the rule takes over.
    explicit BLOCK_IMPORT_RULE(std::unique_ptr<FIELD_VALUE> constant_value);
    // Deletes the constant and the parameters.
    ~BLOCK_IMPORT_RULE();

    // Makes the rule a direct mapping of the import key; only an empty rule or
    // a direct mapping may be made one.
    void set_direct_mapping_source(const std::string& import_key);
    // Passes imported texts without a mapping on unchanged; same condition.
    void set_pass_through();
    // Maps one imported text; each imported text may be mapped once.
    void add_direct_mapping(const std::string& import_value, const std::string& field_value);

    // Appends the values of the block type's lines of the file to values and
    // the rule's warnings to messages (when given). A line without the
    // import key (FIELD and DIRECT_MAPPING) is reported with report_missing
    // and gives an empty value with push_empty. A missing block gives no
    // value, except that the block "HEADER" stands for the file's header. A
    // FUNCTION rule appends what its function does.
    void execute(const std::string& block_type,
                 IMPORT_DATA* data,
                 IMPORT_DATA::IMPORT_FORMAT format,
                 const FIELD_TYPE_DESCRIPTION* target,
                 const FIELD_TYPE_ID* target_id,
                 bool push_empty,
                 bool report_missing,
                 std::vector<std::string>* messages,
                 std::vector<std::string>& values);

    // A holder's share of a rule.
    typedef std::shared_ptr<BLOCK_IMPORT_RULE> REFERENCE;

    BLOCK_IMPORT_RULE_TYPE get_mapping_type() const { return m_mapping_type; }
    const FIELD_VALUE* get_constant_value() const { return m_constant_value.get(); }
    const std::string& get_import_key() const { return m_import_key; }
    IMPORT_FUNCTION get_function() const { return m_function; }
    const std::unordered_map<std::string, std::string>& get_direct_mappings() const { return m_direct_mappings; }
    bool get_pass_through() const { return m_pass_through; }
    // The number of holders; 0 for a rule that no REFERENCE holds.
    long get_reference_count() const { return weak_from_this().use_count(); }

private:
    // The FIELD step: the import key's value of each line of the block.
    void import_field_values(const std::string& block_type,
                             IMPORT_DATA& data,
                             IMPORT_DATA::IMPORT_FORMAT format,
                             const FIELD_TYPE_DESCRIPTION* target,
                             bool push_empty,
                             bool report_missing,
                             std::vector<std::string>* messages,
                             std::vector<std::string>& values) const;
    // The DIRECT_MAPPING step over the values of the FIELD step.
    void import_mapped_values(const std::string& block_type,
                              IMPORT_DATA& data,
                              IMPORT_DATA::IMPORT_FORMAT format,
                              const FIELD_TYPE_DESCRIPTION* target,
                              bool push_empty,
                              bool report_missing,
                              std::vector<std::string>* messages,
                              std::vector<std::string>& values) const;

    BLOCK_IMPORT_RULE_TYPE m_mapping_type;
    std::unique_ptr<FIELD_VALUE> m_constant_value;
    std::string m_import_key;
    IMPORT_FUNCTION m_function;
    std::unordered_map<std::string, std::string> m_direct_mappings;
    bool m_pass_through;
};
