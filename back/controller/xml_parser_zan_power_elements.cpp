// The POWER_ELEMENTS and TRANSLATION_RULES sections of the architecture file.

#include "xml_parser_zan.h"

#include "configuration_mapping_rules.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "helpers.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <xercesc/dom/DOM.hpp>

namespace
{
// The two-name key, or the three-name key when the type belongs to a die.
PE_TYPE_ID make_pe_type_id(const std::string* die_name, const std::string& top_level_type, const std::string& type)
{
    // A null pointer, not an empty name, means that there is no die. For example, (nullptr, "ff",
    // "reg") gives the key of "ff" and "reg", while a pointer to "top" gives the key of all three
    // names.
    return die_name != nullptr ? PE_TYPE_ID(*die_name, top_level_type, type) : PE_TYPE_ID(top_level_type, type);
}
} // namespace

// Fills the architecture with one description per power element type. The section has two layouts,
// and both end in parse_pe_types, which differs only in the group it starts from and the die name
// it is given.
void XML_PARSER_ZAN::parse_power_elements(ZAN_ARCHITECTURE& architecture) const
{
    const xercesc::DOMElement* power_elements_node = find_section("POWER_ELEMENTS");
    ZAN_ASSERT(power_elements_node);
    const xercesc::DOMElement* next_node = power_elements_node->getFirstElementChild();
    // An empty section is not accepted, because the layout is read off the first child.
    ZAN_ASSERT(next_node != nullptr);

    // The first child decides the form: top-level-type groups directly below
    // the section, or die groups holding them.
    if (get_node_name(next_node) == "TOP_LEVEL_TYPE")
    {
        // The section itself plays the part of the group here, and the empty die name leads to
        // two-name keys.
        parse_pe_types(architecture, power_elements_node, std::string());
        return;
    }
    // In this layout each child is a die, and its NAME becomes part of the key of each type below
    // it. The same type may thus be described separately for different dies.
    for (const xercesc::DOMElement* die : child_elements(power_elements_node))
        parse_pe_types(architecture, die, get_attribute_text(die, "NAME"));
}

// Walks two levels: top-level types below the group, then types below those. The levels are told
// apart by depth and not by element name, so an extra wrapper element would shift the meaning of
// its children.
void XML_PARSER_ZAN::parse_pe_types(ZAN_ARCHITECTURE& architecture,
                                    const xercesc::DOMElement* group,
                                    const std::string& die_name) const
{
    for (const xercesc::DOMElement* top_level : child_elements(group))
    {
        const std::string top_level_type = get_attribute_text(top_level, "TOP_LEVEL_TYPE");
        for (const xercesc::DOMElement* type_element : child_elements(top_level))
        {
            const std::string type = get_attribute_text(type_element, "TYPE");
            // Translates the empty die name of the flat layout into the null pointer that
            // make_pe_type_id expects.
            const PE_TYPE_ID key = make_pe_type_id(die_name.empty() ? nullptr : &die_name, top_level_type, type);
            std::unique_ptr<PE_TYPE_DESCRIPTION> description = parse_pe_type_description(type_element);

            // An absent flag is false.
            const auto read_flag = [&](const std::string& attribute) {
                // string_to_bool both validates the text and fills in the value, so the conversion
                // itself takes place inside the assertion's condition. Text it does not accept
                // fails with the attribute name and the location.
                std::string text;
                bool value = false;
                if (find_attribute(type_element, attribute, text))
                    ZAN_ASSERT_MSG(HELPERS::string_to_bool(text, value), "Invalid value for " + attribute + ": \"" +
                                                                             text + "\" " +
                                                                             get_location_text(type_element));
                return value;
            };
            // The flags are attributes of the type element itself, while parse_pe_type_description
            // covers the children. They have to be set before the description is moved into the
            // architecture on the next step.
            description->create_individual = read_flag("CREATE_INDIVIDUAL");
            description->abstract = read_flag("ABSTRACT");
            architecture.add_pe_type_description(key, std::move(description));
        }
    }
}

