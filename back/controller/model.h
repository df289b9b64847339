#pragma once

#include "field_type_id.h"
#include "zan_family.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class MESSAGE;
class PE_MANAGER_INTERFACE;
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
    // throws and leaves what was built so far. A model is initialised once:
    // a second call is refused and changes nothing.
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
    // The oldest message, now the caller's; null when none is queued.
    std::unique_ptr<MESSAGE> pop_message();
    void clear_messages();

    // Whether any worksheet is dirty; the dirty flag of every worksheet.
    bool is_dirty() const;
    void set_dirty(bool dirty);

    // Brings the model up to date after changes. For now it only leaves
    // every worksheet clean (no changes, not dirty).
    void update();
    // The operations behind the front end's actions; each fails with
    // "MODEL::<name> is not implemented yet" until it is written.
    void recalculate();
    void reset();
    bool import_file(const std::string& file_name);
    void save_file(const std::string& file_name);
    void export_output_fields(const std::string& file_name);
    void lock_output_ranges();
    // Passes on the changes of one page and clears them.
    void propagate_worksheet_changes(const std::string& worksheet_name);

private:
    std::unordered_map<std::string, std::unique_ptr<WORKSHEET>> m_worksheets;
    std::deque<std::unique_ptr<MESSAGE>> m_messages;
    std::unordered_map<FIELD_TYPE_ID, FIELD_TYPE_ID, field_id_hash> m_input_field_to_gui_group_hash;
    std::unordered_map<FIELD_TYPE_ID, std::string, field_id_hash> m_input_field_to_configuration_hash;
    std::unique_ptr<PE_MANAGER_INTERFACE> m_pe_manager;
    ZAN_FAMILY m_family = ZAN_FAMILY::INVALID;
};
