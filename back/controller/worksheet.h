#pragma once

#include "changed_rows.h"
#include "field_type_id.h"
#include "import_data.h"
#include "zan_configuration_description.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class FIELD_TYPE_DESCRIPTION;
class FIELD_VALUE;
class GUI_GROUP_DESCRIPTION;
class IMPORT_RULE;
class MODEL;
class PE_MANAGER_INTERFACE;
class RANGE;
class XML_PARSER_ZAN;
class ZAN_ARCHITECTURE;
class ZAN_FIELD_INDEX;

// One page of a design: its GUI groups, the ranges that hold the cells of
// their fields and the ids of the configurations that its groups own in the
// power-element manager. Range names are unique across all worksheets of the
// model. The page "Hidden" holds the hidden ranges of dropdown choices of the
// other pages' dropdown cells, one per cell: "Dropdown_List_" + range name +
// "_" + row. Their choices are kept by the cells' ranges, in lists that many
// cells share; the page builds a range object for such a name only when it
// is asked for one.
//
// A field's location is a FIELD_TYPE_ID holding the page name in its category
// and the GUI group's id in its name, as the model records it.
class WORKSHEET
{
public:
    // The set of (configuration id, row) of one configuration type.
    typedef std::set<std::pair<int, unsigned>> CONFIGURATION_ROWS;

    static constexpr const char* s_hidden_worksheet_name = "Hidden";
    // The text of an imported cell for which the file gave no value
    // (RANGE::mark_for_field_value) until the next validation gives it its
    // field's value.
    static constexpr const char* s_set_to_default_marker = "__SET_TO_DEFAULT_VALUE_AT_IMPORT__";

    // The page of the model as the architecture reader gives it: its GUI
    // groups, each knowing the configuration types of its fields. The model
    // must have its manager. No range exists yet: reset_ranges creates them.
    WORKSHEET(MODEL* model, const std::string& name, const XML_PARSER_ZAN& reader);
    // Deletes the ranges and the group descriptions; the configurations
    // belong to the manager.
    virtual ~WORKSHEET();
    WORKSHEET(const WORKSHEET&) = delete;
    WORKSHEET& operator=(const WORKSHEET&) = delete;

    // Passes the page's changes on through the model.
    virtual void propagate_changes();
    // Regenerates the rows that the page's entries generate on other pages;
    // only the I/O and IP page has such entries, any other refuses.
    virtual void update_ips();
    // Every group back to its default rows and every input cell to its reset
    // value (creating the ranges on first use), the page's error and warning
    // ranges found again, and every configuration whose master group is on
    // this page created anew, ids from 0 in row order.
    virtual void reset_ranges();
    // Fills the input fields of every group from the file through their
    // import rules for the format and version, and keeps the warnings given
    // (the pre-import hook's) and those of the rules as import warnings.
    // Row and row_related groups grow to keep five rows beyond the imported
    // ones. An own file of a supported older version is read leniently
    // (lines without a key are skipped, fields may give different numbers of
    // values); any other file strictly, where fields of one group that give
    // different numbers of values fail the import. An empty value leaves
    // the cell's text and marks the cell to take its field's value at the
    // next validation (RANGE::mark_for_field_value); fields without rule keep their reset values
    // with their changed flags lowered over the imported rows. Stops at the
    // first failure, keeping what was written.
    virtual void import_data(IMPORT_DATA& data,
                             const std::string& version,
                             IMPORT_DATA::IMPORT_FORMAT format,
                             const std::vector<std::string>& warnings);
    // Whether a field of the page reads lines of the block by key from own
    // files of the version.
    bool reads_block(const std::string& block, const std::string& version) const;
    // The older versions of own files that the import reads leniently.
    virtual bool is_supported_version(const std::string& version) const;
    // Adds one line per row to write to the block of each group, named by
    // the group id: the one row of a group that does not expand, every row
    // of a supply group unless all are default rows, and the rows up to the
    // last non-default one of other groups.
    virtual void export_data(IMPORT_DATA& data);
    // Writes the output lines of every group ("row id,range name,text"),
    // with the text escaped as in design files: of a row group its rows off
    // their reset values, every row when the group has no input field; INI
    // switches add input fields, unchanged rows and the purpose, leave out
    // backend fields and name supply rows by their rails.
    virtual void dump(std::ostream& output);
    // Fills the line with range name and cell text of each input field of
    // the group in the row that is not a backend field or is exported
    // anyway; whether the line holds any key.
    bool collect_export_line(ETL_HASH<std::string>& line, const GUI_GROUP_DESCRIPTION& group, unsigned row) const;
    // An unknown range is refused.
    virtual void resize_range(const std::string& range_name, unsigned rows, unsigned columns);
    // Sends the lock state of a cell (mode 0 for input, 3 for output cells)
    // when forced or when it differs from the state last sent, which the row
    // keeps in its column 0: the front end's cells show unlocked until a
    // lock state is sent for them. An unknown range is ignored.
    virtual void lock_input_cell(bool lock, const std::string& range_name, unsigned row, unsigned column, bool force);
    virtual void lock_output_cell(bool lock, const std::string& range_name, unsigned row, unsigned column, bool force);
    // Checks the changed and dependent-changed cells of an input field of
    // the group at the location, then writes its changed cells into the
    // configurations that the group feeds.
    virtual void update_field(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field);

