// The IMPORT_RULES section of the architecture file and the import-rule
// elements, which may also stand inside a field of FIELDS.

#include "xml_parser_zan.h"

#include "block_import_rule.h"
#include "field_purpose.h"
#include "field_type_description.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <xercesc/dom/DOM.hpp>

#include <memory>
#include <vector>

namespace
{
// Name of the element whose rules go to add_zano_import_rule. Both names are dispatch keys in
// parse_field_import_rules, but parse_import_rule compares against this one alone and treats the
// other as the remaining case.
const char* const s_zano_import_rule = "ZANO_IMPORT_RULE";
const char* const s_zan_import_rule = "ZAN_IMPORT_RULE";
// The one text that MAP_NOT_FOUND may carry. Leaving the attribute out is the way to get a direct
// mapping without pass-through.
const std::string s_pass_through = "PASS_THROUGH";
} // namespace

// Walks the fields of the section and attaches their rules to descriptions that already exist in
// the architecture. FIELDS therefore has to be parsed before this runs. Each field is checked
// against its description first, then parse_field_import_rules reads its rule elements.
void XML_PARSER_ZAN::parse_import_rules(ZAN_ARCHITECTURE& architecture) const
{
    const xercesc::DOMElement* import_rules_node = find_section("IMPORT_RULES");
    ZAN_ASSERT(import_rules_node);

    for_each_field(import_rules_node, [&](const std::string& category, const xercesc::DOMElement* field) {
        const std::string name = get_attribute_text(field, "NAME");
        const std::string data_type = get_attribute_text(field, "DATA_TYPE");
        const FIELD_TYPE_ID field_id(category, name);
        // The rules join the description that FIELDS has made.
        FIELD_TYPE_DESCRIPTION& description = *architecture.get_field_type_description(field_id);

        // DATA_TYPE is stated in both sections. The text is converted to the enumerated type
        // before the comparison, so it is the types that must agree and not merely two strings.
        ZAN_ASSERT_MSG(FIELD_VALUE::get_data_type_from_string(data_type) == description.get_data_type(),
                       "Field " + category + ":" + name +
                           " has different data types specified in FIELDS and IMPORT_RULES sections !");
        // An import rule supplies a value from outside, so the field has to be one that takes
        // input. A field with any other purpose is refused before its rules are read.
        ZAN_ASSERT_MSG(description.get_purpose() == FIELD_PURPOSE_INPUT ||
                           description.get_purpose() == FIELD_PURPOSE_INPUT_OUTPUT,
                       "Field " + category + ":" + name +
                           "is not an INPUT or an INPUT_OUTPUT field! It cannot have import rules defined.");
        parse_field_import_rules(architecture, field, description, data_type, field_id);
    });
}

// Works on a description passed in by the caller instead of looking one up, so it does not depend
// on which section the field element came from. Children with a name other than the two rule names
// are reported as unsupported.
void XML_PARSER_ZAN::parse_field_import_rules(ZAN_ARCHITECTURE& architecture,
                                              const xercesc::DOMElement* field_element,
                                              FIELD_TYPE_DESCRIPTION& description,
                                              const std::string& data_type,
                                              const FIELD_TYPE_ID& field_id) const
{
    // One handler serves both element names. The name is passed along because parse_import_rule
    // needs it at the end to choose the list the rule joins.
    const auto read_rule = [&](const xercesc::DOMElement* child) {
        parse_import_rule(architecture, child, field_id, description, data_type, get_node_name(child));
    };
    read_child_elements(field_element, {{s_zano_import_rule, read_rule}, {s_zan_import_rule, read_rule}},
                        "Unsupported node type: ", " found");
    // Sorting comes after the last rule element has been read. Code that adds rules to the
    // description later has to sort again.
    description.sort_import_rule_blocks();
}

