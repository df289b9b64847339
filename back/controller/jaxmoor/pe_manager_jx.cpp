// The Jaxmoor element manager: its construction, the device-data paths of
// the selected part and its package nets. The elements are made in
// pe_manager_jx_creation.cpp, their leakage tree and powers are in
// pe_manager_jx_leakage.cpp, the thermal inputs and results in
// pe_manager_jx_thermal.cpp, the rail currents in
// pe_manager_jx_rail_currents.cpp, the I/O and transceiver banks in
// pe_manager_jx_io_banks.cpp and pe_manager_jx_xcvr_banks.cpp, and the
// preparation of an import in pe_manager_jx_import.cpp.

#include "jaxmoor/pe_manager_jx.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "jaxmoor/pe_manager_jx_internal.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pdev_zanm_manager.h"
#include "zan_exception.h"

#include <algorithm>
#include <utility>

namespace
{
const std::string s_vid_not_supported = "VID_CALC not supported for current family\n";
// The characters that may follow a specified net in a block-side net that
// it feeds.
const std::string s_suffix_starts = "_0123456789lr";
// The longest suffix (in characters, underscores included) of such a net.
const std::string::size_type s_max_suffix_length = 4;

std::string without_underscores(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    return text;
}

// Whether text continues prefix with a character of the suffix set (the
// prefix itself is not compared).
bool continues_with_suffix_start(const std::string& text, const std::string& prefix)
{
    return text.size() > prefix.size() && s_suffix_starts.find(text[prefix.size()]) != std::string::npos;
}

// The values of the children of a node (its own value when it has none), as
// texts in device-data order.
std::vector<std::string> child_value_texts(const MORAVEL_DEVICE_DATA_NODE* node, const std::string& tag)
{
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values(node, {tag}, values, nullptr);
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const FIELD_VALUE* value : values)
        texts.push_back(value->value_to_string());
    return texts;
}

// A branch path of one level whose value is the text of a field.
std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> field_branch(const std::string& level, const FIELD_TYPE_ID& field)
{
    auto branch = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    branch->add_section_by_field(level, field);
    return branch;
}

// The block-side net of a destination below its DEST_UIDS node.
const FIELD_VALUE* block_side_net(const MORAVEL_DEVICE_DATA_NODE* dest_uids, const std::string& destination)
{
    return MORAVEL_DEVICE_DATA::get_value(dest_uids, {destination, MORAVEL_DEVICE_DATA::s_tag_pkg_net},
                                          MORAVEL_DEVICE_DATA::FIND_THROW);
}
} // namespace

PE_MANAGER_JX::PE_MANAGER_JX(ZAN_FAMILY family)
    : PE_MANAGER_PE(family),
      m_input_temperature(0.0),
      m_max_junction_temperature(0.0),
      m_ambient_temperature(0.0),
      m_board_temperature(0.0),
      m_theta_jc(0.0),
      m_theta_cs(0.0),
      m_theta_sa(0.0),
      m_theta_jb(0.0),
      m_use_theta_jb(false),
      m_auto_compute_tj(false),
      m_top_level_leakage_pe(nullptr),
      m_total_power_at_max_tj(0.0),
      m_leakage_power_at_max_tj(0.0),
      m_thermal_limit_exceeded(false),
      m_thermal_limit_theta(0.0),
      m_max_ambient_temperature(0.0),
      m_next_instance_number(0)
{
}

PE_MANAGER_JX::~PE_MANAGER_JX() = default;

void PE_MANAGER_JX::update_device_data()
{
    const std::string part_key = get_part_key();
    if (m_pkg_nets_cache.count(part_key) != 0)
        return;
    // The part's entry is made with its first net, so a part without nets
    // (or whose lookup fails) is looked up again at the next update.
    const MORAVEL_DEVICE_DATA_NODE* pkg_nets = find_pkg_nets_node();
    for (const std::string& pkg_net : child_value_texts(pkg_nets, MORAVEL_DEVICE_DATA::s_tag_pkg_nets))
    {
        const std::string name = HELPERS::to_lower(pkg_net);
        PKG_NET_DESTINATIONS destinations;
        get_pkg_net_destinations(destinations, name);
        m_pkg_nets_cache[part_key][name] = std::move(destinations);
    }
}

void PE_MANAGER_JX::dump(std::ostream&)
{
}

void PE_MANAGER_JX::export_power_summary(int, std::ostream&)
{
    // The Jaxmoor manager has no power summary: nothing is written.
}

std::string PE_MANAGER_JX::get_core_rail_name()
{
    return jx_internal::s_core_rail;
}

std::string PE_MANAGER_JX::get_part_key()
{
    return get_main_field_package() + "_" + get_main_field_xcvr_grade() + "_" + get_main_field_device() + "_" +
           get_main_field_family();
}

void PE_MANAGER_JX::setup_vid_rails()
{
    throw ZAN_EXCEPTION(s_vid_not_supported, __FILE__, __LINE__);
}

void PE_MANAGER_JX::setup_vid_calculator()
{
    throw ZAN_EXCEPTION(s_vid_not_supported, __FILE__, __LINE__);
}

// Device-data paths of the selected part.

void PE_MANAGER_JX::append_device_path_to_family(std::vector<std::string>& path)
{
    static const auto s_branch = [] {
        auto branch = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
        branch->add_section_by_value(MORAVEL_DEVICE_DATA::s_tag_root, MORAVEL_DEVICE_DATA::s_tag_zan_data);
        branch->add_section_by_field(MORAVEL_DEVICE_DATA::s_tag_families, s_field_family);
        branch->add_section_by_field(MORAVEL_DEVICE_DATA::s_tag_devices, s_field_device);
        return branch;
    }();
    s_branch->get_path(*get_main_configuration(), path);
}

