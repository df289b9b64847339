#pragma once

#include "changed_rows.h"
#include "choice_lists.h"
#include "field_type_id.h"
#include "import_data.h"
#include "message.h"
#include "outbox.h"
#include "zan_family.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class FIELD_VALUE;
class MESSAGE;
class PE_MANAGER_INTERFACE;
class RANGE;
class WORKSHEET;
class XML_PARSER_ZAN;

// One open design: one worksheet per page of the family's architecture, held
// by page name, the family's power-element manager, the outbox of messages
// for the front end, and for each input field the GUI group in which it is
// entered and the configuration type it feeds. Field type descriptions,
// rules and device-data paths read the user's entries through it; a null
// model stands for "no design", in which they use the reset defaults.
//
// A field's location is a FIELD_TYPE_ID holding the page name in its category
// and the GUI group's id in its name, as in GROUP_FIELD_KEY.
class MODEL
{
public:
    // Empty: no worksheets, no manager, family INVALID.
    MODEL();
    // Deletes the worksheets, the queued messages, then the manager.
    ~MODEL();
    MODEL(const MODEL&) = delete;
    MODEL& operator=(const MODEL&) = delete;

    // Sets the model up for the family: reads "zan.ini" of the current
    // folder, creates the family's manager, reloads the device data and the
    // family's architecture (for every model of the process), builds one
    // worksheet per page, runs the architecture's checks when validate is
    // set, queues one "init_gui" message per GUI group, creates every range
    // with its reset values (queuing their messages) and records the GUI
    // group and configuration type of every input field. Every failure
    // throws and leaves the model empty, as it was before, with the messages
    // queued by the call dropped; it can then be initialised again. A model
    // is initialised once: a second call after a success is refused and
    // changes nothing.
    bool initialize(ZAN_FAMILY family, bool validate);

    ZAN_FAMILY get_family() const { return m_family; }
    // Null until initialisation; worksheets and rules use it, never delete it.
    PE_MANAGER_INTERFACE* get_pe_manager() const { return m_pe_manager.get(); }

    // The worksheet of the page; an unknown name is refused.
    WORKSHEET* get_worksheet(const std::string& name) const;
    bool has_worksheet(const std::string& name) const;
    // All worksheets in the order of the worksheet table.
    std::vector<WORKSHEET*> get_worksheets() const;
    // Enters the worksheet under its page name; a worksheet of the same name
    // is replaced and deleted.
    void add_worksheet(std::unique_ptr<WORKSHEET> worksheet);
    // The worksheets of every page of the family's architecture, just loaded
    // by the reader, in the architecture's page order.
    void create_worksheets(ZAN_FAMILY family, XML_PARSER_ZAN& reader);

    // The GUI group in which an input field is entered and the configuration
    // type it feeds; each is recorded once per field, a second record is
    // refused.
    void add_input_field_gui_group(const FIELD_TYPE_ID& field, const FIELD_TYPE_ID& location);
    void add_input_field_configuration(const FIELD_TYPE_ID& field, const std::string& config_type);
    // The recorded location and configuration type; an unrecorded field is
    // refused.
    const FIELD_TYPE_ID& get_gui_group_of_field(const FIELD_TYPE_ID& field) const;
    const std::string& get_configuration_of_field(const FIELD_TYPE_ID& field) const;

    // Queues one "init_gui" message per GUI group of every worksheet, in
    // worksheet table order and each worksheet's group table order.
    void populate_gui_groups();
    // Resets every worksheet in worksheet table order, which creates its
    // ranges the first time.
    void create_all_ranges();

    // The outbox, first in first out. A display text equal to one still
    // queued (of either display kind) is dropped.
    void push_message(std::unique_ptr<MESSAGE> message);
    // The oldest message, taken from the outbox, as the front end receives
    // it (MESSAGE::to_qvariant); an invalid QVariant when none is queued.
    QVariant pop_message();
    void clear_messages();
    // The outbox, through which ranges queue their messages, and the lists
    // of dropdown choices that cells share.
    OUTBOX& get_outbox() { return m_outbox; }
    const CHOICE_LISTS& get_choice_lists() const { return m_choice_lists; }
    CHOICE_LISTS& get_choice_lists() { return m_choice_lists; }