// Collects what the child elements say about a type: instance names, the limit per parent, and
// attributes with their types and allowed values. The caller owns the result and still has to set
// the two flags.
std::unique_ptr<PE_TYPE_DESCRIPTION> XML_PARSER_ZAN::parse_pe_type_description(
    const xercesc::DOMElement* type_element) const
{
    auto description = std::make_unique<PE_TYPE_DESCRIPTION>();
    const auto read_attribute = [&](const xercesc::DOMElement* child) {
        const std::string attribute = get_attribute_text(child, "NAME");
        std::string type_text;
        // REGULAR is the starting value, so leaving TYPE out and writing TYPE="REGULAR" give the
        // same result. LUTMASK is the only text that changes it, and other text is refused.
        PE_ATTRIBUTE_TYPE type = PE_ATTRIBUTE_TYPE::REGULAR;
        if (find_attribute(child, "TYPE", type_text))
        {
            if (type_text == "LUTMASK")
                type = PE_ATTRIBUTE_TYPE::LUTMASK;
            else
                ZAN_ASSERT_MSG(type_text == "REGULAR",
                               "Invalid attribute type \"" + type_text + "\": " + get_location_text(child));
        }
        description->attribute_types[attribute] = type;
        // Each child element names one allowed value. An attribute without children still gets its
        // type entry above, but no allowed value.
        for (const xercesc::DOMElement* value : child_elements(child))
            description->allowed_attribute_values.emplace(attribute, get_attribute_text(value, "NAME"));
    };
    read_child_elements(type_element,
                        {{"INSTANCE",
                          [&](const xercesc::DOMElement* child) {
                              description->instance_names.push_back(get_attribute_text(child, "NAME"));
                          }},
                         {"MAX_PER_PARENT_COUNT",
                          [&](const xercesc::DOMElement* child) { parse_max_per_parent_count(*description, child); }},
                         {"ATTRIBUTE", read_attribute},
                         {"PORT",
                          [&](const xercesc::DOMElement* child) {
                              // PORT has a handler of its own just to fail with a specific
                              // message. Without this entry it would be reported as an unknown
                              // node type.
                              throw ZAN_EXCEPTION("PORT nodes not supported yet" + get_location_text(child), __FILE__,
                                                  __LINE__);
                          }}},
                        "Unsupported PE node type: ", " found");
    return description;
}

void XML_PARSER_ZAN::parse_max_per_parent_count(PE_TYPE_DESCRIPTION& description,
                                                const xercesc::DOMElement* element) const
{
    // A constant limit is parsed as an unsigned number from VALUE. A limit computed by a function
    // is refused.
    const std::string type = get_attribute_text(element, "TYPE");
    if (type == "CONSTANT")
        description.set_max_per_parent_count(xml_text_to_unsigned(get_attribute_text(element, "VALUE")));
    else
        ZAN_ASSERT_MSG(type != "FUNCTION",
                       "MAX_PER_PARENT_COUNT for type function is not yet supported" + get_location_text(element));
}

// Reads the translation rules one configuration at a time. PE elements may stand directly below
// the configuration or inside a DIE element, and parse_pe_mapping handles both; output fields
// belong to the configuration itself and have no PE key.
void XML_PARSER_ZAN::parse_translation_rules(ZAN_ARCHITECTURE& architecture) const
{
    const xercesc::DOMElement* translation_rules_node = find_section("TRANSLATION_RULES");
    ZAN_ASSERT_MSG(translation_rules_node != nullptr, "TRANSLATION_RULES_NODE");

    for (const xercesc::DOMElement* configuration : child_elements(translation_rules_node))
    {
        const std::string configuration_type = get_attribute_text(configuration, "CONFIGURATION");
        // A fresh rule set for each configuration. It joins the architecture only after its
        // children are read, so an exception part-way drops this set, while configurations read
        // earlier stay registered.
        auto rules = std::make_unique<CONFIGURATION_MAPPING_RULES>();
        read_child_elements(
            configuration,
            {{"PE", [&](const xercesc::DOMElement* child) { parse_pe_mapping(child, *rules, nullptr); }},
             {"DIE",
              [&](const xercesc::DOMElement* child) {
                  // The die name lives in this handler, and a pointer to it is passed down for
                  // each PE. A null pointer in the handler above marks a PE outside any die.
                  const std::string die_name = get_attribute_text(child, "NAME");
                  for (const xercesc::DOMElement* pe : child_elements(child))
                      parse_pe_mapping(pe, *rules, &die_name);
              }},
             {"OUTPUT_FIELD",
              [&](const xercesc::DOMElement* child) {
                  const FIELD_TYPE_ID field(get_attribute_text(child, "CATEGORY"), get_attribute_text(child, "NAME"));
                  rules->add_output_field_mapping(field, parse_translation(child));
              }}},
            [](const xercesc::DOMElement* child) {
                throw ZAN_EXCEPTION("Unexpected node name " + get_node_name(child) + " in parse_translation_rules",
                                    __FILE__, __LINE__);
            });
        architecture.add_configuration_mapping_rules(configuration_type, std::move(rules));
    }
}