    MODEL* get_model() const { return m_model; }
    const std::string& get_name() const { return m_name; }

    // Creates a range of rows x columns empty cells, announcing a backend
    // range with "create_backend_range". With unique, a name that any
    // worksheet of the model already holds is refused.
    RANGE* add_range(const std::string& range_name, bool is_backend, unsigned rows, unsigned columns, bool unique);
    // On the page "Hidden", also the hidden range of a dropdown cell that
    // has one: "Dropdown_List_" + range name + "_" + row.
    bool has_range(const std::string& range_name) const;
    // An unknown range name is refused. The hidden range of a dropdown cell
    // is a copy of the cell's choices, built at the first call and kept up
    // to date with them.
    RANGE* get_range(const std::string& range_name) const;

    // An unknown group is refused.
    GUI_GROUP_DESCRIPTION* get_group_description(const std::string& group_id) const;
    // Every GUI group of the page by name, in the table's own order.
    const std::unordered_map<std::string, std::unique_ptr<GUI_GROUP_DESCRIPTION>>& get_gui_group_descriptions() const
    {
        return m_gui_group_descriptions;
    }
    // The group of a range; empty when the range belongs to no group.
    std::string get_group_of_range(const std::string& range_name) const;
    // The description of the field whose cells the range holds; a range
    // outside every group or a group without such a field is refused.
    const FIELD_TYPE_DESCRIPTION* get_field_type_of_range(const std::string& range_name) const;

    // The text of a field's cell in a row of its GUI group (row 0 when the
    // group does not expand), as the user sees it: a dropdown field shows
    // its user string.
    std::string get_group_value(const std::string& group_id, const FIELD_TYPE_ID& field, int row) const;

    // The worksheet that holds the configuration ids of the type: this one
    // when it does, else the page of the type's master group.
    WORKSHEET* get_configuration_worksheet(const std::string& config_type);
    // The ids of the type's configurations that this page's groups created,
    // in row order; a type without ids is refused.
    const std::vector<int>& get_configuration_ids(const std::string& config_type) const;

    // One input cell back to its reset value: its lock, its dropdown
    // choices and its text, each written with the set flag given.
    void set_row_value(const FIELD_TYPE_DESCRIPTION& description,
                       const std::string& range_name,
                       unsigned row,
                       bool set_flag);
    // One row of a row or row_related group back to its reset values, with
    // the configurations that its configuration-affecting fields feed
    // rebuilt from the reset texts.
    void reset_row(const std::string& group_id, unsigned row);
    // The first row, from the first row given on, of a row or row_related
    // group whose input cells all hold their reset values; -1 when none does.
    int find_default_row(const std::string& group_id, int32_t first_row = 0) const;
    // Whether every input cell of the row holds its field's reset value.
    bool is_default_row(const GUI_GROUP_DESCRIPTION& group, unsigned row) const;
    // Whether the group has an input field; a row group without one holds
    // results only, in the rows that the architecture gives it.
    bool has_input_field(const GUI_GROUP_DESCRIPTION& group) const;
    // Grows a row or row_related group by the rows: every range grows, the
    // new input cells get their reset values with the set flag, and every
    // configuration type mastered by the group gets one configuration per
    // new row. Returns the index of the group's last row. A group never
    // shrinks here (only a reset removes rows) and never ends without rows,
    // and never grows past IMPORT_DATA::s_max_page_rows rows: a growth past
    // it is refused, naming the page and the limit.
    unsigned resize_group(const std::string& group_id, int rows_to_add);
    // Of the rows, those that the group can grow by within the row limit.
    unsigned room_for_rows(const std::string& group_id, unsigned rows) const;
    // Grows each group asked for by five rows (fewer at the row limit),
    // then passes the changes on.
    void apply_pending_resizes();
    // Locks every cell of every output field.
    void lock_output_ranges();
    // Queues the shape, the rows' lock states and dropdown choices and the
    // texts of every range of every group (RANGE::show_whole), output
    // fields' locks with their mode.
    void show_whole_page();