    // The next update shows every row of the row groups again, also the rows
    // nobody wrote: after a reset or an import, a new shape of a range, an
    // outbox dropped unsent or a recalculation.
    void request_every_row_shown() { m_show_every_row = true; }

    // Whether any worksheet is dirty; the dirty flag of every worksheet.
    bool is_dirty() const;
    void set_dirty(bool dirty);
    // A worksheet became dirty: is_dirty looks at the worksheets again
    // (until then, after it found none, it answers at once; the controller
    // asks at every pull).
    void note_dirty_page() { m_may_be_dirty = true; }

    // Brings the model up to date after changes, in sixteen steps: passes
    // the changes on along the field dependencies, clears the changes,
    // grows the groups that asked for it, regenerates the I/O and IP rows,
    // refreshes the manager's device data, rebuilds the changed
    // configurations, recalculates the types of single-row groups and the
    // rail currents, shows the outputs of supply, single-row, row_related
    // and row_global groups, runs the design checks into the pages' error
    // and warning ranges, reports the import warnings and leaves every page
    // clean. A failure ends it where it is; only the rows of row_related
    // groups go back to how they last settled. A model that is not
    // initialised refuses it.
    void update();
    // Asks the manager for a new thermal solution and updates, changed or
    // not, sending every output cell.
    void recalculate();

    // Once at initialisation, after the ranges exist: for every field of
    // every group, the fields whose rules and device-data paths it reads
    // (its sources), and the other way round.
    void build_field_dependencies();
    // Once after build_field_dependencies: every field reachable from the
    // input fields, each after its sources. A field that is never reached
    // (a cycle, or a source that no input leads to) is refused, naming it.
    void build_field_order();
    // For each place in order whose range is dirty: checks and stores its
    // changed cells and marks the cells of the fields that depend on it.
    void propagate_changes(const std::vector<GROUP_FIELD_KEY>& places);
    // Passes on the changes of one page and clears them.
    void propagate_worksheet_changes(const std::string& worksheet_name);
    // Recalculates the configuration types of groups of one row.
    void update_configurations();
    // Shows the outputs of groups of one row, translating each type once;
    // the types translated are added to the set.
    void update_output_fields(std::unordered_set<std::string>& translated);
    // Runs the architecture's design checks and files their findings as the
    // errors and warnings of the pages they name.
    void run_global_validation();
    // Queues the pages' import warnings, if any, as one report.
    void report_import_warnings();

    const std::vector<GROUP_FIELD_KEY>& get_field_order() const { return m_field_order; }
    // The fields that depend on the field; null when none does.
    const GROUP_FIELD_KEY_SET* get_dependent_fields(const GROUP_FIELD_KEY& place) const;

    // The operations behind the front end's actions.