// Builds one rule object from TYPE, lets the child elements fill it in, checks that it is
// complete, and then registers it for each pairing of version and block.
void XML_PARSER_ZAN::parse_import_rule(ZAN_ARCHITECTURE& /*architecture*/,
                                       const xercesc::DOMElement* rule_element,
                                       const FIELD_TYPE_ID& /*field_id*/,
                                       FIELD_TYPE_DESCRIPTION& description,
                                       const std::string& /*data_type*/,
                                       const std::string& rule_element_name) const
{
    const std::string type = get_attribute_text(rule_element, "TYPE");

    // The optional attributes never fail, so they are read first.
    std::string block;
    std::string version;
    // Both flags are kept because they are needed twice: to seed the lists below, and to refuse
    // child elements that would state the same thing again.
    const bool has_block = find_attribute(rule_element, "BLOCK", block);
    const bool has_version = find_attribute(rule_element, "VERSION", version);

    // The reader holds the rule first; each registration shares it, and
    // dropping the reader's share at the end leaves one per registration,
    // also when a registration fails part-way.
    BLOCK_IMPORT_RULE::REFERENCE rule;
    // The rule must exist before the children are read, since MAP and TRANSLATION_PARAMETER write
    // into it. The constructor argument sets its kind: a looked-up function, a name text, a
    // created value, or nothing for a direct mapping.
    if (type == "FUNCTION")
    {
        rule = std::make_shared<BLOCK_IMPORT_RULE>(get_import_function(get_attribute_text(rule_element, "NAME")));
    }
    else if (type == "FIELD")
    {
        rule = std::make_shared<BLOCK_IMPORT_RULE>(get_attribute_text(rule_element, "NAME"));
    }
    else if (type == "CONSTANT")
    {
        const std::string value = get_attribute_text(rule_element, "VALUE");
        rule = std::make_shared<BLOCK_IMPORT_RULE>(create_value(get_attribute_text(rule_element, "DATA_TYPE"), value));
    }
    else if (type == "DIRECT_MAPPING")
    {
        const std::string name = get_attribute_text(rule_element, "NAME");
        rule = std::make_shared<BLOCK_IMPORT_RULE>();
        rule->set_direct_mapping_source(name);
        std::string map_not_found;
        if (find_attribute(rule_element, "MAP_NOT_FOUND", map_not_found))
        {
            ZAN_ASSERT_MSG(map_not_found == s_pass_through, "Unexpected value " + map_not_found + " for attribute " +
                                                                "MAP_NOT_FOUND" + "! Expected value is " +
                                                                s_pass_through + ".");
            rule->set_pass_through();
        }
    }
    else
    {
        // An unknown TYPE ends here, before this element has added anything to the description.
        throw ZAN_EXCEPTION("Unsupported IMPORT type " + type + "for IMPORT node " + get_location_text(rule_element),
                            __FILE__, __LINE__);
    }

    // Blocks and versions each come either from the attribute on the rule or from child elements,
    // never from both. Repeated child elements are kept as they are, so a block listed twice is
    // registered twice.
    std::vector<std::string> blocks;
    std::vector<std::string> versions;
    if (has_block)
        blocks.push_back(block);
    if (has_version)
        versions.push_back(version);

    // Counts the MAP children so that a direct mapping with no entries can be refused after the
    // walk.
    size_t mapping_count = 0;
    read_child_elements(
        rule_element,
        {{"BLOCK",
          [&](const xercesc::DOMElement* child) {
              ZAN_ASSERT_MSG(!has_block,
                             "If a block was defined on the parent node, there should be no child nodes defining "
                             "blocks" +
                                 get_location_text(child));
              blocks.push_back(get_attribute_text(child, "NAME"));
          }},
         {"VERSION",
          [&](const xercesc::DOMElement* child) {
              ZAN_ASSERT_MSG(!has_version,
                             "If a version was defined on the parent node, there should be no child nodes defining "
                             "version" +
                                 get_location_text(child));
              versions.push_back(get_attribute_text(child, "VALUE"));
          }},
         {"MAP",
          [&](const xercesc::DOMElement* child) {
              // Reading IMPORT_VALUE into a local fixes the order of the two reads. As two
              // arguments of one call their order would be unspecified, and so would be which
              // missing attribute is reported first.
              const std::string import_value = get_attribute_text(child, "IMPORT_VALUE");
              rule->add_direct_mapping(import_value, get_attribute_text(child, "ZAN_VALUE"));
              ++mapping_count;
          }},
         {"TRANSLATION_PARAMETER",
          [&](const xercesc::DOMElement* child) {
              ZAN_ASSERT_MSG(type == "FUNCTION", "Translation parameters are only supported on FUNCTION import types" +
                                                     get_location_text(child));
              parse_translation_parameter(child, *rule);
          }}},
        "Unsupported node type ", " under IMPORT node");

    // These checks can only run after the children are read, because until then a list may still
    // be filled by a VERSION or BLOCK element.
    ZAN_ASSERT_MSG(!versions.empty(),
                   "At least one version must be specified for every import rule" + get_location_text(rule_element));
    ZAN_ASSERT_MSG(!blocks.empty(),
                   "At least one block type must be specified for every import rule" + get_location_text(rule_element));
    ZAN_ASSERT_MSG(type != "DIRECT_MAPPING" || mapping_count > 0,
                   "At least one mapping must be specified if the import type is direct mapping" +
                       get_location_text(rule_element));

    // Only two element names reach this method through parse_field_import_rules, so a name that is
    // not the first must be the second.
    const bool host_tool_format = rule_element_name == s_zano_import_rule;
    // Registers the full cross product. With VERSION="1" on the rule and BLOCK children A and B
    // there are 1 x 2 = 2 registrations; 2 versions and 3 blocks give 6. All of them refer to the
    // same rule object.
    for (const std::string& rule_version : versions)
    {
        for (const std::string& block_type : blocks)
        {
            if (host_tool_format)
                description.add_zano_import_rule(rule_version, block_type, rule.get());
            else
                description.add_zan_import_rule(rule_version, block_type, rule.get());
        }
    }
}
