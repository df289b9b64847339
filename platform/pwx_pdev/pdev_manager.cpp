/*
 * Answers questions about one family's packages and dies, mostly by passing them to a constant
 * table that the constructor reads and the manager then keeps. A family without a table file gets
 * an empty table instead of a null pointer, so the methods use the table without checking it. The
 * manager's own logic lies in finding the file, in reading die bump rails from a node tree that
 * the caller supplies, and in the switches that overrule the table's ratio and MOS answers.
 */
#include "pwx_pdev/pdev_manager.h"

#include "hrx_utn/utn_engine_data.h"
#include "ksb_mem/mem_strings.h"
#include "ksb_msg/msg_debug.h"
#include "pwx_pe/pe2.h"

#include <filesystem>
#include <stdexcept>

namespace
{
const char* const s_component = "pwx_pdev";

// The family's table, or the empty table when the family has none.
std::shared_ptr<const PDEV_TABLE> read_table(const std::string& family)
{
    const std::string folder = (std::filesystem::path(utn_get_engine_data_folder()) / "pdev").string();
    const std::string path = utn_find_tree_file(folder, family);
    if (path.empty())
    {
        if (MSG_D(nullptr).is_debug_enabled(s_component, 1))
            msg_local_vdebug_no_checking(s_component, "no package table for family %s", family.c_str());
        // An empty table, not null: every lookup method dereferences m_table unchecked.
        return std::make_shared<const PDEV_TABLE>();
    }
    if (MSG_D(nullptr).is_debug_enabled(s_component, 1))
        msg_local_vdebug_no_checking(s_component, "reading package table %s", path.c_str());
    return std::make_shared<const PDEV_TABLE>(path);
}
} // namespace

PDEV_MANAGER::PDEV_MANAGER(const std::string& family) : m_family(family)
{
    // Lower-casing comes before the check and the lookup, so "ABC" and "abc" lead to the same
    // table; the exception still quotes the name as the caller gave it.
    stl_tolower(m_family);
    if (!utn_is_plain_file_name(m_family))
        throw std::runtime_error("\"" + family + "\" cannot name the package table of a family");
    // An exception from reading the table leaves the constructor, so no manager exists without a
    // table.
    m_table = read_table(m_family);
}

PDEV_MANAGER::~PDEV_MANAGER() = default;

const std::string& PDEV_MANAGER::get_model_id_for_die(UTN_MICRO_TNODES_ENUM die_type,
                                                      UTN_MICRO_TNODES_ENUM node_kind,
                                                      const std::string& device_revision) const
{
    return m_table->get_model_id(die_type, node_kind, device_revision);
}

void PDEV_MANAGER::populate_mos_calculator(const PDEV_PKG_BALL_POWERS& pkg_ball_powers,
                                           THERMAL_CALC_MOS& mos_calculator,
                                           const std::string&,
                                           const std::string&) const
{
    // Only the ball ids are used, not their powers. With no balls, just the savings multiplier is
    // set.
    for (const auto& ball_power : pkg_ball_powers)
        mos_calculator.set_rail_sigma_factor(ball_power.first, m_table->get_sigma(ball_power.first));
    mos_calculator.set_savings_multiplier(m_table->get_savings_multiplier());
}

PDEV_TOPCELL_MODELS PDEV_MANAGER::retrieve_model_name_for_topcell(const std::string& device_revision,
                                                                  UTN_MICRO_TNODES_ENUM die_type,
                                                                  UTN_MICRO_TNODES_ENUM topcell_type) const
{
    // The die and topcell types share one enum, so the compiler would not notice if they were
    // swapped.
    return m_table->get_topcell_models(device_revision, die_type, topcell_type);
}

PDEV_PE_CATEGORY PDEV_MANAGER::get_molecule_category(const PE2& element,
                                                     UTN_MICRO_TNODES_ENUM die_type,
                                                     const std::string& device_revision) const
{
    // Only the element's type reaches the table: two elements of one type get the same category on
    // the same die and revision.
    return m_table->get_molecule_category(die_type, device_revision, element.get_type());
}

