// The FIELDS section of the architecture file: field types with their
// allowed values, defaults, dependent-dropdown and validation rules.

#include "xml_parser_zan.h"

#include "field_type_description.h"
#include "field_validation_rule.h"
#include "field_value.h"
#include "helpers.h"
#include "mdev_data_branch_path.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <xercesc/dom/DOM.hpp>

#include <exception>

namespace
{
// The DEFAULT mark of a FIELD_VALUE element: exactly "FIRST", or a text that
// string_to_bool reads as true, whether or not it read the whole text.
bool is_default_mark(const std::string& default_text)
{
    // The success result of string_to_bool is dropped on purpose of the rule above, so value
    // starts as false and only what the call stores in it counts.
    bool value = false;
    HELPERS::string_to_bool(default_text, value);
    return default_text == "FIRST" || value;
}

// Adds a target value or device-data path to a rule; a marked one becomes
// the rule's default (for a path: its first value). False, with no default
// set, when a marked one comes while the rule already has its default.
bool add_rule_target(FIELD_VALIDATION_RULE& rule,
                     std::unique_ptr<FIELD_VALUE> value,
                     std::unique_ptr<MDEV_DATA_BRANCH_PATH> path,
                     bool marked,
                     bool& found_default)
{
    // Taken before the move below, which empties value. It later serves both as the address of the
    // added object and as the sign that the target was a fixed value and not a path, so the rule
    // has to keep the object alive.
    const FIELD_VALUE* const added = value.get();
    // Callers pass what parse_field_value filled, where a null value means that path holds the
    // target.
    if (value)
        rule.add_allowed_value(std::move(value));
    else
        rule.add_allowed_values_mdev_path(std::move(path));
    if (!marked)
        return true;
    // The target is already in the rule when false is returned. With two marked values "A" and
    // "B", "A" becomes the default, while "B" is added and then reported, which both callers turn
    // into a failed assertion.
    if (found_default)
        return false;
    if (added != nullptr)
        rule.set_default_value(*added);
    else
        rule.set_use_first_mdev_value_as_default(true);
    found_default = true;
    return true;
}

// The lower and upper bound of a range read from bound elements, each a fixed
// value or a device-data path, with their marks.
struct RANGE_BOUNDS
{
    // For each side, the value and the path exclude each other, since parse_field_value fills one
    // of them at most. The one that is set tells whether the bound is fixed or comes from device
    // data.
    std::unique_ptr<FIELD_VALUE> min_value;
    std::unique_ptr<MDEV_DATA_BRANCH_PATH> min_path;
    bool min_inclusive = false;
    // Set from the DEFAULT mark of an inclusive bound only, because an exclusive bound is itself
    // outside the range and cannot be the default.
    bool use_min_as_default = false;
    std::unique_ptr<FIELD_VALUE> max_value;
    std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_path;
    bool max_inclusive = false;
    bool use_max_as_default = false;

    // Takes the element as a bound when its name is one of the four bound
    // names; other names are passed over. An exclusive bound leaves the
    // marks alone.
    void take(const std::string& name,
              std::unique_ptr<FIELD_VALUE>& value,
              std::unique_ptr<MDEV_DATA_BRANCH_PATH>& path,
              bool marked)
    {
        // The pointers come in by reference and are moved from only when the name matches, so for
        // another name the caller still owns what it read.
        if (name == "FIELD_VALUE_MAX_INCLUSIVE" || name == "FIELD_VALUE_MAX_EXCLUSIVE")
        {
            // Both pointers are moved even though one is null. A later upper bound thus replaces
            // the earlier one completely: a path after a fixed value leaves max_value null.
            max_value = std::move(value);
            max_path = std::move(path);
            if (name == "FIELD_VALUE_MAX_INCLUSIVE")
            {
                max_inclusive = true;
                use_max_as_default = marked;
            }
        }
        else if (name == "FIELD_VALUE_MIN_INCLUSIVE" || name == "FIELD_VALUE_MIN_EXCLUSIVE")
        {
            min_value = std::move(value);
            min_path = std::move(path);
            if (name == "FIELD_VALUE_MIN_INCLUSIVE")
            {
                min_inclusive = true;
                use_min_as_default = marked;
            }
        }
    }

    // One side is enough, so a range may be open at the other end; the missing side is then handed
    // on as two null pointers.
    bool is_set() const { return min_value || min_path || max_value || max_path; }
};
} // namespace