    // Every worksheet back to its default rows and values, in worksheet table
    // order; the model is dirty afterwards. The next update gives the design
    // its default power tree (give_default_power_tree).
    void reset();
    // Locks the cells of every output field of every worksheet; a model
    // opened beside this one locks them too.
    void lock_output_ranges();
    // Reads a design file or a host-tool export file, checks it, resets
    // every page and imports the file's rows into them, in place; returns
    // the file's format. A failure before the reset changes nothing; a later
    // one leaves the pages as far as the import came (a window opens files
    // in a model beside its own, open_beside). A design file without its
    // family block opens with the family's default part, with an import
    // warning that says so.
    IMPORT_DATA::IMPORT_FORMAT import_file(const std::string& file_name);
    // Opens a design file or a host-tool export file in a new model of this
    // model's family, set up beside it (initialize_beside): the file is
    // imported and brought up to date there, and the new model queues what
    // the front end needs to show it in place of this one, then
    // "data_imported", last. This model and its design stay as they are
    // whatever fails; a failure is passed on, memory exhausted as a text
    // that names the file.
    std::unique_ptr<MODEL> open_beside(const std::string& file_name) const;
    // Sets the model up for the family of the open model beside it, as
    // initialize does, with the settings, device data and architecture that
    // the open model uses: the worksheets, ranges and manager of a design at
    // its defaults, shown to the front end whole (see show_whole_design) as
    // the front end, which shows the open model, needs it. Every failure
    // throws and leaves the model empty.
    void initialize_beside(const MODEL& open);
    // The model opened (by open_beside) takes the place of the model in the
    // slot, the one the front end showed before, and holds it, whole, until
    // the front end has taken every message of the open (end_open) or the
    // open fails (take_design_open_before). Should this fail, the slot keeps
    // its model.
    static void take_place(std::unique_ptr<MODEL>& slot, std::unique_ptr<MODEL> opened, const std::string& file_name);
    // Whether an open waits for its messages to be taken.
    bool is_open_pending() const { return m_pending_open.has_value(); }
    // The open succeeded: the model open before goes.
    void end_open() { m_pending_open.reset(); }
    // The open failed: hands back the model open before, as it was, and the
    // file of the open.
    std::unique_ptr<MODEL> take_design_open_before(std::string& file_name) noexcept;
    // The text of an open refused for the memory it takes, naming the file.
    static std::string too_large_text(const std::string& file_name);
    // A failure whose message could not be queued (memory exhausted): the
    // controller tells it at the next pull with a message made beforehand.
    void note_untold_failure() noexcept { m_failure_untold = true; }
    bool take_untold_failure() noexcept { return std::exchange(m_failure_untold, false); }
    // Messages for the front end were lost (memory exhausted): the
    // controller sends the design whole (show_whole_design) at the next
    // pull, once.
    void request_whole_design_shown() noexcept { m_whole_design_wanted = true; }
    bool take_whole_design_wanted() noexcept { return std::exchange(m_whole_design_wanted, false); }
    // Queues what the front end needs to show the design as the model holds
    // it, whatever it showed before of a model of the same family: every
    // range's shape, every row's lock state and dropdown choices and every
    // cell's text.
    void show_whole_design();
    // Refuses a file of another family or of a version that no field type of
    // the architecture imports in that format, with a text for the user.
    void check_import_compatibility(const IMPORT_DATA& data,
                                    const std::string& version,
                                    IMPORT_DATA::IMPORT_FORMAT format) const;
    // Writes the design file (the family's version first, then every page),
    // then the output dump when the settings ask for it, and queues
    // "data_exported". Memory exhausted is refused with a text that names
    // the file, which is written whole or not at all.
    void save_file(const std::string& file_name);
    // Writes every page's output dump and the manager's into the file, and
    // the power summary into "power_hierarchy.csv" of the current folder
    // when the host's "pan_category_level" is set. A file that cannot be
    // opened or written is refused with a text naming it, memory exhausted
    // too.
    void export_output_fields(const std::string& file_name);

