/*
 * Turns a chain of sections into the element list that addresses a node in the device-data tree,
 * and reads the field values found there. Each section gives a node name and a value that is
 * fixed, converted from a model cell or taken from a field's reset default; get_path_vector
 * strings them together. read_values then fetches one node's value or, for a list path, the values
 * its filters let through, and the filters' cached elements must be filled before that lookup.
 * find_value_text goes the other way, from a value to its user string, along reset paths rewritten
 * for the mapping branch.
 */
#include "mdev_data_branch_path.h"

#include "field_type_description.h"
#include "field_value.h"
#include "helpers.h"
#include "mdev_data_filter.h"
#include "model.h"
#include "moravel_device_data.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <utility>

namespace
{
// Clears the filters' cached elements when a read ends, also by exception.
class CACHED_FILTER_PATHS
{
public:
    // Only a reference is kept, so the list must outlive the guard; in read_values it is a member
    // of the path being read.
    explicit CACHED_FILTER_PATHS(const MDEV_DATA_BRANCH_PATH::FILTER_LIST& filters) : m_filters(filters) {}
    ~CACHED_FILTER_PATHS()
    {
        for (MDEV_DATA_FILTER* filter : m_filters)
            filter->clear_cached_path();
    }
    // A copy would clear the same filters a second time, possibly in the middle of a read.
    CACHED_FILTER_PATHS(const CACHED_FILTER_PATHS&) = delete;
    CACHED_FILTER_PATHS& operator=(const CACHED_FILTER_PATHS&) = delete;

private:
    const MDEV_DATA_BRANCH_PATH::FILTER_LIST& m_filters;
};
} // namespace

MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION::MDEV_PATH_SECTION(ZAN_FAMILY family, const std::string& name)
    : m_name(name), m_family(family)
{
    // Field sections look up their architecture by this family, so it is checked before any read
    // needs it.
    ZAN_ASSERT(m_family != ZAN_FAMILY::INVALID);
}

MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION::~MDEV_PATH_SECTION() = default;

MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_VALUE::MDEV_PATH_SECTION_BY_VALUE(ZAN_FAMILY family,
                                                                              const std::string& name,
                                                                              const std::string& value)
    : MDEV_PATH_SECTION(family, name), m_value(value)
{
}

void MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_VALUE::get(std::string& name, std::string& value) const
{
    name = m_name;
    value = m_value;
}

// Model and row are ignored, so a fixed section resolves alike for every row, and also with a null
// model.
void MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_VALUE::get_from_model(MODEL*,
                                                                       std::string& name,
                                                                       std::string& value,
                                                                       int) const
{
    get(name, value);
}

void MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_VALUE::get_reset(std::string& name, std::string& value) const
{
    get(name, value);
}

void MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_VALUE::collect_field_dependencies(GROUP_FIELD_KEY_SET&) const
{
}

MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_FIELD::MDEV_PATH_SECTION_BY_FIELD(ZAN_FAMILY family,
                                                                              const std::string& name,
                                                                              const GROUP_FIELD_KEY& field)
    : MDEV_PATH_SECTION(family, name), m_field(field)
{
}

void MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_FIELD::get(std::string&, std::string&) const
{
    throw ZAN_EXCEPTION("This version of the function cannot be called on MDEV_PATH_SECTION_BY_FIELD.", __FILE__,
                        __LINE__);
}

void MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_FIELD::get_from_model(MODEL* zan_model,
                                                                       std::string& name,
                                                                       std::string& value,
                                                                       int row) const
{
    // The first part of the key gives the page as its category and the GUI group as its name; the
    // second part is the field within that group.
    const WORKSHEET* worksheet = zan_model->get_worksheet(m_field.first.category);
    const std::string& cell_text = worksheet->get_group_value(m_field.first.name, m_field.second, row);
    const FIELD_TYPE_DESCRIPTION* description =
        ZAN_ARCHITECTURE::get_architecture(m_family)->get_field_type_description(m_field.second);
    // The path needs the field's internal value, not the cell's text, so the field's description
    // converts it for this row.
    value = description->convert_user_string(zan_model, cell_text, row);
    name = m_name;
}

void MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_FIELD::get_reset(std::string& name, std::string& value) const
{
    // No cell is read here, which is why a reset path needs neither a model nor a row.
    const FIELD_TYPE_DESCRIPTION* description =
        ZAN_ARCHITECTURE::get_architecture(m_family)->get_field_type_description(m_field.second);
    value = description->get_reset_default_value()->value_to_string();
    name = m_name;
}

void MDEV_DATA_BRANCH_PATH::MDEV_PATH_SECTION_BY_FIELD::collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const
{
    fields.insert(m_field);
}

MDEV_DATA_BRANCH_PATH::MDEV_DATA_BRANCH_PATH(ZAN_FAMILY family) : m_family(family), m_is_list(false)
{
    ZAN_ASSERT(m_family != ZAN_FAMILY::INVALID);
}