void XML_PARSER_ZAN::parse_fields(ZAN_FAMILY family, ZAN_ARCHITECTURE& architecture) const
{
    const xercesc::DOMElement* fields_node = find_section("FIELDS");
    ZAN_ASSERT(fields_node);

    // Each field is built completely in its own description before the architecture gets it, so a
    // field that fails to parse by an exception is not added.
    for_each_field(fields_node, [&](const std::string& category, const xercesc::DOMElement* field) {
        const std::string name = get_attribute_text(field, "NAME");
        const std::string data_type = get_attribute_text(field, "DATA_TYPE");
        const std::string purpose = get_attribute_text(field, "PURPOSE");
        auto description = std::make_unique<FIELD_TYPE_DESCRIPTION>();
        // A bad purpose is reported before a bad data type.
        description->set_purpose(FIELD_TYPE_DESCRIPTION::parse_purpose(purpose));
        // The data type goes into the description here, while parse_field gets its text, which it
        // needs to create each value of the field.
        description->set_data_type(FIELD_VALUE::get_data_type_from_string(data_type));
        const FIELD_TYPE_ID field_id(category, name);
        // The architecture is passed along for the import rules. This field itself has not been
        // added to it yet, so code called from here cannot look it up there.
        parse_field(family, architecture, field, *description, data_type, field_id);
        architecture.add_field_type_description(field_id, std::move(description));
    });

    // Reset defaults may read those of other fields, so they are worked out
    // once every field is in.
    for (const auto& entry : architecture.get_field_type_descriptions())
    {
        // The wrapper adds the name of the field to the error and keeps the original exception
        // nested inside. std::throw_with_nested picks up the exception being handled, so it has to
        // stay within the catch block.
        try
        {
            entry.second->store_reset_default_value();
            entry.second->assign_rule_user_strings();
        }
        catch (const std::exception&)
        {
            std::throw_with_nested(
                ZAN_EXCEPTION("Error parsing field '" + field_id_to_string(entry.first) + "'", __FILE__, __LINE__));
        }
    }
}

void XML_PARSER_ZAN::parse_field(ZAN_FAMILY family,
                                 ZAN_ARCHITECTURE& architecture,
                                 const xercesc::DOMElement* field_element,
                                 FIELD_TYPE_DESCRIPTION& description,
                                 const std::string& data_type,
                                 const FIELD_TYPE_ID& field_id) const
{
    // At the end exactly one of these two flags must be true: a field gets its default either from
    // a marked FIELD_VALUE or from dependent dropdown rules. Both are only ever switched on while
    // the children are read, so the order of the children does not matter.
    bool found_default = false;
    bool found_dependent_dropdown = false;
    // Kept for the error messages at the end; it stays empty there when the field has no USER_NAME
    // element.
    std::string display_name;

    // Handles a FIELD_VALUE directly below the field. Values inside rules go through
    // add_rule_target instead and do not touch the found_default of this method.
    const auto read_value = [&](const xercesc::DOMElement* child) {
        std::unique_ptr<FIELD_VALUE> value;
        std::unique_ptr<MDEV_DATA_BRANCH_PATH> path;
        std::string default_text;
        parse_field_value(family, child, data_type, value, path, default_text);
        const bool marked = is_default_mark(default_text);
        if (value)
        {
            // The address is saved before ownership moves to the description, because a default is
            // set by pointing at a value that was added. The description must therefore keep that
            // same object.
            FIELD_VALUE* const added = value.get();
            description.add_allowed_value(std::move(value));
            if (marked)
                description.set_default_value(added);
        }
        else
        {
            description.add_allowed_values_mdev_path(std::move(path));
            // A path has no value yet while the file is being parsed, so the mark is stored as an
            // instruction to take the first value found later.
            if (marked)
                description.set_use_first_mdev_value_as_default(true);
        }
        // Joined with the earlier state, so that an unmarked value after a marked one does not
        // clear the flag.
        found_default = found_default || marked;
    };
    // One handler serves both import tags; the node name is passed on because it is the only thing
    // that tells parse_import_rule which of the two it was.
    const auto read_import_rule = [&](const xercesc::DOMElement* child) {
        parse_import_rule(architecture, child, field_id, description, data_type, get_node_name(child));
    };
    read_child_elements(
        field_element,
        {{"USER_NAME",
          [&](const xercesc::DOMElement* child) {
              display_name = to_utf8(child->getTextContent());
              description.set_display_name(display_name);
          }},
         {"USER_TIP",
          [&](const xercesc::DOMElement* child) { description.set_user_tip(to_utf8(child->getTextContent())); }},
         {"FIELD_VALUE", read_value},
         {"DEPENDENT_DROPDOWN_RULE",
          [&](const xercesc::DOMElement* child) {
              // Records only that a rule is present. Whether that rule has a default of its own is
              // checked in parse_dependent_dropdown_rule, which also accepts a rule without any
              // values.
              found_dependent_dropdown = true;
              parse_dependent_dropdown_rule(family, child, data_type, field_id, description);
          }},
         {"VALIDATION_RULE",
          [&](const xercesc::DOMElement* child) {
              // A default inside a validation rule does not count for the checks below: a field
              // whose only marked value is in a VALIDATION_RULE still fails as having no default.
              parse_validation_rule(family, child, field_id, description, data_type);
          }},
         {"ZANO_IMPORT_RULE", read_import_rule},
         {"ZAN_IMPORT_RULE", read_import_rule}},
        "Unsupported node type: ", " found");

    // Has to wait until all children are read, so that the sort covers every import rule of the
    // field.
    description.sort_import_rule_blocks();

    // These checks can only run after the last child, since the default and the dropdown rule may
    // come in either order. This one rejects both together, the next one rejects neither.
    ZAN_ASSERT_MSG(!(found_default && found_dependent_dropdown),
                   "FIELD node " + display_name +
                       " contains dependent dropdown rules and a default statement in one of field values outside of "
                       "dependent dropdown rules. When dependent dropdown rules are used, outside default value is not "
                       "applicable, so it is not allowed to make this clear to developers. If you need default value "
                       "for \"all other cases\", create one last dependent dropdown rule without source fields. " +
                       get_location_text(field_element));
    ZAN_ASSERT_MSG(found_default || found_dependent_dropdown,
                   "FIELD node " + display_name +
                       " has neither default value nor dropdown rules defined. Therefore, it is impossible to "
                       "determine default value for the field." +
                       get_location_text(field_element));
}