    // The file version that a save writes for the manager's family name:
    // "1.6", "3.2", "2.13" or "4.2"; any other name is refused.
    static std::string get_save_version(const std::string& debug_family_name);
    // Whether a save for the manager's family name writes that version.
    static bool is_save_version(const std::string& debug_family_name, const std::string& version);

private:
    // Whether the field of a row of a row_related type holds the value the
    // row last settled with; a row not settled since it was made or
    // imported counts as settled, a row of any other type never.
    bool is_settled_value(const std::string& config_type,
                          unsigned config_id,
                          const FIELD_TYPE_ID& field,
                          const FIELD_VALUE& value);
    // The steps of update from the rebuilt configurations to the design
    // checks; the kept failures of output translations (configuration type
    // and message) are errors of the page of the type's rows. With changed
    // rows given, the rows of row-expandable groups are translated and shown
    // again only where listed.
    void run_output_steps(const std::vector<WORKSHEET*>& worksheets,
                          const std::vector<std::pair<std::string, std::string>>& kept_failures,
                          const CHANGED_ROWS* changed_rows);
    // Every type of a row-expandable group whose outputs the manager says
    // follow from the row alone, with its rows written since the last update
    // (none for most), when the rows nobody wrote keep the outputs they
    // show: the last update settled, nothing asks for every row, no
    // configuration was added or removed and only rows of such groups were
    // written, one by one. Nothing otherwise: every row is shown again. The
    // rows of types not listed are shown again as well. Takes the manager's
    // record of changes.
    std::optional<CHANGED_ROWS> take_changed_rows();
    // Back to the empty model of the constructor after a failed
    // initialisation; the outbox keeps the messages queued before the mark.
    void discard_setup(const OUTBOX::MARK& messages_kept);
    // Refuses the work of an initialised model in one that is not.
    void require_initialized() const;
    // An open after its model took the place of the model open before: the
    // file, and the model open before, kept whole.
    struct PENDING_OPEN
    {
        std::string file_name;
        std::unique_ptr<MODEL> previous;
    };
    std::optional<PENDING_OPEN> m_pending_open;
    // The family block of a design file of our own.
    static inline const std::string s_family_block = "family_definition";
    // The blocks of the Report page's rail rows and of the Dovriant page's
    // regulator rows: a design file that holds a line of either has a power
    // tree of its own.
    static inline const std::string s_rail_block = "power_supply_currents";
    static inline const std::string s_regulator_block = "dovriant";
    static bool holds_power_tree(const IMPORT_DATA& data);
    // The power tree of a new design, and of a design file that holds none:
    // every rail row that draws current gets a regulator group of its own
    // rail group of the part (the device data's REGULATOR_GROUPS; a rail the
    // part groups with none, one of its own) at its voltage, numbered from 1
    // in the order of the rows, and the regulator table has a row named by
    // each number. False when there is nothing to assign (no rail draws
    // current, or the family has no rail or regulator rows).
    bool give_default_power_tree();
    // The limits of a file opened as a design, whose refusal of a block
    // names the page of the block.
    IMPORT_DATA::READ_LIMITS read_limits() const;
    // An import warning for a design file of our own without its family
    // block, on the page of that block.
    void warn_of_missing_family_block(const IMPORT_DATA& data,
                                      IMPORT_DATA::IMPORT_FORMAT format,
                                      std::map<std::string, std::vector<std::string>>& warnings) const;
    // Lists on the pages' error lists what the import of a whole design
    // found: lines of the file that no save writes, and the findings of
    // pages without an error list of their own.
    void list_design_findings(const IMPORT_DATA& data, IMPORT_DATA::IMPORT_FORMAT format);

    std::unordered_map<std::string, std::unique_ptr<WORKSHEET>> m_worksheets;
    // Declared before the outbox, which reads them.
    CHOICE_LISTS m_choice_lists;
    OUTBOX m_outbox{m_choice_lists};
    // See request_every_row_shown; a new model shows everything first.
    bool m_show_every_row = true;
    // The next update gives the design its default power tree: set by a
    // reset (a new model starts as one), cleared by that update or by the
    // import of an export, of a design that has a power tree or of a design
    // file cut short.
    bool m_default_power_tree_pending = true;
    // See note_dirty_page: false once is_dirty found every page clean.
    mutable bool m_may_be_dirty = true;
    // Whether the last update ended without a failure (see
    // take_unchanged_row_types).
    bool m_outputs_settled = false;
    // Whether the front end asked for the output cells to be locked.
    bool m_outputs_locked = false;
    // See note_untold_failure and request_whole_design_shown.
    bool m_failure_untold = false;
    bool m_whole_design_wanted = false;
    std::unordered_map<FIELD_TYPE_ID, FIELD_TYPE_ID, field_id_hash> m_input_field_to_gui_group_hash;
    std::unordered_map<FIELD_TYPE_ID, std::string, field_id_hash> m_input_field_to_configuration_hash;
    std::unique_ptr<PE_MANAGER_INTERFACE> m_pe_manager;
    // Each source field to the fields that depend on it, and each field
    // with sources to them. Fields are keyed by their place: page and group
    // (as a location), then the field.
    std::unordered_map<GROUP_FIELD_KEY, GROUP_FIELD_KEY_SET, field_id_pair_hash, field_id_pair_equal> m_dependency_hash;
    std::unordered_map<GROUP_FIELD_KEY, GROUP_FIELD_KEY_SET, field_id_pair_hash, field_id_pair_equal>
        m_source_mapping_hash;
    std::vector<GROUP_FIELD_KEY> m_field_order;
    std::unordered_map<std::string, std::vector<GROUP_FIELD_KEY>> m_field_order_by_page;
    ZAN_FAMILY m_family = ZAN_FAMILY::INVALID;
};