const std::vector<PE_HIER_CATEGORY_ENUM>& PDEV_MANAGER::get_top_level_categories() const
{
    return m_table->get_top_level_categories();
}

const std::vector<PE_HIER_CATEGORY_ENUM>& PDEV_MANAGER::get_child_categories(PE_HIER_CATEGORY_ENUM category) const
{
    return m_table->get_child_categories(category);
}

std::string PDEV_MANAGER::get_die_bump_rail(UTN_MICRO_TNODES_ENUM rail,
                                            const UTN_DAG_NODE& supply_node,
                                            const std::vector<UTN_MICRO_TNODES_ENUM>&,
                                            bool& first_bump_rail,
                                            bool& shared_bump_rail,
                                            bool) const
{
    // The names are looked up on the first call only and kept for later ones.
    static const UTN_MICRO_TNODES_ENUM s_supplies = utn_get_utn_micro_tnodes_enum_by_string("supplies");
    static const UTN_MICRO_TNODES_ENUM s_first = utn_get_utn_micro_tnodes_enum_by_string("first_bump_rail");
    static const UTN_MICRO_TNODES_ENUM s_shared = utn_get_utn_micro_tnodes_enum_by_string("shared_bump_rail");

    const UTN_DAG_NODE* supplies = supply_node.get_child(s_supplies);
    // Once a "supplies" child exists, the rail is sought only there; a rail missing from it is not
    // sought directly below supply_node.
    const UTN_DAG_NODE* rail_node = (supplies != nullptr ? supplies : &supply_node)->get_child(rail);

    // Cleared before the early return, so a missing rail never leaves the caller's old flag values
    // in place.
    first_bump_rail = false;
    shared_bump_rail = false;
    if (rail_node == nullptr)
        return utn_get_debug_string(rail);
    first_bump_rail = rail_node->get_data(s_first).to_float() != 0.0F;
    shared_bump_rail = rail_node->get_data(s_shared).to_float() != 0.0F;
    // Only non-empty text names a bump rail. A node storing "VDD_A" gives "VDD_A"; one storing a
    // number or "" gives the rail's own name, with the flags read above still standing.
    const UTN_VARIANT& bump = rail_node->get_stored_value();
    if (bump.get_kind() == UTN_VARIANT::KIND::TEXT && !bump.get_text().empty())
        return bump.get_text();
    return utn_get_debug_string(rail);
}

float PDEV_MANAGER::get_tt_to_max_ratio(const std::string& device_part_number,
                                        UTN_MICRO_TNODES_ENUM die_type,
                                        UTN_MICRO_TNODES_ENUM package_ball,
                                        const std::string& power_model,
                                        const std::string& speed_grade) const
{
    // With scaling disabled the table is not asked at all. Its lookup takes the power model first,
    // unlike this method, and the die and ball share one enum, so keep their order.
    const float ratio = m_pdev_disable_tt_to_max_scaling
                            ? PDEV_TABLE::s_default_tt_to_max_ratio
                            : m_table->get_tt_to_max_ratio(power_model, die_type, package_ball, speed_grade);
    // This switch alone decides on the line; the debug level is not asked here, as it is in
    // read_table. The part number serves only this message.
    if (m_pdev_show_tt_ippwrmod_data)
        msg_local_vdebug_no_checking(s_component, "tt-to-max ratio of %s, die %s, ball %s, model %s, grade %s: %g",
                                     device_part_number.c_str(), utn_get_debug_string(die_type),
                                     utn_get_debug_string(package_ball), power_model.c_str(), speed_grade.c_str(),
                                     static_cast<double>(ratio));
    return ratio;
}

bool PDEV_MANAGER::mos_is_available(const std::string& device_part_number, bool engineering_sample) const
{
    // The table is asked last: a listed part still gives false as an engineering sample.
    return !m_pdev_disable_mos && !engineering_sample && m_table->is_mos_part(device_part_number);
}