    // Records, once at model initialisation, the GUI group in which each
    // input field is entered and the configuration type that it feeds.
    void register_input_fields();
    // Keeps the text a range's cell held before the front end's edit; a
    // later text for the same range replaces it.
    void record_previous_value(const std::string& range_name, const std::string& text);
    // Whether the front end edited a cell of the range since the last clear.
    bool has_previous_value(const std::string& range_name) const { return m_prev_values.count(range_name) != 0; }
    // The text the range's cell held before the front end's edit; the range
    // must have one (has_previous_value).
    const std::string& get_previous_value(const std::string& range_name) const;
    // Leaves the page clean: no errors, warnings, previous values, dirty or
    // imported mark, and no changed flags in its ranges.
    void clear_changes();

    // Checks every changed or dependent-changed cell of an input field: a
    // dropdown gets its current choices and lock, any other field is
    // validated. An invalid cell takes the value the check gives, except
    // that the one edit the front end made since the last update is undone
    // (with the first message shown when the field is not a dropdown). Cells
    // of an import that do not hold valid values add import warnings; a
    // valid edit in one of the last five rows of a row or row_related group
    // asks for the group to grow.
    void validate_field(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field);
    // Gives an imported cell that waits for its field's value that value's
    // text, changed; a text equal to the one the cell shows is not set again.
    static void take_field_value(RANGE& range, unsigned row, const std::string& text);
    // Writes the changed cells of an input field that affects the
    // configurations into every configuration type of its group, and records
    // what has to be rebuilt: the whole type for groups of one row and for
    // supply groups, the changed rows for row and row_related groups.
    void write_field_to_configurations(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field);
    // Rebuilds the power elements of what was recorded and shows the
    // translated outputs of row groups.
    void apply_configuration_updates();

    // Shows one row of the type's configurations in the group's output
    // fields, with the dropdown choices a value carries.
    void update_output_row(const GUI_GROUP_DESCRIPTION& group, const std::string& config_type, unsigned row);
    // update_output_row for every row of the group (row 0 of a group of one
    // row); supply groups are refused.
    void update_group_outputs(const std::string& group_id, const std::string& config_type);
    // Shows the per-supply configurations of the type in the holder's
    // supply group that masters it, one row per supply.
    void update_supply_output_rows(WORKSHEET& holder, const std::string& config_type);

    // The output steps of a model update, one per kind of group; each leaves
    // the page clean and no longer imported. Supply groups translate and
    // show their per-supply configurations.
    void update_supply_output_ranges();
    // Groups of one row show their types' first configuration, translating
    // each type once per update: translated holds the types done so far by
    // every page.
    void update_output_ranges(std::unordered_set<std::string>& translated);
    // row_related groups translate their types until nothing changes (at
    // most 60 rounds), remember the rows as they settled and show every row.
    void update_output_ranges_for_row_related_expandable_groups();
    // Supply groups whose types require a row_related type translate and
    // show their rows again, once those have settled: their first
    // translation in the update read the rows before.
    void update_supply_output_ranges_reading_rows();
    // Puts the rows of the row_related types back as they last settled, and
    // shows them: after a rule refused an entry (a regulator fed in a loop,
    // say), no figure stays half-computed from the refused value. Types whose
    // rows changed in number since are left as they are.
    void restore_settled_rows();
    // row_global groups show every row, without translating.
    void update_global_row_output_ranges();
    // row groups that hold their types' rows show every row, translating
    // the types not in `translated` (those that update_output_ranges of
    // this update translated already, after the thermal solve): after a
    // solve the power of each row changes without an edit to it. With
    // changed rows given, a type among them shows only its rows listed.
    void update_row_output_ranges(const std::unordered_set<std::string>& translated, const CHANGED_ROWS* changed_rows);

