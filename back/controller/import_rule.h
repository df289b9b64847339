#pragma once

#include "block_import_rule.h"
#include "import_data.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// All block import rules of one field for one import format and file
// version: the block types in the order they run, each with its rule. The
// import rule shares each block rule with its other holders.
class FIELD_TYPE_DESCRIPTION;
struct FIELD_TYPE_ID;

class IMPORT_RULE
{
public:
    IMPORT_RULE();
    ~IMPORT_RULE();
    IMPORT_RULE(const IMPORT_RULE&) = delete;
    IMPORT_RULE& operator=(const IMPORT_RULE&) = delete;

    // Appends the block type and shares its rule, which a REFERENCE must
    // hold already. A block type that already has a rule is refused, and
    // the rule keeps its count.
    void add_block_import_rule(const std::string& block_type, BLOCK_IMPORT_RULE* rule);
    // Empties block_types and fills it with every block type of the rule.
    void get_block_types(std::unordered_set<std::string>& block_types) const;
    // Puts the block types into ascending byte order, the order they run in.
    void sort_block_types();

    // Runs the rule of every block type in order into the same values and
    // messages (see BLOCK_IMPORT_RULE::execute): the field's values are those
    // of the block types one after the other. A block type without rule is
    // refused.
    void execute(IMPORT_DATA* data,
                 IMPORT_DATA::IMPORT_FORMAT format,
                 const FIELD_TYPE_DESCRIPTION* target,
                 const FIELD_TYPE_ID* target_id,
                 bool push_empty,
                 bool report_missing,
                 std::vector<std::string>* messages,
                 std::vector<std::string>& values) const;

    const std::vector<std::string>& get_block_type_list() const { return m_block_types; }
    // The rule of a block type, or null.
    BLOCK_IMPORT_RULE* find_block_import_rule(const std::string& block_type) const;

private:
    std::vector<std::string> m_block_types;
    std::unordered_map<std::string, BLOCK_IMPORT_RULE::REFERENCE> m_block_import_rules;
};
