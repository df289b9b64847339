// The creation of Jaxmoor elements: the element factory by node type, the
// elements of the leakage tree, and the transceiver bandgap elements.

#include "jaxmoor/pe_manager_jx.h"

#include "field_value.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "power_dag_cache.h"
#include "pwx_pe_jx/pe_jx_clock.h"
#include "pwx_pe_jx/pe_jx_dsp.h"
#include "pwx_pe_jx/pe_jx_hps.h"
#include "pwx_pe_jx/pe_jx_hssi.h"
#include "pwx_pe_jx/pe_jx_io.h"
#include "pwx_pe_jx/pe_jx_io_buffer.h"
#include "pwx_pe_jx/pe_jx_lab.h"
#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_pe_jx/pe_jx_mlab.h"
#include "pwx_pe_jx/pe_jx_ram.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>

// The element factory, and the types and names of the leakage and bandgap
// elements.
namespace
{
namespace jx_elements
{
// The transceiver bandgap elements: the child's type and name, the parent's
// base-device attribute and rail.
const UTN_MICRO_TNODES_ENUM s_bandgap_child_type = 5933;
const std::string s_bandgap_child_name = "xbandgap_top";
const std::string s_attribute_base_device = "base_device";
const std::string s_bandgap_rail = "vcceht";

// One signature for every element class, so that rows building different classes can sit in the
// same table. The caller gets ownership through the returned pointer.
typedef std::function<std::unique_ptr<PE>(int, UTN_MICRO_TNODES_ENUM, const UTN_DAG_NODE*, PE*)> MAKER;

// Builds a MAKER for a class whose constructor takes exactly the four MAKER arguments. A class
// that needs more, such as PE_JX_IO_BUFFER with its extra flag, gets a lambda of its own in the
// table.
template <typename ELEMENT>
MAKER maker()
{
    return [](int instance, UTN_MICRO_TNODES_ENUM type, const UTN_DAG_NODE* root, PE* parent) {
        return std::make_unique<ELEMENT>(instance, type, root, parent);
    };
}

// One row of the factory: the first node types it takes (a range), the
// second node types it needs (none: any), the class and its categories (an
// invalid detailed category leaves the class's own).
struct FACTORY_ROW
{
    // Both ends of the range belong to it, so a row for a single node type repeats the same number
    // in first and last.
    UTN_MICRO_TNODES_ENUM first;
    UTN_MICRO_TNODES_ENUM last;
    std::vector<UTN_MICRO_TNODES_ENUM> second_types;
    // When set, create_top_level_pe swaps the root of the top-level type for the one of
    // s_io_buffer_model before it calls make.
    bool uses_buffer_model;
    MAKER make;
    PE_POWER_CATEGORY_ENUM power_category;
    PE_DETAILED_POWER_CATEGORY_ENUM detailed_category;

    // Tests the range first, then the second type. Type 185 with second type 5850 matches the
    // buffer row; 185 with 4000 fails there and falls through to the plain I/O row, whose empty
    // list accepts it. Type 5270 matches the clock row, since it lies between 5261 and 5282.
    bool matches(UTN_MICRO_TNODES_ENUM type, UTN_MICRO_TNODES_ENUM second) const
    {
        return type >= first && type <= last &&
               (second_types.empty() ||
                std::find(second_types.begin(), second_types.end(), second) != second_types.end());
    }
};

const std::string s_io_buffer_model = "io_buffer_model";

// Earlier rows win: the I/O buffer sub-types come before the other I/O
// elements.
const FACTORY_ROW s_factory[] = {
    {185,
     185,
     {5849, 5850, 5851},
     true,
     [](int instance, UTN_MICRO_TNODES_ENUM type, const UTN_DAG_NODE* root, PE* parent) -> std::unique_ptr<PE> {
         return std::make_unique<PE_JX_IO_BUFFER>(instance, type, root, parent, true);
     },
     PE_POWER_CATEGORY_IO,
     PE_DETAILED_POWER_CATEGORY_IO_BUFFER},
    {185, 185, {}, false, maker<PE_JX_IO>(), PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO},
    {3905, 3905, {}, false, maker<PE_JX_HSSI>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_INVALID},
    {3982, 3982, {}, false, maker<PE_JX_HSSI>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_INVALID},
    {3992, 3992, {}, false, maker<PE_JX_MLAB>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_INVALID},
    {4000, 4000, {}, false, maker<PE_JX_LAB>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_INVALID},
    {4086, 4086, {}, false, maker<PE_JX_DSP>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_DSP},
    {4744, 4744, {}, false, maker<PE_JX_RAM>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_RAM},
    {5261, 5282, {}, false, maker<PE_JX_CLOCK>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_CLOCK},
    {5808, 5808, {}, false, maker<PE_JX_HPS>(), PE_POWER_CATEGORY_PROCESSOR, PE_DETAILED_POWER_CATEGORY_HPS},
};

// The configuration type of the PLL rows and the type of their PLL elements.
const std::string s_pll_config_type = "pll_row_configuration";
const UTN_MICRO_TNODES_ENUM s_pll_type = 4023;
} // namespace jx_elements
} // namespace