    // The page's findings of the design checks, shown by the next
    // update_error_warning_ranges.
    void add_error(const std::string& text) { m_errors.push_back(text); }
    void add_warning(const std::string& text) { m_warnings.push_back(text); }
    // The value of a field of a row_related type's row as the row last
    // settled; none for a row that has not settled since the rows were
    // made or imported.
    const FIELD_VALUE* find_settled_value(const std::string& config_type,
                                          unsigned config_id,
                                          const FIELD_TYPE_ID& field) const;
    // Writes the findings into the page's error and warning ranges
    // ("Errors (n):" and the texts, or "Errors (0)") and forgets them.
    void update_error_warning_ranges();
    // Hands the page's import warnings to the caller (its vector is
    // replaced) and empties the page's list.
    void take_import_warnings(std::vector<std::string>& warnings);
    // What the import of a design lost or replaced (a row the file ends
    // inside, a block it lacks, a value outside its field's range): listed
    // first among the page's errors at every update until the pages are
    // reset or another design is opened, so that neither the window nor a
    // batch run takes the design for whole. It is an import warning too.
    void add_import_finding(const std::string& text)
    {
        m_import_findings.push_back(text);
        m_import_warnings.push_back(text);
    }
    // A page without an error list hands its import findings to one with.
    bool has_error_list() const { return has_range(m_error_range_name); }
    // Whether the window of the family shows the page: not the back end's
    // own page "Hidden", nor the memory-stack page of Serenta. A page that
    // the window does not show hands its import findings on too.
    bool in_window() const;
    void move_import_findings_to(WORKSHEET& other)
    {
        other.m_import_findings.insert(other.m_import_findings.end(), m_import_findings.begin(),
                                       m_import_findings.end());
        m_import_findings.clear();
        // Nor do the import warnings name a page the window lacks.
        if (!in_window())
        {
            other.m_import_warnings.insert(other.m_import_warnings.end(), m_import_warnings.begin(),
                                           m_import_warnings.end());
            m_import_warnings.clear();
        }
    }