// Reads everything said about one PE in one configuration. The key is built first, and all rules
// from the children are filed under it. Most children carry a nested translation element that
// parse_translation turns into a rule.
void XML_PARSER_ZAN::parse_pe_mapping(const xercesc::DOMElement* element,
                                      CONFIGURATION_MAPPING_RULES& rules,
                                      const std::string* die_name) const
{
    static const std::string key_pe = "PE";
    const std::string node_name = get_node_name(element);
    // Children of a DIE element arrive here without having been matched by name, so the check is
    // needed for them. Those directly below a configuration were already selected as PE.
    ZAN_ASSERT(node_name == key_pe);

    const std::string type = get_attribute_text(element, "TYPE");
    const std::string top_level_type = get_attribute_text(element, "TOP_LEVEL_TYPE");
    const PE_TYPE_ID key = make_pe_type_id(die_name, top_level_type, type);

    // Configuration scope is expressed by leaving SCOPE out. The attribute accepts only GLOBAL and
    // LEAKAGE, so writing the default out as text throws.
    PE_SCOPE scope = PE_SCOPE_CONFIGURATION;
    std::string scope_text;
    if (find_attribute(element, "SCOPE", scope_text))
    {
        if (scope_text == "GLOBAL")
            scope = PE_SCOPE_GLOBAL;
        else if (scope_text == "LEAKAGE")
            scope = PE_SCOPE_LEAKAGE;
        else
            throw ZAN_EXCEPTION("Unknown scope \"" + scope_text + "\" " + get_location_text(element), __FILE__,
                                __LINE__);
    }
    // Also creates the type's entry, so that a PE without rules has one.
    rules.set_scope(key, scope);

    // Records a reference to the parent by configuration and key; the parent's rules are not
    // looked up here, so this step does not need the parent to have been read already.
    const auto read_inherits = [&](const xercesc::DOMElement* child) {
        const std::string parent_type = get_attribute_text(child, "TYPE");
        const std::string parent_top_level_type = get_attribute_text(child, "TOP_LEVEL_TYPE");
        PE_MAPPING_RULES::INHERITS parent;
        parent.config = get_attribute_text(child, "CONFIGURATION");
        std::string parent_die;
        // The parent's die comes only from the DIE attribute. A PE inside a die that inherits from
        // a type in the same die must name that die again, or the parent gets a two-name key.
        const bool has_die = find_attribute(child, "DIE", parent_die);
        parent.pe = make_pe_type_id(has_die ? &parent_die : nullptr, parent_top_level_type, parent_type);
        rules.add_inherits(key, parent);
    };
    // The port name is read once and used for both kinds of translation below it. A port may carry
    // either, both or neither, but any other child throws.
    const auto read_port = [&](const xercesc::DOMElement* port_element) {
        const std::string port = get_attribute_text(port_element, "NAME");
        read_child_elements(port_element,
                            {{"TOGGLE_RATE",
                              [&](const xercesc::DOMElement* child) {
                                  rules.add_toggle_rate_translation(key, port, parse_translation(child));
                              }},
                             {"STATIC_PROBABILITY",
                              [&](const xercesc::DOMElement* child) {
                                  rules.add_static_probability_translation(key, port, parse_translation(child));
                              }}},
                            [this](const xercesc::DOMElement* child) {
                                throw ZAN_EXCEPTION("Unsupported node name found under PORT node" +
                                                        get_location_text(child),
                                                    __FILE__, __LINE__);
                            });
    };
    // A signal groups variables, so a translation here is filed under three things: the PE key,
    // the signal name and the variable's TYPE.
    const auto read_signal = [&](const xercesc::DOMElement* signal_element) {
        const std::string signal = get_attribute_text(signal_element, "NAME");
        read_child_elements(signal_element,
                            {{"VARIABLE",
                              [&](const xercesc::DOMElement* child) {
                                  const std::string variable_type = get_attribute_text(child, "TYPE");
                                  rules.add_variable_translation(key, signal, variable_type, parse_translation(child));
                              }}},
                            [this](const xercesc::DOMElement* child) {
                                throw ZAN_EXCEPTION("Unsupported node name found under SIGNAL node" +
                                                        get_location_text(child),
                                                    __FILE__, __LINE__);
                            });
    };
    // Links an instance of this PE to an instance of another type. The source uses the key of the
    // enclosing PE, including its die if it has one, while the destination is given by top-level
    // type and type alone.
    const auto read_link = [&](const xercesc::DOMElement* child) {
        const std::string source_instance = get_attribute_text(child, "SRC_INSTANCE");
        const std::string destination_top_level_type = get_attribute_text(child, "DEST_TOP_LEVEL_TYPE");
        const std::string destination_type = get_attribute_text(child, "DEST_TYPE");
        const std::string destination_instance = get_attribute_text(child, "DEST_INSTANCE");
        rules.add_pe_linking_rule(
            PE_INSTANCE_KEY(key, source_instance),
            PE_INSTANCE_KEY(PE_TYPE_ID(destination_top_level_type, destination_type), destination_instance));
    };
    // Dispatches each child by its element name. The handlers are independent of each other, since
    // the key and the scope were settled before the walk.
    read_child_elements(
        element,
        {{"INHERITS", read_inherits},
         {"COUNT",
          [&](const xercesc::DOMElement* child) { rules.add_instance_count(key, parse_resource_count(child)); }},
         {"SUPPLY",
          [&](const xercesc::DOMElement* child) {
              const std::string supply = get_attribute_text(child, "NAME");
              rules.add_supply_translation(key, supply, parse_translation(child));
          }},
         {"PORT", read_port},
         {"SIGNAL", read_signal},
         {"LINK", read_link},
         {"ATTRIBUTE",
          [&](const xercesc::DOMElement* child) {
              const std::string attribute = get_attribute_text(child, "NAME");
              rules.add_attribute_translation(key, attribute, parse_translation(child));
          }},
         {"BANK_ID",
          [&](const xercesc::DOMElement* child) { rules.add_bank_id_translation(key, parse_translation(child)); }},
         {"LOCAL_HEAT_SOURCE",
          [&](const xercesc::DOMElement* child) {
              rules.add_local_heat_source_translation(key, parse_translation(child));
          }},
         {"GLOBAL_HEAT_SOURCE",
          [&](const xercesc::DOMElement* child) {
              rules.add_global_heat_source_translation(key, parse_translation(child));
          }},
         {"TEMPERATURE",
          [&](const xercesc::DOMElement* child) { rules.add_temperature_translation(key, parse_translation(child)); }},
         {"DEVICE_REVISION",
          [&](const xercesc::DOMElement* child) {
              rules.add_device_revision_translation(key, parse_translation(child));
          }}},
        "Unsupported node type: ", " found");
}

