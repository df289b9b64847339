#pragma once

#include "field_type_description_gui_serializer.h"
#include "field_type_id.h"
#include "pe_type_id.h"
#include "zan_family.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CONFIGURATION_MAPPING_RULES;
class FIELD_TYPE_DESCRIPTION;
class FIELD_VALUE;
class GLOBAL_VALIDATION_RULE;
class JSON_WRITER;
class MODEL;
class PE_TYPE_DESCRIPTION;
class XML_PARSER_ZAN;
class ZAN_CONFIGURATION_DESCRIPTION;

// Everything the architecture file says about one family: its configuration
// types with their mapping rules, its power-element types, its field types,
// the design-wide rules and the pages. One architecture per family is held by
// the process-wide registry; everyone reaches it through get_architecture and
// its lookups and keeps no pointer into it across a reload of the family.
//
// The section readers fill a new architecture through the adders; it is only
// read afterwards. It owns everything handed to it. An adder that refuses a
// key leaves the architecture unchanged and the object with the caller.
//
// It also writes the description of a field type for the front end's GUI
// groups, and checks itself for the authors of architecture files (validate).
// Architectures are destroyed only through their own type.
class ZAN_ARCHITECTURE final : public FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER
{
public:
    typedef std::unordered_map<std::string, std::unique_ptr<CONFIGURATION_MAPPING_RULES>> MAPPING_RULES_MAP;
    typedef std::unordered_map<PE_TYPE_ID, std::unique_ptr<PE_TYPE_DESCRIPTION>> PE_TYPE_DESCRIPTION_MAP;
    typedef std::unordered_map<FIELD_TYPE_ID, std::unique_ptr<FIELD_TYPE_DESCRIPTION>, field_id_hash>
        FIELD_TYPE_DESCRIPTION_MAP;
    typedef std::unordered_map<std::string, std::unique_ptr<ZAN_CONFIGURATION_DESCRIPTION>>
        CONFIGURATION_DESCRIPTION_MAP;
    typedef std::unordered_map<FIELD_TYPE_ID, std::unordered_set<std::string>, field_id_hash> FIELD_CONFIGURATION_MAP;
    typedef std::vector<std::unique_ptr<GLOBAL_VALIDATION_RULE>> GLOBAL_RULE_LIST;
    // Page name to the page object: a string value holding the name, with
    // the page's display name as its user string.
    typedef std::unordered_map<std::string, std::unique_ptr<FIELD_VALUE>> PAGE_MAP;
    // Run by load with the parser while its document is still loaded; the
    // model builds its worksheets and their GUI groups in it.
    typedef std::function<void(XML_PARSER_ZAN&)> LOAD_CALLBACK;

    // An empty architecture; the invalid family is refused.
    explicit ZAN_ARCHITECTURE(ZAN_FAMILY family);
    ~ZAN_ARCHITECTURE();
    ZAN_ARCHITECTURE(const ZAN_ARCHITECTURE&) = delete;
    ZAN_ARCHITECTURE& operator=(const ZAN_ARCHITECTURE&) = delete;

    // The family's architecture; a family without one is refused (its entry
    // is created, empty, and stays).
    static ZAN_ARCHITECTURE* get_architecture(ZAN_FAMILY family);
    // Puts the architecture (which may be null) into the family's entry and
    // hands back the one it held, so that the caller can destroy it or put it
    // back. A non-null architecture must belong to the family.
    static std::unique_ptr<ZAN_ARCHITECTURE> install(ZAN_FAMILY family, std::unique_ptr<ZAN_ARCHITECTURE> architecture);

    // Reads the family's architecture file (with the settings' override
    // records) into a new architecture that replaces the family's current
    // one, then runs the callback, if any, with the parser. A file that
    // cannot be read or a section that fails leaves the current architecture
    // in place; when the callback fails, the new one is already installed.
    static void load(ZAN_FAMILY family, const LOAD_CALLBACK& callback);
    // Reads the family's architecture file as load does and runs the
    // callback with the parser, leaving the family's architecture as it is:
    // a model set up beside an open one builds its worksheets so.
    static void read_document(ZAN_FAMILY family, const LOAD_CALLBACK& callback);
    // Reads the sections of the parser's loaded document into a new
    // architecture of the family and installs it. The new architecture sits
    // in the registry while it is filled, as the readers look field types up
    // there; a section that fails puts the previous architecture back, which
    // is destroyed only once every section has been read.
    static void create(ZAN_FAMILY family, XML_PARSER_ZAN& parser);

    ZAN_FAMILY get_family() const { return m_family; }

    // Adders, used by the section readers while the architecture is filled.
    void add_pe_type_description(const PE_TYPE_ID& pe_type_id, std::unique_ptr<PE_TYPE_DESCRIPTION>&& description);
    void add_configuration_mapping_rules(const std::string& rule_name,
                                         std::unique_ptr<CONFIGURATION_MAPPING_RULES>&& rules);
    void add_field_type_description(const FIELD_TYPE_ID& field_type_id,
                                    std::unique_ptr<FIELD_TYPE_DESCRIPTION>&& description);
    // Appends; the rules keep file order.
    void add_global_validation_rule(std::unique_ptr<GLOBAL_VALIDATION_RULE>&& rule);
    void add_configuration_description(const std::string& config_type_name,
                                       std::unique_ptr<ZAN_CONFIGURATION_DESCRIPTION>&& description);
    // A page name already held is refused; display names may repeat.
    void add_page(const std::string& page, const std::string& user_name);
    // Indexes, for every field that a configuration description lists, the
    // names of the configuration types that list it.
    void build_field_configurations();

