#pragma once

#include "field_type_id.h"
#include "xml_parser.h"
#include "zan_family.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

class CONFIGURATION_MAPPING_RULES;
class FIELD_TYPE_DESCRIPTION;
class FIELD_VALIDATION_RULE;
class FIELD_VALUE;
class GLOBAL_VALIDATION_RULE;
class GUI_GROUP_DESCRIPTION;
class MDEV_DATA_BRANCH_PATH;
class MDEV_DATA_BRANCH_PATH_CFG_BASED;
class MDEV_DATA_FILTER;
class PE_TYPE_DESCRIPTION;
class RESOURCE_COUNT;
class RULE_PARAMETERS;
class TRANSLATION_RULE;
class ZAN_ARCHITECTURE;
class ZAN_CONFIGURATION_DESCRIPTION;

// Loader and reader of a family's architecture description: the file "arch_"
// + the family's internal name + ".wtrdb" in the folder "wtr" of the common
// data folder (document name "ARCHITECTURE"; override paths name its elements
// by their NAME attribute).
//
// ZAN_ARCHITECTURE::create runs the section readers on the loaded document in
// a fixed order; each worksheet later reads the GUI groups of its page through
// the same parser. The readers only read the document. A section is the first
// element of its name anywhere in the document, only element children count,
// and names compare exactly. Every failure throws ZAN_EXCEPTION; texts that
// name an element end with its location (" in " + file + ":" + line).
class XML_PARSER_ZAN : public XML_PARSER
{
public:
    static constexpr int s_key_length = 32;

    // A worksheet's GUI groups by group name, and the group of each range.
    typedef std::unordered_map<std::string, std::unique_ptr<GUI_GROUP_DESCRIPTION>> GUI_GROUP_MAP;
    typedef std::unordered_map<std::string, std::string> RANGE_GROUP_MAP;

    // The key of a supported family's file and its length; null and 0 for any
    // other family. Our data files are not enciphered and the data-file
    // stream ignores keys, so the bytes are a plain label, not a secret.
    static std::pair<const unsigned char*, int> get_family_key(ZAN_FAMILY family);

    // Loads the family's architecture file; a family without an internal
    // name fails with "Invalid family: " and its number.
    virtual void load(ZAN_FAMILY family);
    virtual void load_file(const std::string& path, const unsigned char* key, int key_length);

    // A display text of the file in UTF-8; null gives "". The XML library
    // must be initialised (a parser exists).
    static std::string to_utf8(const XMLCh* text);

    // Device-data path readers; the caller owns what they return.
    // A family path from the DEV_DB_BRANCH children of the element (and its
    // FILTER children when filters are allowed); the caller sets the list
    // flag.
    std::unique_ptr<MDEV_DATA_BRANCH_PATH> parse_dev_db_path(ZAN_FAMILY family,
                                                             const xercesc::DOMElement* element,
                                                             bool allow_filters) const;
    // A FILTER element: its type, its values and its relative path.
    std::unique_ptr<MDEV_DATA_FILTER> parse_filter(ZAN_FAMILY family, const xercesc::DOMElement* element) const;
    // The DEV_DB_PATH of a translation, resource-count or global rule.
    std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> parse_cfg_based_dev_db_path(
        const xercesc::DOMElement* element) const;

    // POWER_ELEMENTS: the power-element types, flat or grouped by die.
    void parse_power_elements(ZAN_ARCHITECTURE& architecture) const;
    void parse_pe_types(ZAN_ARCHITECTURE& architecture,
                        const xercesc::DOMElement* group,
                        const std::string& die_name) const;
    std::unique_ptr<PE_TYPE_DESCRIPTION> parse_pe_type_description(const xercesc::DOMElement* type_element) const;
    void parse_max_per_parent_count(PE_TYPE_DESCRIPTION& description, const xercesc::DOMElement* element) const;

    // TRANSLATION_RULES: the mapping rules of every configuration type.
    void parse_translation_rules(ZAN_ARCHITECTURE& architecture) const;
    // A PE element; die_name is null outside a DIE element.
    void parse_pe_mapping(const xercesc::DOMElement* element,
                          CONFIGURATION_MAPPING_RULES& rules,
                          const std::string* die_name) const;
    // The one translation element below a rule element.
    std::unique_ptr<TRANSLATION_RULE> parse_translation(const xercesc::DOMElement* rule_element) const;
    std::unique_ptr<RESOURCE_COUNT> parse_resource_count(const xercesc::DOMElement* count_element) const;

