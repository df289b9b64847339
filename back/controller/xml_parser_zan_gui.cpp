// The GLOBAL_RULES, CONFIGURATIONS and GUI sections of the architecture file.

#include "xml_parser_zan.h"

#include "function_maps_auto.h"
#include "global_validation_rule.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "zan_architecture.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include <QScopeGuard>

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace
{
// The leading decimal number of a text, read like atoi: leading white space,
// an optional sign and digits; a text without one gives 0 ("0.9" gives 0,
// "900mV" 900). A number beyond the int range gives the nearest end of it.
int32_t leading_int(const std::string& text)
{
    typedef std::numeric_limits<int32_t> LIMITS;
    // Base 10 is fixed, so "010" reads as 10 and not as octal. The end position is not asked for,
    // because text after the number is to be ignored.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than 32 bits, "3000000000" is read in full and cut to 2147483647 here;
    // where it is not, strtol has already stopped at the limit. The explicit long is needed
    // because the arguments have different types.
    return static_cast<int32_t>(std::max<long>(LIMITS::min(), std::min<long>(LIMITS::max(), value)));
}
} // namespace

void XML_PARSER_ZAN::parse_global_rules(ZAN_ARCHITECTURE& architecture) const
{
    const xercesc::DOMElement* global_rules_node = find_section("GLOBAL_RULES");
    ZAN_ASSERT(global_rules_node);

    // RULE is the only tag accepted; any other child ends in the unsupported-node message built
    // from the two text pieces.
    read_child_elements(global_rules_node,
                        {{"RULE",
                          [&](const xercesc::DOMElement* child) {
                              architecture.add_global_validation_rule(parse_global_validation_rule(child));
                          }}},
                        "Unsupported node type ", " found under rule node");
}

std::unique_ptr<GLOBAL_VALIDATION_RULE> XML_PARSER_ZAN::parse_global_validation_rule(
    const xercesc::DOMElement* rule_element) const
{
    // The NAME of the rule selects its validation function, which the rule gets on construction.
    // Its parameters are read into it afterwards.
    auto rule = std::make_unique<GLOBAL_VALIDATION_RULE>(
        get_global_validation_function(get_attribute_text(rule_element, "NAME")));
    parse_rule_parameters(rule_element, *rule, "Unsupported node type ", " found under rule node");
    return rule;
}

void XML_PARSER_ZAN::parse_configurations(ZAN_ARCHITECTURE& architecture) const
{
    const xercesc::DOMElement* configurations_node = find_section("CONFIGURATIONS");
    ZAN_ASSERT(configurations_node);

    // The tags of the children are not looked at: each child element is taken as a configuration
    // and must carry a NAME.
    for (const xercesc::DOMElement* child : child_elements(configurations_node))
    {
        const std::string name = get_attribute_text(child, "NAME");
        architecture.add_configuration_description(name, parse_configuration_description(child));
    }
}

std::unique_ptr<ZAN_CONFIGURATION_DESCRIPTION> XML_PARSER_ZAN::parse_configuration_description(
    const xercesc::DOMElement* configuration_element) const
{
    auto description = std::make_unique<ZAN_CONFIGURATION_DESCRIPTION>();
    read_child_elements(configuration_element,
                        {{"FIELD",
                          [&](const xercesc::DOMElement* child) {
                              // Read in a statement of its own, since C++ leaves the order in
                              // which call arguments are evaluated open. This way CATEGORY is read
                              // before NAME, and an element lacking both gives the same error
                              // everywhere.
                              const std::string category = get_attribute_text(child, "CATEGORY");
                              description->add_field(FIELD_TYPE_ID(category, get_attribute_text(child, "NAME")));
                          }},
                         {"MASTER_GROUP",
                          [&](const xercesc::DOMElement* child) {
                              // Read ahead of PAGE for the same reason, although it is the second
                              // argument of the call.
                              const std::string group_name = get_attribute_text(child, "NAME");
                              description->set_master_gui_group(get_attribute_text(child, "PAGE"), group_name);
                          }},
                         {"REQUIRED_CONFIGURATION",
                          [&](const xercesc::DOMElement* child) {
                              description->add_required_configuration(get_attribute_text(child, "NAME"));
                          }}},
                        "Unsupported node type: ", " found ");
    return description;
}