void XML_PARSER_ZAN::parse_field_value(ZAN_FAMILY family,
                                       const xercesc::DOMElement* element,
                                       const std::string& data_type,
                                       std::unique_ptr<FIELD_VALUE>& value,
                                       std::unique_ptr<MDEV_DATA_BRANCH_PATH>& path,
                                       std::string& default_text) const
{
    // The outputs are cleared first, so nothing from an earlier call can survive. On return at
    // most one of value and path is set, and callers test value alone to tell the two cases apart.
    value.reset();
    path.reset();
    default_text.clear();
    // The result is ignored because DEFAULT is optional; without it the text stays empty as
    // cleared above.
    find_attribute(element, "DEFAULT", default_text);

    std::string type;
    // The mere presence of TYPE decides the kind. An element with NAME="10" and no TYPE gives the
    // fixed value 10, while TYPE="DEV_DB_NODE" gives a path to a single node and
    // TYPE="DEV_DB_LIST" a path to a list.
    if (find_attribute(element, "TYPE", type))
    {
        const bool is_list = type == "DEV_DB_LIST";
        ZAN_ASSERT_MSG(is_list || type == "DEV_DB_NODE", "Unsupported node type " + type + get_location_text(element));
        path = parse_dev_db_path(family, element, is_list);
        // The kind is stored in the path as well, since parse_rule_source later asks the path
        // whether it is a list.
        path->set_is_list(is_list);
        // Leaves before NAME and USER_NAME are looked at here. Callers can thus give NAME on a
        // path element a meaning of its own, as parse_rule_source does.
        return;
    }

    // The text is converted with the data type the caller passes: that of the field for its own
    // values and rule targets, that of the source for source values.
    value = create_value(data_type, get_attribute_text(element, "NAME"));
    std::string user_name;
    if (find_attribute(element, "USER_NAME", user_name))
        value->set_user_string(user_name);
}

