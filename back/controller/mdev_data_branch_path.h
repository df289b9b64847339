#pragma once

#include "field_type_id.h"
#include "zan_family.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class FIELD_VALUE;
class MDEV_DATA_FILTER;
class MODEL;

// A path into the device-data tree, made of sections. Each section names one
// node level by a node name and usually a value that picks one node among the
// children of that name; the value is fixed, or taken from a field: from its
// cell in the model, or from its reset default when there is no design. A
// list path names a node whose children give the values; its filters narrow
// them.
//
// Field type descriptions and their dependent-dropdown and validation rules
// own their paths. The cached element list is the only state that changes
// after loading: it is filled just before a list read and cleared after it.
class MDEV_DATA_BRANCH_PATH
{
public:
    // One node level of the path.
    class MDEV_PATH_SECTION
    {
    public:
        MDEV_PATH_SECTION(ZAN_FAMILY family, const std::string& name);
        MDEV_PATH_SECTION(const MDEV_PATH_SECTION&) = delete;
        MDEV_PATH_SECTION& operator=(const MDEV_PATH_SECTION&) = delete;

        // The section without any context.
        virtual void get(std::string& name, std::string& value) const = 0;
        // The section resolved against a model, for a row of the field's group.
        virtual void get_from_model(MODEL* zan_model, std::string& name, std::string& value, int row) const = 0;
        // The section resolved without a model, as on reset.
        virtual void get_reset(std::string& name, std::string& value) const = 0;
        virtual bool is_by_field() const = 0;
        // Adds the field the section reads, if any.
        virtual void collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const = 0;
        virtual ~MDEV_PATH_SECTION();

    protected:
        std::string m_name;
        ZAN_FAMILY m_family;
    };

    // A section with a fixed value, which may be empty.
    class MDEV_PATH_SECTION_BY_VALUE : public MDEV_PATH_SECTION
    {
    public:
        MDEV_PATH_SECTION_BY_VALUE(ZAN_FAMILY family, const std::string& name, const std::string& value);

        void get(std::string& name, std::string& value) const override;
        void get_from_model(MODEL* zan_model, std::string& name, std::string& value, int row) const override;
        void get_reset(std::string& name, std::string& value) const override;
        bool is_by_field() const override { return false; }
        void collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const override;

    private:
        std::string m_value;
    };

    // A section whose value is the internal value of a field of a GUI group.
    class MDEV_PATH_SECTION_BY_FIELD : public MDEV_PATH_SECTION
    {
    public:
        MDEV_PATH_SECTION_BY_FIELD(ZAN_FAMILY family, const std::string& name, const GROUP_FIELD_KEY& field);

        // Refused: the value needs a model or the reset default.
        void get(std::string& name, std::string& value) const override;
        void get_from_model(MODEL* zan_model, std::string& name, std::string& value, int row) const override;
        void get_reset(std::string& name, std::string& value) const override;
        bool is_by_field() const override { return true; }
        void collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const override;

    private:
        GROUP_FIELD_KEY m_field;
    };

    typedef std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH>> PATH_LIST;
    typedef std::vector<MDEV_DATA_FILTER*> FILTER_LIST;

    // An empty path of the family, not a list, without filters.
    explicit MDEV_DATA_BRANCH_PATH(ZAN_FAMILY family);
    MDEV_DATA_BRANCH_PATH(const MDEV_DATA_BRANCH_PATH&) = delete;
    MDEV_DATA_BRANCH_PATH& operator=(const MDEV_DATA_BRANCH_PATH&) = delete;
    // Deletes the sections, then the filters.
    ~MDEV_DATA_BRANCH_PATH();

    // Exchanges everything two paths hold.
    void swap(MDEV_DATA_BRANCH_PATH& other);

    void add_section_by_value(const std::string& name, const std::string& value);
    // The first id holds the page name and the GUI group name.
    void add_section_by_field(const std::string& name, const FIELD_TYPE_ID& page_and_group, const FIELD_TYPE_ID& field);
    // Takes over a filter of a list path.
    void add_filter(std::unique_ptr<MDEV_DATA_FILTER> filter);

    void set_is_list(bool is_list) { m_is_list = is_list; }
    bool mdev_path_is_list() const { return m_is_list; }
    ZAN_FAMILY get_family() const { return m_family; }

    // Appends the path's elements: per section its node name and, when not
    // empty, its value, from the model and row or, for reset, from the reset
    // defaults. With a description (and the set of node names described so
    // far, shared by all paths of one rule), every field section whose node
    // name is not yet described adds "name is value" to it.
    void get_path_vector(MODEL* zan_model,
                         std::vector<std::string>& elements,
                         bool get_reset_path,
                         int row,
                         std::string* description,
                         std::unordered_set<std::string>* described_names) const;

    // The elements for the coming list read, also those of every filter's
    // relative path.
    void update_cached_path(MODEL* zan_model, bool get_reset_path, int row);
    void clear_cached_path();
    // An empty cache of a path with sections is refused.
    const std::vector<std::string>& get_cached_path() const;

    // Reads the path against the device-data tree with the model and row, or
    // for reset, and appends what it gives: a list path the values of the
    // children of its node that pass the filters (the node's own value when
    // none is added to an empty list, nothing when the node is missing), a
    // node path the value of its node. The filters' cached elements are
    // brought up to date for the read and cleared after it.
    void read_values(MODEL* zan_model, bool get_reset_path, int row, std::vector<const FIELD_VALUE*>& values);

    // The filters, or null when the path has none.
    const FILTER_LIST* get_sub_branches() const;

    // The fields the sections read and the fields the filters read.
    void collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const;

    // The path of the same data in the tree's user-string mapping branch,
    // which is keyed by node names alone: from "DEVICES" on, every node name
    // gets the prefix "USER_STRING_MAPPINGS_" and the values are dropped.
    static void to_user_string_mapping_path(const std::vector<std::string>& elements, std::vector<std::string>& mapped);
    // The user string that the device data gives for a value, looked up
    // through the paths in order; empty when nothing matches.
    static std::string find_value_text(const FIELD_VALUE& value, const PATH_LIST& paths);
    // The value of the node at the elements; a node without one is refused.
    static const FIELD_VALUE& get_node_value(const std::vector<std::string>& elements);

private:
    ZAN_FAMILY m_family;
    std::vector<std::unique_ptr<MDEV_PATH_SECTION>> m_dev_db_path;
    bool m_is_list;
    std::vector<std::string> m_cached_path_vector;
    // The filters as the device-data lookups take them, and their owners, in
    // the same order.
    FILTER_LIST m_filters;
    std::vector<std::unique_ptr<MDEV_DATA_FILTER>> m_owned_filters;
};