void XML_PARSER_ZAN::parse_pages(ZAN_ARCHITECTURE& architecture) const
{
    const xercesc::DOMElement* gui_node = find_section("GUI");
    ZAN_ASSERT(gui_node);

    // Registers just the names of the pages, in file order. The groups inside are read page by
    // page through parse_gui_groups.
    for (const xercesc::DOMElement* page : child_elements(gui_node))
    {
        const std::string name = get_attribute_text(page, "NAME");
        // Stays empty when the page has no USER_NAME, and is passed on like that.
        std::string user_name;
        find_attribute(page, "USER_NAME", user_name);
        architecture.add_page(name, user_name);
    }
}

void XML_PARSER_ZAN::parse_gui_groups(const std::string& page_name,
                                      GUI_GROUP_MAP& groups,
                                      RANGE_GROUP_MAP& range_groups) const
{
    const xercesc::DOMElement* gui_node = find_section("GUI");
    ZAN_ASSERT(gui_node);

    const auto read_group = [&](const xercesc::DOMElement* child) {
        const std::string group_name = get_attribute_text(child, "NAME");
        // emplace leaves an existing entry untouched and reports it in second. The maps are not
        // cleared here, so a name that the caller's map already holds counts as a duplicate too.
        const auto inserted = groups.emplace(group_name, std::make_unique<GUI_GROUP_DESCRIPTION>());
        ZAN_ASSERT_MSG(inserted.second, "Group name '" + group_name +
                                            "' appears multiple times in the GUI group description " +
                                            get_location_text(child));
        // The map already owns the group while it is being filled, so a failure in parse_gui_group
        // leaves a partly filled entry behind in the caller's map.
        GUI_GROUP_DESCRIPTION& group = *inserted.first->second;
        parse_gui_group(child, group);
        // A range named again by a later group of the page belongs to the
        // later group.
        for (const FIELD_TYPE_ID& field : group.get_fields())
            range_groups[group.get_range_name(field)] = group_name;
    };
    for (const xercesc::DOMElement* page : child_elements(gui_node))
    {
        // The loop goes on after a match, so the groups of all pages with this name are collected.
        // A name that matches no page leaves both maps as they were.
        if (get_attribute_text(page, "NAME") != page_name)
            continue;
        // Placements only arrange the groups on the page.
        read_child_elements(page, {{"GROUP", read_group}, {"PLACEMENT", [](const xercesc::DOMElement*) {}}},
                            "Unsupported node type: ", " found ");
    }
}

void XML_PARSER_ZAN::parse_gui_group(const xercesc::DOMElement* group_element, GUI_GROUP_DESCRIPTION& group) const
{
    // Required, though the caller has already taken the name.
    get_attribute_text(group_element, "NAME");

    std::string expand_type;
    if (find_attribute(group_element, "EXPAND_TYPE", expand_type))
    {
        // Has to come before the queries below and before the children are read: the row checks
        // here and the supply check in parse_gui_group_item ask the group for its kind.
        group.set_expand_type(expand_type);
        if (group.is_row_expandable() || group.is_row_related_expandable() || group.is_row_expandable_global())
        {
            // Required for the three row-expandable kinds only; for other groups the attribute is
            // not even read, so a DEFAULT_ROWS there has no effect.
            const std::string text = get_attribute_text(group_element, "DEFAULT_ROWS");
            unsigned int default_rows = 0;
            ZAN_ASSERT_MSG(HELPERS::stoui(text, default_rows),
                           "Error converting " + text +
                               " to unsigned int. Default number of rows has to be an unsigned int." +
                               get_location_text(group_element));
            group.set_default_rows(default_rows);
        }
    }

    for (const xercesc::DOMElement* child : child_elements(group_element))
        parse_gui_group_item(child, group);
}