    bool is_dirty() const { return m_dirty; }
    // A page made dirty tells its model (MODEL::is_dirty).
    void set_dirty(bool dirty);
    // A range of the page that became dirty: clear_changes clears the
    // ranges named so since it last ran rather than visiting every range.
    void note_dirty_range(const std::string& range_name) { m_dirty_ranges.push_back(range_name); }

private:
    // The group's output fields that belong to the configuration type, each
    // with the range that shows it, in the group's order.
    typedef std::vector<std::pair<const FIELD_TYPE_ID*, RANGE*>> OUTPUT_CELLS;
    OUTPUT_CELLS get_output_cells(const GUI_GROUP_DESCRIPTION& group, const std::string& config_type) const;
    // The places of the output cells' fields in a field index, found for the
    // first row written and kept while the rows share that index.
    // The page that holds the type's configurations and their ids by row
    // are found once too.
    struct OUTPUT_PLACES
    {
        std::shared_ptr<const ZAN_FIELD_INDEX> index;
        std::vector<size_t> places;
        const WORKSHEET* holder = nullptr;
        const std::vector<int>* ids = nullptr;
    };
    // Shows one row of the type's configurations in the output cells; the
    // places, when given, are found or reused.
    void write_output_row(const OUTPUT_CELLS& cells,
                          const std::string& config_type,
                          unsigned row,
                          OUTPUT_PLACES* places = nullptr);
    static bool is_input(const FIELD_TYPE_DESCRIPTION& description);
    // Refuses a range name that a page other than `skipped` holds already.
    void check_range_name_unused(const std::string& range_name, const WORKSHEET* skipped) const;
    // On the page "Hidden": the range of the dropdown cell whose hidden
    // range the name names, and its row; null when it names none.
    const RANGE* find_list_owner(const std::string& range_name, unsigned& row) const;

public:
    // On the page "Hidden": a copy of the hidden range of that name built
    // before takes the choices (a dropdown cell's list changed).
    void update_list_copy(const std::string& range_name, const std::vector<std::string>& choices);
    bool has_list_copies() const { return !m_list_copies.empty(); }

private:
    // The id of the list of these choices (see CHOICE_LISTS).
    uint32_t choice_list(const std::vector<std::string>& choices) const;
    const ZAN_ARCHITECTURE* get_architecture() const;
    // Whether the type's master group is this page's group of that id.
    bool is_master_group(const std::string& config_type, const std::string& group_id) const;
    // The row count of a group right after a reset.
    static int32_t get_reset_row_count(const GUI_GROUP_DESCRIPTION& group);
    // Creates anew the configurations of a type that the group masters.
    void reset_configurations(const GUI_GROUP_DESCRIPTION& group, const std::string& config_type);
    // set_row_value for the rows first_row up to (without) end_row, one row
    // after the other, with the field's reset worked out once.
    void set_row_values(const FIELD_TYPE_DESCRIPTION& description,
                        const std::string& range_name,
                        unsigned first_row,
                        unsigned end_row,
                        bool set_flag);
    // set_row_values; a failure is rethrown nested under the context text.
    void set_row_value_nested(const FIELD_TYPE_DESCRIPTION& description,
                              const std::string& range_name,
                              unsigned first_row,
                              unsigned end_row,
                              bool set_flag,
                              const std::string& context);
    // The id of the type's configuration in a row of this page; a type
    // without ids or a row without one is refused.
    int get_configuration_id(const std::string& config_type, unsigned row) const;
    // The page and group whose rows are the type's configurations.
    const ZAN_CONFIGURATION_DESCRIPTION::MASTER_GUI_GROUP& get_master_gui_group(const std::string& config_type) const;
    // That group, on that page (the holder).
    GUI_GROUP_DESCRIPTION& get_master_group(const std::string& config_type, WORKSHEET*& holder) const;
    // The value of an input field in the configuration of a row.
    const FIELD_VALUE* get_configuration_value(const FIELD_TYPE_ID& field, unsigned row) const;
    // A group that can grow and reset single rows: row or row_related.
    GUI_GROUP_DESCRIPTION& get_row_group(const std::string& group_id) const;
    // The inputs of the type that are entered in groups of one row.
    std::vector<FIELD_TYPE_ID> get_single_row_fields(const std::string& config_type) const;
    // Copies those inputs (`fields`) into the type's configuration of a new
    // row, from configuration 0.
    void copy_single_row_values(const std::string& config_type, const std::vector<FIELD_TYPE_ID>& fields, unsigned row);
    // Imports the input fields of one group (see import_data).
    void import_group(IMPORT_DATA& data,
                      const std::string& group_id,
                      const std::string& version,
                      IMPORT_DATA::IMPORT_FORMAT format,
                      bool lenient);
    // After a group of a design file of our own is imported, lists as import
    // findings what the file lost: when it is known to be cut short, the
    // row where it ends, a table of which it holds no row, and the fields of
    // a group of one line or of a table of a row per supply whose lines it
    // lacks, each with the default it keeps; those fields also when the
    // file is of the version that a save writes, which writes the lines of
    // every such group.
    void list_lost_parts(const IMPORT_DATA& data, const GUI_GROUP_DESCRIPTION& group, const std::string& version);
    // A finding of the page: "<page> page" and the rest (", row 1, ..." or
    // ": ..."); a page that no window shows is not named, the rest begins the
    // sentence.
    std::string page_finding(const std::string& rest) const;
    // Instead of importing a page that the window does not show: takes the
    // lines of its blocks out of the data, and names them when they hold
    // anything (a line of a group of one line only when a value differs from
    // the page's).
    void drop_lines_of_page(IMPORT_DATA& data, const std::string& version, IMPORT_DATA::IMPORT_FORMAT format);
    // In a design file of the version a save of the family writes: names,
    // once per block, the values of the page's one-line blocks whose keys no
    // rule of the version reads and no save writes (a value of a field the
    // window of the family leaves out), as not read.
    void name_unread_values(const IMPORT_DATA& data, const std::string& version);
    // Whether a save writes the block before the other (blocks named after
    // their groups, pages in the model's order).
    bool saved_before(const std::string& block, const std::string& other) const;
    // Notes where the field's value came from when the rule copies an
    // export's header value into it (m_import_origins).
    void note_header_origin(const IMPORT_DATA& data,
                            const IMPORT_RULE& rule,
                            const std::string& range_name,
                            const std::string& value);
    // Lists among the page's errors the rows of an export's field whose
    // values the rule's messages (its import warnings) say it could not
    // take, with the value each keeps.
    void list_values_not_taken(const GUI_GROUP_DESCRIPTION& group,
                               const FIELD_TYPE_ID& field,
                               const std::vector<std::string>& messages,
                               const std::vector<std::string>& values);
    // After the fields of a group with rules were imported strictly, with the
    // number of values each gave: names as import findings the fields that
    // gave fewer values than the others (of a group of one line, unless
    // list_lost_parts names the lines they lack), rather than failing the
    // import.
    void list_uneven_fields(const GUI_GROUP_DESCRIPTION& group,
                            const std::vector<std::pair<FIELD_TYPE_ID, std::size_t>>& counts,
                            bool lost_lines_listed);
    // Whether list_lost_parts looks for lost lines in a design file of our
    // own of the version: the file is known to be cut short, or it is of
    // the version that a save of the family writes.
    bool lists_lost_lines(const IMPORT_DATA& data, const std::string& version) const;
    // The blocks whose lines the field's rule for own files of the version
    // reads by key (a constant reads none, the header is no block).
    std::vector<std::string> keyed_blocks(const FIELD_TYPE_ID& field, const std::string& version) const;
    // Lists as an import finding that the rule gives more values than the
    // rows of the group (of fixed rows), naming the first line not read.
    void list_values_past_rows(const IMPORT_DATA& data,
                               const IMPORT_RULE& rule,
                               const std::string& group_id,
                               std::size_t rows);
    // Refuses a file that gives the page more rows than the row limit,
    // naming the page, the limit and, where the rows follow the lines, the
    // first line past it, else the blocks the field's rule reads.
    [[noreturn]] void refuse_rows_past_limit(const IMPORT_DATA& data,
                                             const IMPORT_RULE& rule,
                                             IMPORT_DATA::IMPORT_FORMAT format,
                                             const FIELD_TYPE_ID& field,
                                             std::size_t rows,
                                             bool lenient) const;
    // The field's label on the page: the group's header text, else the
    // field's display name.
    std::string field_label(const GUI_GROUP_DESCRIPTION& group, const FIELD_TYPE_ID& field) const;
    // Writes the values of one field into the rows of its range.
    void store_imported_values(const FIELD_TYPE_DESCRIPTION& description,
                               RANGE& range,
                               const std::vector<std::string>& values);
    // The dump lines of one row of a group under the row id.
    void dump_row(std::ostream& output,
                  const std::string& row_id,
                  const GUI_GROUP_DESCRIPTION& group,
                  unsigned row) const;
    // lock_input_cell and lock_output_cell, with the mode of their messages.
    void lock_cell(bool lock, const std::string& range_name, unsigned row, unsigned column, bool force, int32_t mode);