// Builds a rule from the single element nested below the given one. The caller decides what the
// rule is for; this method only sees where its value comes from: a field, a constant, a function
// or a mapping table. The returned rule belongs to the caller.
std::unique_ptr<TRANSLATION_RULE> XML_PARSER_ZAN::parse_translation(const xercesc::DOMElement* rule_element) const
{
    const xercesc::DOMElement* translation = rule_element->getFirstElementChild();
    // Exactly one nested element is required. With none there is no source for the value, and with
    // two it would be unclear which applies, so both cases fail.
    ZAN_ASSERT_MSG(translation != nullptr && translation->getNextElementSibling() == nullptr,
                   "There should be exactly one translation node under " + get_node_name(rule_element) +
                       get_location_text(rule_element));

    // The kind is taken from the TYPE attribute of the nested element, and the element's own name
    // plays no part.
    const std::string type = get_attribute_text(translation, "TYPE");
    if (type == "FIELD")
    {
        const std::string category = get_attribute_text(translation, "CATEGORY");
        return std::make_unique<TRANSLATION_RULE>(FIELD_TYPE_ID(category, get_attribute_text(translation, "NAME")));
    }
    if (type == "CONSTANT")
    {
        // VALUE goes into a local first, so it is read before DATA_TYPE. Inside the call the order
        // of the two reads would be unspecified.
        const std::string value = get_attribute_text(translation, "VALUE");
        return std::make_unique<TRANSLATION_RULE>(create_value(get_attribute_text(translation, "DATA_TYPE"), value));
    }
    if (type == "FUNCTION")
    {
        // The looked-up function is only half of the rule. Its parameters stand as children of the
        // translation element and are added before the rule is returned.
        auto rule =
            std::make_unique<TRANSLATION_RULE>(get_translation_function(get_attribute_text(translation, "NAME")));
        parse_function_parameters(translation, *rule);
        return rule;
    }
    if (type == "DIRECT_MAPPING")
    {
        const std::string category = get_attribute_text(translation, "CATEGORY");
        const std::string name = get_attribute_text(translation, "NAME");
        const std::string data_type = get_attribute_text(translation, "DATA_TYPE");
        // A mapping starts as an empty rule and gets its source field and then its entries. The
        // category and name identify the field whose value is looked up in the table.
        auto rule = std::make_unique<TRANSLATION_RULE>();
        rule->set_direct_mapping_source(FIELD_TYPE_ID(category, name));
        for (const xercesc::DOMElement* mapping : child_elements(translation))
        {
            const std::string source = get_attribute_text(mapping, "FIELD_VALUE");
            const std::string translated = get_attribute_text(mapping, "TRANSLATED_VALUE");
            // A trial conversion into a temporary value of the source type, which is then
            // discarded; the rule stores the text. Errors are returned and not thrown here, so
            // that the message can name both the text and the type. The translated value is not
            // checked at this point.
            ZAN_ASSERT_MSG(
                FIELD_VALUE::create_from_type_name(data_type)->set_value_from_string(source, /*throw_on_error=*/false),
                "Source value \"" + source +
                    "\" of direct mapping rule does not match source field data type:" + data_type);
            rule->add_direct_mapping(source, translated);
        }
        return rule;
    }
    throw ZAN_EXCEPTION("Unsupported TRANSLATION node type: " + type + get_location_text(translation), __FILE__,
                        __LINE__);
}