MDEV_DATA_BRANCH_PATH::~MDEV_DATA_BRANCH_PATH()
{
    // Members are destroyed in reverse order of declaration, which would delete the owned filters
    // before the sections; clearing here makes the sections go first.
    m_dev_db_path.clear();
}

void MDEV_DATA_BRANCH_PATH::swap(MDEV_DATA_BRANCH_PATH& other)
{
    std::swap(m_family, other.m_family);
    m_dev_db_path.swap(other.m_dev_db_path);
    std::swap(m_is_list, other.m_is_list);
    m_cached_path_vector.swap(other.m_cached_path_vector);
    // Both filter vectors must change hands together, since m_filters points at objects that
    // m_owned_filters owns. Swapping vectors does not move those objects, so the pointers stay
    // valid.
    m_filters.swap(other.m_filters);
    m_owned_filters.swap(other.m_owned_filters);
}

void MDEV_DATA_BRANCH_PATH::add_section_by_value(const std::string& name, const std::string& value)
{
    m_dev_db_path.push_back(std::make_unique<MDEV_PATH_SECTION_BY_VALUE>(m_family, name, value));
}

void MDEV_DATA_BRANCH_PATH::add_section_by_field(const std::string& name,
                                                 const FIELD_TYPE_ID& page_and_group,
                                                 const FIELD_TYPE_ID& field)
{
    m_dev_db_path.push_back(
        std::make_unique<MDEV_PATH_SECTION_BY_FIELD>(m_family, name, GROUP_FIELD_KEY(page_and_group, field)));
}

void MDEV_DATA_BRANCH_PATH::add_filter(std::unique_ptr<MDEV_DATA_FILTER> filter)
{
    ZAN_ASSERT(filter != nullptr);
    m_owned_filters.push_back(std::move(filter));
    // The pointer is taken from the stored owner because the parameter is empty after the move.
    m_filters.push_back(m_owned_filters.back().get());
}

void MDEV_DATA_BRANCH_PATH::get_path_vector(MODEL* zan_model,
                                            std::vector<std::string>& elements,
                                            bool get_reset_path,
                                            int row,
                                            std::string* description,
                                            std::unordered_set<std::string>* described_names) const
{
    ZAN_ASSERT(get_reset_path || (zan_model != nullptr));
    auto branches_iter = m_dev_db_path.begin();
    const auto branches_end = m_dev_db_path.end();
    // At least one section is required, which holds for update_cached_path, read_values and
    // find_value_text too, as they all come through here.
    ZAN_ASSERT((branches_iter != branches_end));
    for (; branches_iter != branches_end; ++branches_iter)
    {
        const MDEV_PATH_SECTION& section = **branches_iter;
        std::string name;
        std::string value;
        if (get_reset_path)
            section.get_reset(name, value);
        else
            section.get_from_model(zan_model, name, value, row);
        elements.push_back(name);
        // An empty value adds no element, so a name may be followed directly by the next name:
        // sections GRADE with value 2 and LIST with an empty value give GRADE, 2, LIST.
        if (!value.empty())
            elements.push_back(value);
        // described_names must be set whenever description is. The insert comes last in the
        // condition, so a fixed section does not mark its name as described. Field sections GRADE
        // with 2 and TEMP with 85 add "GRADE is 2, TEMP is 85"; a later GRADE adds nothing.
        if (description != nullptr && section.is_by_field() && described_names->insert(name).second)
        {
            if (!description->empty())
                *description += ", ";
            *description += name + " is " + value;
        }
    }
}

void MDEV_DATA_BRANCH_PATH::update_cached_path(MODEL* zan_model, bool get_reset_path, int row)
{
    // get_path_vector appends, so without this the cache would hold the old path followed by the
    // new one.
    m_cached_path_vector.clear();
    get_path_vector(zan_model, m_cached_path_vector, get_reset_path, row, nullptr, nullptr);
    for (MDEV_DATA_FILTER* filter : m_filters)
        filter->update_cached_path(zan_model, get_reset_path, row);
}

void MDEV_DATA_BRANCH_PATH::clear_cached_path()
{
    m_cached_path_vector.clear();
    for (MDEV_DATA_FILTER* filter : m_filters)
        filter->clear_cached_path();
}

const std::vector<std::string>& MDEV_DATA_BRANCH_PATH::get_cached_path() const
{
    // Every section adds at least its name, so an empty cache on a path with sections means that
    // it was not filled since the last clear.
    ZAN_ASSERT((!m_cached_path_vector.empty() || m_dev_db_path.empty()));
    return m_cached_path_vector;
}