    // FIELDS: the field type descriptions with their values, defaults and
    // rules; then every field's reset default.
    void parse_fields(ZAN_FAMILY family, ZAN_ARCHITECTURE& architecture) const;
    void parse_field(ZAN_FAMILY family,
                     ZAN_ARCHITECTURE& architecture,
                     const xercesc::DOMElement* field_element,
                     FIELD_TYPE_DESCRIPTION& description,
                     const std::string& data_type,
                     const FIELD_TYPE_ID& field_id) const;
    // An element of FIELD_VALUE shape: a value of the data type or, with
    // TYPE, a device-data path; exactly one of value and path is set.
    void parse_field_value(ZAN_FAMILY family,
                           const xercesc::DOMElement* element,
                           const std::string& data_type,
                           std::unique_ptr<FIELD_VALUE>& value,
                           std::unique_ptr<MDEV_DATA_BRANCH_PATH>& path,
                           std::string& default_text) const;
    void parse_dependent_dropdown_rule(ZAN_FAMILY family,
                                       const xercesc::DOMElement* element,
                                       const std::string& data_type,
                                       const FIELD_TYPE_ID& field_id,
                                       FIELD_TYPE_DESCRIPTION& description) const;
    void parse_validation_rule(ZAN_FAMILY family,
                               const xercesc::DOMElement* element,
                               const FIELD_TYPE_ID& field_id,
                               FIELD_TYPE_DESCRIPTION& description,
                               const std::string& data_type) const;
    void parse_rule_source(ZAN_FAMILY family, FIELD_VALIDATION_RULE& rule, const xercesc::DOMElement* element) const;

    // IMPORT_RULES: import rules of input fields already described.
    void parse_import_rules(ZAN_ARCHITECTURE& architecture) const;
    void parse_field_import_rules(ZAN_ARCHITECTURE& architecture,
                                  const xercesc::DOMElement* field_element,
                                  FIELD_TYPE_DESCRIPTION& description,
                                  const std::string& data_type,
                                  const FIELD_TYPE_ID& field_id) const;
    // One ZANO_IMPORT_RULE (host-tool export files) or ZAN_IMPORT_RULE (own
    // files) element, registered under each of its (version, block type)
    // pairs.
    void parse_import_rule(ZAN_ARCHITECTURE& architecture,
                           const xercesc::DOMElement* rule_element,
                           const FIELD_TYPE_ID& field_id,
                           FIELD_TYPE_DESCRIPTION& description,
                           const std::string& data_type,
                           const std::string& rule_element_name) const;

    // GLOBAL_RULES: the design-wide checks, in file order.
    void parse_global_rules(ZAN_ARCHITECTURE& architecture) const;
    std::unique_ptr<GLOBAL_VALIDATION_RULE> parse_global_validation_rule(const xercesc::DOMElement* rule_element) const;

    // CONFIGURATIONS: the configuration types.
    void parse_configurations(ZAN_ARCHITECTURE& architecture) const;
    std::unique_ptr<ZAN_CONFIGURATION_DESCRIPTION> parse_configuration_description(
        const xercesc::DOMElement* configuration_element) const;

    // GUI: the pages, then, once per worksheet, the groups of one page.
    void parse_pages(ZAN_ARCHITECTURE& architecture) const;
    void parse_gui_groups(const std::string& page_name, GUI_GROUP_MAP& groups, RANGE_GROUP_MAP& range_groups) const;
    void parse_gui_group(const xercesc::DOMElement* group_element, GUI_GROUP_DESCRIPTION& group) const;
    void parse_gui_group_item(const xercesc::DOMNode* node, GUI_GROUP_DESCRIPTION& group) const;
    void parse_gui_group_field(const xercesc::DOMElement* field_element, GUI_GROUP_DESCRIPTION& group) const;
    void parse_subgroup(const xercesc::DOMElement* subgroup_element, GUI_GROUP_DESCRIPTION& group) const;
    void parse_supply(const xercesc::DOMElement* supply_element, GUI_GROUP_DESCRIPTION& group) const;

private:
    // The first element of the name in the loaded document; null when there
    // is none.
    const xercesc::DOMElement* find_section(const std::string& name) const;
    // Fills m_first_elements by one walk of the loaded document.
    void index_first_elements() const;
    // Visits the fields of a section made of categories (NAME) holding
    // fields, with the category's name, in document order.
    void for_each_field(
        const xercesc::DOMElement* section,
        const std::function<void(const std::string& category, const xercesc::DOMElement* field)>& visit) const;
    // A value of the named data type holding the text; a bad type name or
    // text fails with the value's own message.
    static std::unique_ptr<FIELD_VALUE> create_value(const std::string& data_type, const std::string& text);
    // The children of a function rule: TRANSLATION_PARAMETER (DATA_TYPE,
    // VALUE, optional NAME) and DEV_DB_PATH elements, added to the rule; a
    // child of any other tag is refused with the texts around its tag.
    void parse_rule_parameters(const xercesc::DOMElement* element,
                               RULE_PARAMETERS& rule,
                               const char* unsupported_before,
                               const char* unsupported_after) const;
    // The same for a FUNCTION translation or count.
    void parse_function_parameters(const xercesc::DOMElement* function_element, RULE_PARAMETERS& rule) const;
    // Adds a TRANSLATION_PARAMETER element's value to the rule: named when
    // the element has a NAME, else as the next positional parameter.
    void parse_translation_parameter(const xercesc::DOMElement* element, RULE_PARAMETERS& rule) const;
    // A bool attribute of the GUI section ("0", "1", "true", "false" in any
    // case), or the fallback when the element does not have it.
    bool read_bool_attribute(const xercesc::DOMElement* element, const std::string& name, bool fallback) const;

    // The first element of each tag name in document order, for the section
    // lookups, with the document and override count it was made for.
    mutable std::unordered_map<std::basic_string<XMLCh>, const xercesc::DOMElement*> m_first_elements;
    mutable const xercesc::DOMElement* m_indexed_root = nullptr;
    mutable uint64_t m_indexed_override_count = 0;
};