// Builds the count from the attributes of the COUNT element itself, without a nested element. It
// knows constants, fields and functions; DIRECT_MAPPING, which parse_translation accepts, throws
// here.
std::unique_ptr<RESOURCE_COUNT> XML_PARSER_ZAN::parse_resource_count(const xercesc::DOMElement* count_element) const
{
    const std::string type = get_attribute_text(count_element, "TYPE");
    // The constant is read as an unsigned number, so no DATA_TYPE is needed as it is for a
    // constant translation.
    if (type == "CONSTANT")
        return std::make_unique<RESOURCE_COUNT>(xml_text_to_unsigned(get_attribute_text(count_element, "VALUE")));
    if (type == "FIELD")
    {
        const std::string category = get_attribute_text(count_element, "CATEGORY");
        // The field form starts from an empty count and only records which field holds the number.
        // The number itself is not known while the architecture is being read.
        auto count = std::make_unique<RESOURCE_COUNT>();
        count->set_count_field_id(FIELD_TYPE_ID(category, get_attribute_text(count_element, "NAME")));
        return count;
    }
    if (type == "FUNCTION")
    {
        auto count =
            std::make_unique<RESOURCE_COUNT>(get_resource_count_function(get_attribute_text(count_element, "NAME")));
        // Parameters are children of the COUNT element here, whereas for a translation they stand
        // below the nested element.
        parse_function_parameters(count_element, *count);
        return count;
    }
    throw ZAN_EXCEPTION("Unsupported COUNT node type: " + type + get_location_text(count_element), __FILE__, __LINE__);
}