    // Lookups; each refuses a key it does not hold.
    CONFIGURATION_MAPPING_RULES* get_configuration_mapping_rules(const std::string& config_type) const;
    ZAN_CONFIGURATION_DESCRIPTION* get_configuration_description(const std::string& config_type) const;
    FIELD_TYPE_DESCRIPTION* get_field_type_description(const FIELD_TYPE_ID& field_type_id) const;
    const FIELD_TYPE_DESCRIPTION* get_field_type_description_checked(const FIELD_TYPE_ID& field_type_id) const;
    PE_TYPE_DESCRIPTION* get_pe_type_description(const PE_TYPE_ID& pe_type_id) const;
    // Null for a type that is not described.
    PE_TYPE_DESCRIPTION* find_pe_type_description(const PE_TYPE_ID& pe_type_id) const;
    // Empties configurations, then fills it with the names of the
    // configuration types that list the field.
    void get_configurations_of_field(const FIELD_TYPE_ID& field_type_id,
                                     std::unordered_set<std::string>& configurations) const;

    // The tables, in their own order (the global rules in file order).
    const MAPPING_RULES_MAP& get_mapping_rules() const { return m_mapping_rules; }
    const PE_TYPE_DESCRIPTION_MAP& get_pe_type_descriptions() const { return m_pe_type_descriptions; }
    const FIELD_TYPE_DESCRIPTION_MAP& get_field_type_descriptions() const { return m_field_type_descriptions; }
    const CONFIGURATION_DESCRIPTION_MAP& get_configuration_descriptions() const { return m_configuration_descriptions; }
    const GLOBAL_RULE_LIST& get_global_rules() const { return m_global_rules; }
    const PAGE_MAP& get_pages() const { return m_page_names; }
    // The page names in the order added (the file's order).
    const std::vector<std::string>& get_page_order() const { return m_page_order; }

    // Writes the keys of the field type's description into the object the
    // writer has open; a field type without description is refused.
    void serialize_field_type(const FIELD_TYPE_ID& field, JSON_WRITER& writer) override;

    // Checks the architecture against itself and against the worksheets and
    // GUI groups that the model has built from the same file, in eleven
    // passes run in a fixed order (later passes rely on what earlier ones
    // have ruled out). Returns when every pass finds nothing; otherwise
    // throws one report holding every finding of the first pass that found
    // anything. Neither the architecture nor the model changes.
    void validate(MODEL* model) const;

private:
    // The findings of one pass, in the order found.
    typedef std::vector<std::string> VALIDATION_ERRORS;
    // One import format and its name in the texts.
    struct IMPORT_FORMAT_RULES;

    // Throws the report of a non-empty list of findings.
    [[noreturn]] static void throw_validation_errors(const VALIDATION_ERRORS& errors);

    // The passes, in the order validate runs them.
    void validate_gui_groups(MODEL* model, VALIDATION_ERRORS& errors) const;
    void validate_output_field_configurations(VALIDATION_ERRORS& errors) const;
    void validate_rule_source_fields(VALIDATION_ERRORS& errors) const;
    void validate_pe_inheritance(VALIDATION_ERRORS& errors) const;
    void validate_output_translation_rules(VALIDATION_ERRORS& errors) const;
    void validate_dev_db_paths(VALIDATION_ERRORS& errors) const;
    void validate_import_rules(MODEL* model, VALIDATION_ERRORS& errors) const;
    void validate_max_per_parent_count(VALIDATION_ERRORS& errors) const;
    void validate_direct_mapping_types(VALIDATION_ERRORS& errors) const;
    void validate_family_field(MODEL* model, VALIDATION_ERRORS& errors) const;
    void validate_supply_tolerances(MODEL* model, VALIDATION_ERRORS& errors) const;

    // The sub-checks of validate_import_rules, each for one format.
    void validate_output_field_import_rules(const IMPORT_FORMAT_RULES& format, VALIDATION_ERRORS& errors) const;
    void validate_import_versions(const IMPORT_FORMAT_RULES& format, VALIDATION_ERRORS& errors) const;
    void validate_import_blocks(MODEL* model, const IMPORT_FORMAT_RULES& format, VALIDATION_ERRORS& errors) const;

    ZAN_FAMILY m_family;
    MAPPING_RULES_MAP m_mapping_rules;
    PE_TYPE_DESCRIPTION_MAP m_pe_type_descriptions;
    FIELD_TYPE_DESCRIPTION_MAP m_field_type_descriptions;
    CONFIGURATION_DESCRIPTION_MAP m_configuration_descriptions;
    FIELD_CONFIGURATION_MAP m_field_configurations;
    GLOBAL_RULE_LIST m_global_rules;
    PAGE_MAP m_page_names;
    std::vector<std::string> m_page_order;

    // The registry: one entry per family, which may hold no architecture.
    static std::unordered_map<ZAN_FAMILY, std::unique_ptr<ZAN_ARCHITECTURE>> s_architectures;
};
