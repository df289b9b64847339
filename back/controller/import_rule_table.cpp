/*
 * Maps each version text to an IMPORT_RULE of its own: add creates the entry on demand and hands
 * the block rule on to it, while the lookups go through the map's find, so asking for an unknown
 * version creates no entry.
 */
#include "import_rule_table.h"

#include "import_rule.h"
#include "zan_exception.h"

#include <QScopeGuard>

IMPORT_RULE_TABLE::IMPORT_RULE_TABLE() = default;

IMPORT_RULE_TABLE::~IMPORT_RULE_TABLE() = default;

void IMPORT_RULE_TABLE::add(const std::string& version, const std::string& block_type, BLOCK_IMPORT_RULE* rule)
{
    // The map's operator[] puts in a null pointer for a new version, so null here means that this
    // call made the entry and has to undo it on failure.
    std::unique_ptr<IMPORT_RULE>& import_rule = m_rules[version];
    const bool created = import_rule == nullptr;
    if (created)
        import_rule = std::make_unique<IMPORT_RULE>();
    // A rule set made for a rule that it refuses is not kept.
    auto drop = qScopeGuard([this, created, &version] {
        if (created)
            m_rules.erase(version);
    });
    import_rule->add_block_import_rule(block_type, rule);
    drop.dismiss();
}

void IMPORT_RULE_TABLE::sort_block_types()
{
    for (auto& entry : m_rules)
        entry.second->sort_block_types();
}

IMPORT_RULE* IMPORT_RULE_TABLE::find(const std::string& version) const
{
    const auto iter = m_rules.find(version);
    if (iter == m_rules.end())
        return nullptr;
    const std::vector<std::string>& block_types = iter->second->get_block_type_list();
    // Only a sole empty block type counts as no rule; beside another type it does not.
    // get_versions lists such a version all the same.
    if (block_types.size() == 1 && block_types.front().empty())
        return nullptr;
    return iter->second.get();
}

void IMPORT_RULE_TABLE::get_block_types(const std::string& version, std::unordered_set<std::string>& block_types) const
{
    block_types.clear();
    const auto iter = m_rules.find(version);
    if (iter == m_rules.end())
        return;
    const IMPORT_RULE* rule = iter->second.get();
    ZAN_ASSERT(rule != nullptr);
    rule->get_block_types(block_types);
}

void IMPORT_RULE_TABLE::get_versions(std::unordered_set<std::string>& versions) const
{
    versions.clear();
    for (const auto& entry : m_rules)
        versions.insert(entry.first);
}