void XML_PARSER_ZAN::parse_dependent_dropdown_rule(ZAN_FAMILY family,
                                                   const xercesc::DOMElement* element,
                                                   const std::string& data_type,
                                                   const FIELD_TYPE_ID& /*field_id*/,
                                                   FIELD_TYPE_DESCRIPTION& description) const
{
    ZAN_ASSERT(family != ZAN_FAMILY::INVALID);
    auto rule = std::make_unique<FIELD_VALIDATION_RULE>(family);
    // Both flags concern this rule only. They are compared after the last child, so the marked
    // value may stand anywhere among the values.
    bool found_field_value = false;
    bool found_default = false;

    // Children of other tags are passed over.
    read_child_elements(
        element,
        {{"SRC_FIELD", [&](const xercesc::DOMElement* child) { parse_rule_source(family, *rule, child); }},
         {"FIELD_VALUE",
          [&](const xercesc::DOMElement* child) {
              // Set before the value is parsed and whether or not it is marked; the final check
              // needs to know that the rule offers values at all.
              found_field_value = true;
              std::unique_ptr<FIELD_VALUE> value;
              std::unique_ptr<MDEV_DATA_BRANCH_PATH> path;
              std::string default_text;
              parse_field_value(family, child, data_type, value, path, default_text);
              const bool added = add_rule_target(*rule, std::move(value), std::move(path),
                                                 is_default_mark(default_text), found_default);
              ZAN_ASSERT_MSG(added, "Dependent Dropdown rule can not have more than one default value" +
                                        get_location_text(element));
          }}},
        [](const xercesc::DOMElement*) {});

    // A marked value always sets both flags, so the one case that fails is values without a mark.
    // Values "A" and "B" with "B" marked pass as true and true; a rule with sources only passes as
    // false and false.
    ZAN_ASSERT_MSG(found_field_value == found_default,
                   "Dependent Dropdown with FIELD_VALUE inside must contain a default value" +
                       get_location_text(element));
    // The rule is handed over last, after its checks, because the local pointer is empty from here
    // on.
    description.add_dependent_dropdown_rule(std::move(rule));
}

void XML_PARSER_ZAN::parse_validation_rule(ZAN_FAMILY family,
                                           const xercesc::DOMElement* element,
                                           const FIELD_TYPE_ID& /*field_id*/,
                                           FIELD_TYPE_DESCRIPTION& description,
                                           const std::string& data_type) const
{
    ZAN_ASSERT(family != ZAN_FAMILY::INVALID);
    auto rule = std::make_unique<FIELD_VALIDATION_RULE>(family);
    // Stops a second marked FIELD_VALUE. Unlike a dropdown rule, a validation rule may have values
    // without any default, so there is no check at the end.
    bool found_default = false;
    RANGE_BOUNDS bounds;

    // Every child but a source is read as a value before its tag is looked
    // at, so a child of an unknown tag first fails as a bad value.
    struct TARGET
    {
        std::unique_ptr<FIELD_VALUE> value;
        std::unique_ptr<MDEV_DATA_BRANCH_PATH> path;
        bool marked = false;
    };
    const auto read_target = [&](const xercesc::DOMElement* child) {
        TARGET target;
        std::string default_text;
        parse_field_value(family, child, data_type, target.value, target.path, default_text);
        target.marked = is_default_mark(default_text);
        return target;
    };
    // Bounds are collected over several children and reach the rule as one range after the loop,
    // because the lower and the upper bound are separate elements in any order.
    const auto read_bound = [&](const xercesc::DOMElement* child) {
        TARGET target = read_target(child);
        bounds.take(get_node_name(child), target.value, target.path, target.marked);
    };
    read_child_elements(
        element,
        {{"SRC_FIELD", [&](const xercesc::DOMElement* child) { parse_rule_source(family, *rule, child); }},
         {"FIELD_VALUE",
          [&](const xercesc::DOMElement* child) {
              TARGET target = read_target(child);
              const bool added =
                  add_rule_target(*rule, std::move(target.value), std::move(target.path), target.marked, found_default);
              ZAN_ASSERT_MSG(added,
                             "Validation rule can not have more than one default value" + get_location_text(element));
          }},
         {"FIELD_VALUE_MIN_INCLUSIVE", read_bound},
         {"FIELD_VALUE_MIN_EXCLUSIVE", read_bound},
         {"FIELD_VALUE_MAX_INCLUSIVE", read_bound},
         {"FIELD_VALUE_MAX_EXCLUSIVE", read_bound}},
        [&](const xercesc::DOMElement* child) {
            // Called only for the errors it may raise; the target it returns is dropped.
            read_target(child);
            unsupported_child(child, "Unsupported node type: ", "");
        });

    // A rule without bound elements gets no range call at all. The default marks of the bounds
    // travel with the range and not through found_default, which follows FIELD_VALUE marks only.
    if (bounds.is_set())
        rule->set_value_range(std::move(bounds.min_value), std::move(bounds.min_path), bounds.min_inclusive,
                              std::move(bounds.max_value), std::move(bounds.max_path), bounds.max_inclusive,
                              bounds.use_min_as_default, bounds.use_max_as_default);
    description.add_validation_rule(std::move(rule));
}