void PE_MANAGER_JX::append_device_path_to_device(std::vector<std::string>& path)
{
    static const auto s_branch = field_branch(MORAVEL_DEVICE_DATA::s_tag_xcvr_grades, s_field_xcvr_grade);
    append_device_path_to_family(path);
    s_branch->get_path(*get_main_configuration(), path);
}

void PE_MANAGER_JX::append_device_path_to_package(std::vector<std::string>& path)
{
    static const auto s_branch = field_branch(MORAVEL_DEVICE_DATA::s_tag_packages, s_field_package);
    append_device_path_to_device(path);
    s_branch->get_path(*get_main_configuration(), path);
}

void PE_MANAGER_JX::append_device_path_to_temperature_grade(std::string rail_name, std::vector<std::string>& path)
{
    append_device_path_to_package(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_temperature_grades);
    path.push_back(get_main_field_temp_grade());
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_rails);
    path.push_back(HELPERS::to_upper(std::move(rail_name)));
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_voltages);
}

// Package nets, part key and device facts.

const std::string& PE_MANAGER_JX::get_base_device()
{
    std::vector<std::string> path;
    append_device_path_to_family(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_base_device);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    return MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_value_string();
}

const MORAVEL_DEVICE_DATA_NODE* PE_MANAGER_JX::find_pkg_nets_node()
{
    std::vector<std::string> path;
    append_device_path_to_package(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_pkg_nets);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    return MORAVEL_DEVICE_DATA::find_node(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
}

void PE_MANAGER_JX::get_pkg_nets_device_node(PKG_NET_BLOCK_NETS& block_nets, const std::string& pkg_net_name)
{
    const MORAVEL_DEVICE_DATA_NODE* pkg_nets = find_pkg_nets_node();
    for (const std::string& pkg_net : child_value_texts(pkg_nets, MORAVEL_DEVICE_DATA::s_tag_pkg_nets))
    {
        const std::string name = HELPERS::to_lower(pkg_net);
        if (name != pkg_net_name)
            continue;
        const MORAVEL_DEVICE_DATA_NODE* dest_uids = MORAVEL_DEVICE_DATA::find_node(
            pkg_nets, {name, MORAVEL_DEVICE_DATA::s_tag_dest_uids}, MORAVEL_DEVICE_DATA::FIND_THROW);
        for (const std::string& destination : child_value_texts(dest_uids, MORAVEL_DEVICE_DATA::s_tag_dest_uids))
            block_nets[destination] = block_side_net(dest_uids, destination)->value_to_string();
    }
}

void PE_MANAGER_JX::get_pkg_net_destinations(PKG_NET_DESTINATIONS& destinations, const std::string& specified_net)
{
    const auto part = m_pkg_nets_cache.find(get_part_key());
    if (part != m_pkg_nets_cache.end())
    {
        const auto cached = part->second.find(specified_net);
        if (cached != part->second.end())
        {
            destinations = cached->second;
            return;
        }
    }

    const MORAVEL_DEVICE_DATA_NODE* pkg_nets = find_pkg_nets_node();
    for (const std::string& pkg_net : child_value_texts(pkg_nets, MORAVEL_DEVICE_DATA::s_tag_pkg_nets))
    {
        const std::string name = HELPERS::to_lower(pkg_net);
        const MORAVEL_DEVICE_DATA_NODE* dest_uids = MORAVEL_DEVICE_DATA::find_node(
            pkg_nets, {name, MORAVEL_DEVICE_DATA::s_tag_dest_uids}, MORAVEL_DEVICE_DATA::FIND_THROW);
        for (const std::string& destination : child_value_texts(dest_uids, MORAVEL_DEVICE_DATA::s_tag_dest_uids))
        {
            const std::string block_net = HELPERS::to_lower(block_side_net(dest_uids, destination)->value_to_string());
            if (pkg_net_matches(block_net, specified_net))
                destinations[destination].push_back(name);
        }
    }
}

bool PE_MANAGER_JX::pkg_net_matches(const std::string& pkg_net, const std::string& specified_net)
{
    if (pkg_net == specified_net)
        return true;
    ZAN_ASSERT(pkg_net.substr(0, 3) == "vcc");
    ZAN_ASSERT(specified_net.substr(0, 3) == "vcc");
    if (pkg_net.size() == 3 || specified_net.size() == 3)
        return false;

    const std::string bare_pkg_net = without_underscores(pkg_net);
    const std::string bare_specified_net = without_underscores(specified_net);
    if (bare_pkg_net == bare_specified_net)
        return true;
    if (!jx_internal::starts_with(pkg_net, specified_net) &&
        !jx_internal::starts_with(bare_pkg_net, bare_specified_net))
        return false;

    // The suffix length counts the underscores.
    const std::string::size_type difference = pkg_net.size() > specified_net.size()
                                                  ? pkg_net.size() - specified_net.size()
                                                  : specified_net.size() - pkg_net.size();
    if (difference > s_max_suffix_length)
        return false;
    if (continues_with_suffix_start(pkg_net, specified_net) && !ends_with(pkg_net, "_hps") &&
        !ends_with(pkg_net, "_sdm"))
        return true;
    return continues_with_suffix_start(bare_pkg_net, bare_specified_net);
}

bool PE_MANAGER_JX::ends_with(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int PE_MANAGER_JX::get_package_hssi_channel_count()
{
    std::vector<std::string> path;
    append_device_path_to_package(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_package_resource_counts);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_hssi_channel);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const int hssi_channels =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_value_int();
    ZAN_ASSERT(hssi_channels >= 0);
    return hssi_channels;
}