    MODEL* m_model;
    std::string m_name;
    std::unordered_map<std::string, std::unique_ptr<RANGE>> m_ranges;
    // The ranges that became dirty since clear_changes last ran, possibly
    // repeated or since removed.
    std::vector<std::string> m_dirty_ranges;
    // On the page "Hidden": the copies of hidden ranges built when asked
    // for, by name (get_range); they stay until the page goes.
    mutable std::unordered_map<std::string, std::unique_ptr<RANGE>> m_list_copies;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_import_warnings;
    std::vector<std::string> m_import_findings;
    // Where the header values of an export that fields take as they are came
    // from, by range: "line N of the import file holds KEY "value"", for the
    // finding of a value that its field does not take.
    std::unordered_map<std::string, std::string> m_import_origins;
    bool m_dirty = false;
    std::unordered_set<std::string> m_groups_to_grow;
    bool m_imported = false;
    bool m_applying_resizes = false;
    std::string m_error_range_name;
    std::string m_warning_range_name;
    PE_MANAGER_INTERFACE* m_pe_manager = nullptr;
    std::unordered_map<std::string, std::vector<int>> m_configuration_ids;
    std::unordered_map<std::string, std::unique_ptr<GUI_GROUP_DESCRIPTION>> m_gui_group_descriptions;
    std::unordered_map<std::string, std::string> m_range_groups;
    std::unordered_map<std::string, std::string> m_prev_values;
    std::unordered_set<std::string> m_rebuild_config_types;
    std::unordered_map<std::string, CONFIGURATION_ROWS> m_changed_configurations;
    void remember_settled_rows(const std::string& config_type);
    // The field values of each row_related type's rows as they last settled,
    // by configuration id, then field.
    using SETTLED_ROW = std::vector<std::pair<FIELD_TYPE_ID, std::unique_ptr<FIELD_VALUE>>>;
    std::unordered_map<std::string, std::vector<SETTLED_ROW>> m_settled_rows;
};
