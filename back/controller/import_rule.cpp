/*
 * Keeps one block rule per block type and runs them one after the other into the same list of
 * values. A vector holds the run order and a map holds the rules; each added type goes into both,
 * so the two stay in step. Without a call to sort_block_types the types run in the order they were
 * added.
 */
#include "import_rule.h"

#include "zan_exception.h"

#include <algorithm>
#include <utility>

IMPORT_RULE::IMPORT_RULE() = default;

IMPORT_RULE::~IMPORT_RULE() = default;

void IMPORT_RULE::add_block_import_rule(const std::string& block_type, BLOCK_IMPORT_RULE* rule)
{
    ZAN_ASSERT_MSG(m_block_import_rules.find(block_type) == m_block_import_rules.end(),
                   "ERROR (Block: " + block_type +
                       "): More than one rule cannot be defined for the same block, on the same field and for the "
                       "same version..");
    // The rule is shared with its other holders.
    ZAN_ASSERT(rule != nullptr && rule->get_reference_count() > 0);
    // Taken before either container changes, so a failure here leaves no block type listed without
    // its rule.
    BLOCK_IMPORT_RULE::REFERENCE reference = rule->shared_from_this();
    m_block_types.push_back(block_type);
    m_block_import_rules.emplace(block_type, std::move(reference));
}

void IMPORT_RULE::get_block_types(std::unordered_set<std::string>& block_types) const
{
    block_types.clear();
    block_types.insert(m_block_types.begin(), m_block_types.end());
}

void IMPORT_RULE::sort_block_types()
{
    // Only the vector needs an order, since the map is searched by name. After adding "b" and then
    // "a", execute appends the values of "a" first.
    std::sort(m_block_types.begin(), m_block_types.end());
}

void IMPORT_RULE::execute(IMPORT_DATA* data,
                          IMPORT_DATA::IMPORT_FORMAT format,
                          const FIELD_TYPE_DESCRIPTION* target,
                          const FIELD_TYPE_ID* target_id,
                          bool push_empty,
                          bool report_missing,
                          std::vector<std::string>* messages,
                          std::vector<std::string>& values) const
{
    for (const std::string& block_type : m_block_types)
    {
        BLOCK_IMPORT_RULE* rule = find_block_import_rule(block_type);
        ZAN_ASSERT_MSG(rule != nullptr, "ERROR: No rule found for block type of " + block_type);
        // The list is not emptied between types, so a row number taken from its size counts on
        // across them.
        rule->execute(block_type, data, format, target, target_id, push_empty, report_missing, messages, values);
    }
}

BLOCK_IMPORT_RULE* IMPORT_RULE::find_block_import_rule(const std::string& block_type) const
{
    const auto iter = m_block_import_rules.find(block_type);
    return iter == m_block_import_rules.end() ? nullptr : iter->second.get();
}
