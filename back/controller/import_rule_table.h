#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class BLOCK_IMPORT_RULE;
class IMPORT_RULE;

// The import rules of one field type for one import format: for each file
// version the IMPORT_RULE that holds the version's block rules. A field type
// description owns one table per format.
class IMPORT_RULE_TABLE
{
public:
    IMPORT_RULE_TABLE();
    ~IMPORT_RULE_TABLE();
    IMPORT_RULE_TABLE(const IMPORT_RULE_TABLE&) = delete;
    IMPORT_RULE_TABLE& operator=(const IMPORT_RULE_TABLE&) = delete;

    // Adds the block rule to the version's rule, made on first use; a refused
    // block rule leaves no empty version behind.
    void add(const std::string& version, const std::string& block_type, BLOCK_IMPORT_RULE* rule);
    // Puts the block types of every version's rule into ascending byte order.
    void sort_block_types();

    // The version's rule, or null: also for a rule whose only block type is
    // the empty text, which stands for "no import in this version".
    IMPORT_RULE* find(const std::string& version) const;
    // Empties block_types and fills it with those of the version's rule, if
    // there is one.
    void get_block_types(const std::string& version, std::unordered_set<std::string>& block_types) const;
    // Empties versions and fills it with every version that has a rule.
    void get_versions(std::unordered_set<std::string>& versions) const;

private:
    std::unordered_map<std::string, std::unique_ptr<IMPORT_RULE>> m_rules;
};