void MDEV_DATA_BRANCH_PATH::read_values(MODEL* zan_model,
                                        bool get_reset_path,
                                        int row,
                                        std::vector<const FIELD_VALUE*>& values)
{
    // A local list is used, so this path's own cache stays as it was; only the filters' caches
    // change during the read.
    std::vector<std::string> elements;
    get_path_vector(zan_model, elements, get_reset_path, row, nullptr, nullptr);
    // Set up before the first filter is updated, so that an exception in the loop below or in the
    // lookup still clears the filters already filled.
    const CACHED_FILTER_PATHS cached_filter_paths(m_filters);
    for (MDEV_DATA_FILTER* filter : m_filters)
        filter->update_cached_path(zan_model, get_reset_path, row);
    if (m_is_list)
    {
        std::string user_string;
        MORAVEL_DEVICE_DATA::get_values(MORAVEL_DEVICE_DATA::get_root().get(), elements, values, user_string,
                                        get_sub_branches());
    }
    else
    {
        // Appends exactly one pointer; a node without a value is refused in get_node_value instead
        // of leaving the list unchanged.
        values.push_back(&get_node_value(elements));
    }
}

const MDEV_DATA_BRANCH_PATH::FILTER_LIST* MDEV_DATA_BRANCH_PATH::get_sub_branches() const
{
    return m_filters.empty() ? nullptr : &m_filters;
}

void MDEV_DATA_BRANCH_PATH::collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const
{
    for (const auto& section : m_dev_db_path)
        section->collect_field_dependencies(fields);
    // A filter's fields also decide which values a list gives, so they count as dependencies like
    // those of the sections.
    for (const MDEV_DATA_FILTER* filter : m_filters)
        filter->get_relative_path().collect_field_dependencies(fields);
}

void MDEV_DATA_BRANCH_PATH::to_user_string_mapping_path(const std::vector<std::string>& elements,
                                                        std::vector<std::string>& mapped)
{
    bool seen_devices = false;
    bool take = true;
    // With ROOT, DEVICES, D1, GRADE, 2 the result is ROOT, USER_STRING_MAPPINGS_DEVICES,
    // USER_STRING_MAPPINGS_GRADE: ROOT is copied as it stands, while D1 and 2 are dropped as
    // values.
    for (const std::string& element : elements)
    {
        if (element == MORAVEL_DEVICE_DATA::s_tag_devices)
            seen_devices = true;
        if (!seen_devices)
        {
            mapped.push_back(element);
            continue;
        }
        // From DEVICES on, node names and values alternate.
        if (take)
            mapped.push_back(MORAVEL_DEVICE_DATA::s_tag_user_string_mappings + "_" + element);
        // The alternation relies on every section from DEVICES on, except the last, having a
        // non-empty value. get_path_vector leaves an empty one out, and the next name would then
        // stand in a value's place and be dropped.
        take = !take;
    }
}

std::string MDEV_DATA_BRANCH_PATH::find_value_text(const FIELD_VALUE& value, const PATH_LIST& paths)
{
    // No path gives no text, whether or not any device data is loaded.
    if (paths.empty())
        return std::string();
    // Holding the shared pointer through the loop keeps the tree of the list lookups alive while
    // their candidates are compared.
    const std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> root = MORAVEL_DEVICE_DATA::get_root();
    for (const auto& path : paths)
    {
        std::vector<std::string> elements;
        // There is no model here, so field sections use their reset defaults. From DEVICES on
        // these values do not affect the result, because the mapping drops them.
        path->get_path_vector(nullptr, elements, /*get_reset_path=*/true, 0, nullptr, nullptr);
        std::vector<std::string> mapped;
        to_user_string_mapping_path(elements, mapped);
        if (path->mdev_path_is_list())
        {
            std::vector<const FIELD_VALUE*> values;
            std::string user_string;
            // The null argument passes no filters, so a value that the path's filters would leave
            // out can still be given its text.
            MORAVEL_DEVICE_DATA::get_values(root.get(), mapped, values, user_string, nullptr);
            for (const FIELD_VALUE* candidate : values)
            {
                if (*candidate == value)
                    return candidate->get_user_string_or_value();
            }
        }
        else
        {
            // A node path needs its node in the mapping branch: a missing value is refused here,
            // and the search does not go on to the next path.
            const FIELD_VALUE& candidate = get_node_value(mapped);
            if (candidate == value)
                return candidate.get_user_string_or_value();
        }
    }
    return std::string();
}

const FIELD_VALUE& MDEV_DATA_BRANCH_PATH::get_node_value(const std::vector<std::string>& elements)
{
    const FIELD_VALUE* value = MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(), elements,
                                                              MORAVEL_DEVICE_DATA::FIND_THROW);
    // The message joins the elements to show which path failed, for example DEVICES|D1|GRADE|2.
    ZAN_ASSERT_MSG(value != nullptr, "No data found at device path " + HELPERS::join_strings(elements, "|"));
    return *value;
}