// Only forgets the pointer; the element itself is not destroyed here. It has to run before
// set_top_level_leakage_pe can register another element, because that method asserts that none is
// set.
void PE_MANAGER_JX::reset_top_level_leakage_pe()
{
    m_top_level_leakage_pe = nullptr;
}

// Picks the first factory row that fits the ID's top-level type and the second type, builds the
// element and sets its categories. The caller owns the result: unlike create_leakage_pe, this
// method neither stores it in m_power_elements nor links it to the parent, which is only handed to
// the constructor.
std::unique_ptr<PE> PE_MANAGER_JX::create_top_level_pe(const PE_TYPE_ID& pe_type_id,
                                                       UTN_MICRO_TNODES_ENUM type,
                                                       PE* parent)
{
    // The number is drawn before the row lookup, so a node type that is refused still uses one up.
    const int instance = static_cast<int>(next_instance_number());
    const UTN_MICRO_TNODES_ENUM top_level_type = pe_type_id.top_level_type;
    const std::string family = get_debug_family_name();
    // Fetched for every node type, also one that is refused below.
    const UTN_DAG_NODE* root = get_power_dag(utn_get_debug_string(top_level_type), family.c_str());

    // The search stops at the first match, which is why the order of the rows decides between the
    // two rows for 185.
    const auto* row = std::find_if(
        std::begin(jx_elements::s_factory), std::end(jx_elements::s_factory),
        [&](const jx_elements::FACTORY_ROW& candidate) { return candidate.matches(top_level_type, type); });
    if (row == std::end(jx_elements::s_factory))
        throw ZAN_EXCEPTION("Unhandled top-level PE type!", __FILE__, __LINE__);
    // This has to happen before make runs, since the root is a constructor argument.
    if (row->uses_buffer_model)
        root = get_power_dag(jx_elements::s_io_buffer_model.c_str(), family.c_str());

    // The element is built with the top-level type; the second type serves only to choose the row.
    std::unique_ptr<PE> element = row->make(instance, top_level_type, root, parent);
    element->set_power_category(row->power_category);
    if (row->detailed_category != PE_DETAILED_POWER_CATEGORY_INVALID)
        element->set_detailed_power_category(row->detailed_category);
    return element;
}

void PE_MANAGER_JX::configure_new_pe(PE&, ZAN_CONFIGURATION&)
{
}

// Compares the element's current type, not its class: create_leakage_pe gives each new element the
// type its caller passes, so a PE_JX_LEAKAGE with another type is not the top-level one.
bool PE_MANAGER_JX::is_top_level_leakage_pe(const PE& element)
{
    // The node-type table is fixed, so the name converts to the same value
    // on every call; the power visitors ask once per element.
    static const UTN_MICRO_TNODES_ENUM s_top_level_type =
        PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type);
    return element.get_type() == s_top_level_type;
}

// Returns the current number and then advances it: if the counter stands at 7, the caller gets 7
// and the next caller 8.
unsigned PE_MANAGER_JX::next_instance_number()
{
    return m_next_instance_number++;
}

// Keeps a plain pointer without taking ownership. Only one element can be registered at a time; a
// second call needs reset_top_level_leakage_pe first.
void PE_MANAGER_JX::set_top_level_leakage_pe(PE_JX_LEAKAGE* element)
{
    ZAN_ASSERT(m_top_level_leakage_pe == nullptr);
    m_top_level_leakage_pe = element;
}

// Builds one element of the leakage tree, files it under its configuration and returns a plain
// pointer to it. The group in m_power_elements owns the element, so the pointer is good only while
// that group keeps it. Registering the top-level element is left to the caller.
PE_JX_LEAKAGE* PE_MANAGER_JX::create_leakage_pe(const std::string& config_type,
                                                int config_id,
                                                ZAN_CONFIGURATION*,
                                                const std::string& name,
                                                UTN_MICRO_TNODES_ENUM type,
                                                PE* parent,
                                                bool link)
{
    // The shared power-database cache keeps the root for the process.
    const UTN_DAG_NODE* utn_root =
        get_power_dag(PE_JX_LEAKAGE::s_top_level_type.c_str(), get_debug_family_name().c_str());
    ZAN_ASSERT(utn_root != nullptr);

    const int instance = static_cast<int>(next_instance_number());
    auto element = std::make_unique<PE_JX_LEAKAGE>(
        instance, PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type), utn_root, parent);
    PE_JX_LEAKAGE* new_pe = element.get();
    ZAN_ASSERT(new_pe != nullptr);
    new_pe->set_power_category(PE_POWER_CATEGORY_LEAKAGE);
    new_pe->set_detailed_power_category(PE_DETAILED_POWER_CATEGORY_LEAKAGE);
    new_pe->set_name(name);
    // Replaces the top-level leakage type given to the constructor, so every element of the tree
    // shares one root but can carry its own type.
    new_pe->set_type(type);
    new_pe->set_count(1);
    // An element without a parent is linked to nothing, as the top of a tree needs.
    if (parent != nullptr)
        parent->add_linked_power_element(new_pe, link);
    // The square brackets create the entry for a configuration seen for the first time. Ownership
    // moves into the group here, so later code must use new_pe and not element.
    m_power_elements[config_type][static_cast<uint32_t>(config_id)].push_back(PE_GROUP(std::move(element), 1, ""));
    return new_pe;
}