void XML_PARSER_ZAN::parse_gui_group_item(const xercesc::DOMNode* node, GUI_GROUP_DESCRIPTION& group) const
{
    // Text and comment nodes are skipped. The test also protects the static_cast below, which is
    // valid for element nodes only.
    if (node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return;
    // Shared by unknown tags and by a SUPPLY in a group of another kind, so both give the same
    // message.
    const auto unsupported = [this](const xercesc::DOMElement* child) {
        unsupported_child(child, "Unsupported node type: ", " found");
    };
    // A SUBGROUP leads through parse_subgroup back to this method, so its children may be anything
    // a group may contain, including further subgroups.
    read_child_element(static_cast<const xercesc::DOMElement*>(node),
                       {{"FIELD", [&](const xercesc::DOMElement* child) { parse_gui_group_field(child, group); }},
                        // Only a supply group has supplies.
                        {"SUPPLY",
                         [&](const xercesc::DOMElement* child) {
                             if (group.is_supply_expandable())
                                 parse_supply(child, group);
                             else
                                 unsupported(child);
                         }},
                        {"SUBGROUP", [&](const xercesc::DOMElement* child) { parse_subgroup(child, group); }}},
                       unsupported);
}

void XML_PARSER_ZAN::parse_gui_group_field(const xercesc::DOMElement* field_element, GUI_GROUP_DESCRIPTION& group) const
{
    const std::string category = get_attribute_text(field_element, "CATEGORY");
    const std::string name = get_attribute_text(field_element, "NAME");
    const std::string range_name = get_attribute_text(field_element, "RANGE_NAME");

    // A missing BACKEND means false, so a plain field need not mention it.
    const bool backend = read_bool_attribute(field_element, "BACKEND", /*fallback=*/false);
    std::string backend_export_text;
    // For a field that is not a backend field the attribute must be absent altogether; even
    // BACKEND_EXPORT="false" is refused. For a backend field the search is skipped by the short
    // circuit.
    ZAN_ASSERT_MSG(backend || !find_attribute(field_element, "BACKEND_EXPORT", backend_export_text),
                   "Field " + name + " is not a backend field but has " + "BACKEND_EXPORT" +
                       " attribute.\nPlease either make it a backend field or remove the attribute.");
    const bool backend_export = read_bool_attribute(field_element, "BACKEND_EXPORT", /*fallback=*/false);
    // The fallback is true here, unlike for the two flags above: a field affects the configuration
    // unless the file says otherwise.
    const bool affects_configuration = read_bool_attribute(field_element, "AFFECTS_CONFIGURATION", /*fallback=*/true);

    unsigned int width = 1;
    std::string width_text;
    if (find_attribute(field_element, "WIDTH", width_text))
    {
        // The range test below applies to a given width only: 0 and 10 fail, 1 and 9 pass, and a
        // missing WIDTH keeps the 1 set above.
        width = xml_text_to_unsigned(width_text);
        ZAN_ASSERT_MSG(width >= 1 && width <= 9, "The column width of field " + name + " in category " + category +
                                                     " must be between 1 and 9 (inclusive).");
    }

    std::string user_name;
    find_attribute(field_element, "USER_NAME", user_name);

    // The cast cannot change the number, since width lies between 1 and 9 at this point.
    group.add_field(FIELD_TYPE_ID(category, name), range_name, affects_configuration, static_cast<int32_t>(width),
                    backend, backend_export, user_name);
}

void XML_PARSER_ZAN::parse_subgroup(const xercesc::DOMElement* subgroup_element, GUI_GROUP_DESCRIPTION& group) const
{
    // Opens the subgroup in the group itself, so the items parsed until end_subgroup need no
    // subgroup argument and still go through the same group object.
    group.begin_subgroup(to_utf8(get_attribute(subgroup_element, "USER_NAME")));
    // Closes the subgroup on every way out, also when a child throws. It is created after
    // begin_subgroup, so an error while USER_NAME is read does not end a subgroup that was never
    // begun.
    const auto ended = qScopeGuard([&group] { group.end_subgroup(); });
    // The tip is the only child special to a subgroup; everything else is handled as an item of
    // the group.
    read_child_elements(
        subgroup_element,
        {{"USER_TIP",
          [&](const xercesc::DOMElement* child) { group.set_subgroup_user_tip(to_utf8(child->getTextContent())); }}},
        [&](const xercesc::DOMElement* child) { parse_gui_group_item(child, group); });
}

void XML_PARSER_ZAN::parse_supply(const xercesc::DOMElement* supply_element, GUI_GROUP_DESCRIPTION& group) const
{
    const std::string supply_name = get_attribute_text(supply_element, "NAME");
    const std::string supply_user_name = get_attribute_text(supply_element, "USER_NAME");

    // One SUPPLY element gives one description per child, all with the same name and display name;
    // without children it adds nothing.
    for (const xercesc::DOMElement* child : child_elements(supply_element))
    {
        // Created anew for each child, so that the voltage_text of one child cannot carry over to
        // the next one that has no USER_NAME.
        SUPPLY_DESCRIPTION supply;
        supply.name = supply_name;
        // The number comes from the start of the child's NAME, so a unit behind it does no harm,
        // but a fraction is cut off: "1.8V" gives 1.
        supply.value = leading_int(get_attribute_text(child, "NAME"));
        supply.display_name = supply_user_name;
        find_attribute(child, "USER_NAME", supply.voltage_text);
        group.add_supply(supply);
    }
}