void XML_PARSER_ZAN::parse_rule_source(ZAN_FAMILY family,
                                       FIELD_VALIDATION_RULE& rule,
                                       const xercesc::DOMElement* element) const
{
    static const std::string key_dev_db_node = "DEV_DB_NODE";
    static const std::string key_src_field = "SRC_FIELD";

    // A device-data source of this element takes the next index.
    const uint64_t index = rule.get_dev_db_source_count();
    std::string src_type;
    // The presence of TYPE makes this a device-data source, named by index; otherwise it is a
    // field of the page, named by the two ids below.
    const bool is_dev_db_source = find_attribute(element, "TYPE", src_type);
    FIELD_TYPE_ID page_and_group;
    FIELD_TYPE_ID field;
    if (is_dev_db_source)
    {
        // Only the single-node type is accepted here; DEV_DB_LIST is possible for the children but
        // not for the source itself.
        ZAN_ASSERT(src_type == key_dev_db_node);
    }
    else
    {
        // These four attributes are read for a field source only. For a device-data source both
        // ids stay as constructed.
        page_and_group.category = get_attribute_text(element, "PAGE_NAME");
        page_and_group.name = get_attribute_text(element, "GUI_GROUP_NAME");
        field.category = get_attribute_text(element, "CATEGORY");
        field.name = get_attribute_text(element, "NAME");
    }
    // The type of the source, which may differ from that of the field the rule belongs to. The
    // values below are compared with the source, so they are created with this type.
    const std::string data_type = get_attribute_text(element, "DATA_TYPE");

    RANGE_BOUNDS bounds;
    for (const xercesc::DOMElement* child : child_elements(element))
    {
        std::unique_ptr<FIELD_VALUE> value;
        std::unique_ptr<MDEV_DATA_BRANCH_PATH> path;
        std::string default_text;
        // Runs for every child before its name is checked, so even an element that is skipped
        // afterwards must parse as a value. The DEFAULT text is read along but not used for a
        // source.
        parse_field_value(family, child, data_type, value, path, default_text);

        const std::string name = get_node_name(child);
        if (name != "FIELD_VALUE")
        {
            // Other elements are skipped; a source's bounds are never a default.
            bounds.take(name, value, path, /*marked=*/false);
            continue;
        }

        std::string mdev_field_type;
        // Has to be tested before the NAME attribute below: a fixed value carries its text in NAME
        // too and would otherwise be taken for the path of the source.
        if (value)
        {
            if (is_dev_db_source)
                rule.add_dev_db_source_value(index, std::move(value));
            else
                rule.add_field_source_value(page_and_group, field, std::move(value));
        }
        else if (find_attribute(child, "NAME", mdev_field_type))
        {
            // The node whose value is the source's value.
            ZAN_ASSERT(mdev_field_type == key_src_field);
            // Borrowed only for the check, before the path is moved into the rule. The source must
            // deliver one value, so a list is refused.
            const MDEV_DATA_BRANCH_PATH* branch_path = path.get();
            ZAN_ASSERT(branch_path->mdev_path_is_list() == false);
            rule.set_dev_db_source_path(index, std::move(path));
        }
        else if (is_dev_db_source)
        {
            // A path without NAME gives values to compare the source with, not the source itself.
            rule.add_dev_db_source_value_path(index, std::move(path));
        }
        else
        {
            rule.add_field_source_value_path(page_and_group, field, std::move(path));
        }
    }

    // At most one range per source element. A FIELD_VALUE_MIN_INCLUSIVE of 0 with a
    // FIELD_VALUE_MAX_EXCLUSIVE of 10 arrives with the inclusive flags true and false, which means
    // 0 <= x < 10.
    if (bounds.is_set())
        rule.set_source_value_range(page_and_group, field, std::move(bounds.min_value), std::move(bounds.min_path),
                                    bounds.min_inclusive, std::move(bounds.max_value), std::move(bounds.max_path),
                                    bounds.max_inclusive);
}