// Adds two groups to the configuration: a child element with count 1, and a parent element with
// the given count that carries the supply and the base-device attribute and links to the child.
// With instances 4, the groups hold counts 1 and 4.
void PE_MANAGER_JX::create_bandgap_pes(const std::string& config_type,
                                       int config_id,
                                       const UTN_MICRO_TNODES_ENUM& bandgap_type,
                                       int instances)
{
    const std::string family = get_debug_family_name();
    const UTN_DAG_NODE* utn_root =
        get_power_dag(PE_BASE::utn_get_micro_tnode_enum_string(bandgap_type).c_str(), family.c_str());
    ZAN_ASSERT(utn_root != nullptr);
    PE_GROUPS& groups = m_power_elements[config_type][static_cast<uint32_t>(config_id)];

    // Built from the bandgap type and its root like the parent, and given its own type and name
    // afterwards. The null parent is deliberate in the order of steps: the parent does not exist
    // yet and is linked further down.
    auto bandgap =
        std::make_unique<PE_JX_HSSI>(static_cast<int>(next_instance_number()), bandgap_type, utn_root, nullptr);
    PE_JX_HSSI* bandgap_pe = bandgap.get();
    ZAN_ASSERT(bandgap_pe != nullptr);
    bandgap_pe->set_type(jx_elements::s_bandgap_child_type);
    bandgap_pe->set_name(jx_elements::s_bandgap_child_name);
    // The group now owns the child; bandgap_pe still points to it for the link below.
    groups.push_back(PE_GROUP(std::move(bandgap), 1, ""));

    auto parent =
        std::make_unique<PE_JX_HSSI>(static_cast<int>(next_instance_number()), bandgap_type, utn_root, nullptr);
    PE_JX_HSSI* parent_pe = parent.get();
    ZAN_ASSERT(parent_pe != nullptr);
    parent_pe->set_type(bandgap_type);

    std::vector<std::string> path;
    append_device_path_to_temperature_grade(jx_elements::s_bandgap_rail, path);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> vcceht_voltages;
    get_device_data_values(root.get(), path, vcceht_voltages, nullptr);
    // The path must lead to exactly one voltage, because the first value is taken as the supply of
    // the rail.
    ZAN_ASSERT(vcceht_voltages.size() == 1);
    parent_pe->add_power_supply(PE_BASE::utn_get_micro_tnode_enum_from_string(jx_elements::s_bandgap_rail),
                                vcceht_voltages.front()->get_value_int());

    // The family level is the architecture's name here, not main:family.
    const std::vector<std::string> base_device_path = {
        MORAVEL_DEVICE_DATA::s_tag_root,        MORAVEL_DEVICE_DATA::s_tag_zan_data,
        MORAVEL_DEVICE_DATA::s_tag_families,    family,
        MORAVEL_DEVICE_DATA::s_tag_devices,     get_main_field_device(),
        MORAVEL_DEVICE_DATA::s_tag_base_device, MORAVEL_DEVICE_DATA::s_tag_base_device};
    parent_pe->add_attribute(
        jx_elements::s_attribute_base_device,
        MORAVEL_DEVICE_DATA::get_value(root.get(), base_device_path, MORAVEL_DEVICE_DATA::FIND_THROW)
            ->value_to_string(),
        false);
    parent_pe->set_power_category(PE_POWER_CATEGORY_TRANSCEIVER);
    parent_pe->add_linked_power_element(bandgap_pe, false);
    groups.push_back(PE_GROUP(std::move(parent), static_cast<uint32_t>(instances), ""));
}

// Tells whether some PLL row configuration holds an element of the PLL type; it collects and
// changes nothing. A missing configuration type throws, while one that is present without such an
// element gives false.
bool PE_MANAGER_JX::get_pll_power_elements()
{
    // Looked up with find, since square brackets would insert an empty entry and hide the missing
    // configuration.
    const auto type_groups = m_power_elements.find(jx_elements::s_pll_config_type);
    if (type_groups == m_power_elements.end())
        throw ZAN_EXCEPTION("No configuration found for configuration type \"" + jx_elements::s_pll_config_type + "\"",
                            __FILE__, __LINE__);
    for (const auto& [config_id, groups] : type_groups->second)
    {
        for (const PE_GROUP& group : groups)
        {
            // A group may hold no element, so the pointer is tested before its type is read. The
            // first match settles the answer.
            if (group.pe != nullptr && group.pe->get_type() == jx_elements::s_pll_type)
                return true;
        }
    }
    return false;
}
