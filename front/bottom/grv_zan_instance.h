#pragma once

#include "grv_gui_group.h"
#include "grv_named_range_base.h"
#include "grv_named_range_column.h"

#include "front_end_terms.h"
#include "zan_family.h"

#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class QWidget;

// The front end's side of one back-end model. It owns the model id, pushes
// the front end's requests as message lists and drains the back end's
// answers after each one, applying every answer to the GUI groups and named
// ranges it owns, to message boxes, and to the redirect and trace files that
// the back end's INI file may name. A main window holds one instance and
// reaches its model through it alone; the script driver drives it the same
// way.
class GRV_ZAN_INSTANCE : public QObject
{
    Q_OBJECT

public:
    // A new instance with a new, initialised model of the family (INVALID:
    // the default family), all of whose answers have been applied; null when
    // the back end gives no model. The root widget parents message boxes and
    // is where groups look for their widgets; it must not be null. In batch
    // mode the start-up's messages already become debug lines. The groups
    // come from the factory, which must outlive the instance.
    static std::unique_ptr<GRV_ZAN_INSTANCE> create_instance(QWidget* root,
                                                             const GRV_GUI_GROUP_FACTORY& groups,
                                                             ZAN_FAMILY family,
                                                             bool batch_mode = false);
    // Releases the groups and ranges, destroys the back-end model, and
    // flushes and closes the redirect and trace files.
    ~GRV_ZAN_INSTANCE() override;

    // Closes and deletes the root widget's top-level window and forgets the
    // root widget (the script driver shuts down with it). Only callers in
    // batch mode may go on: a message box needs the root widget.
    void close_main_window();
    // Sets the batch mode (debug lines in place of message boxes); returns
    // the previous mode.
    bool set_batch_mode(bool on);
    bool is_batch_mode() const { return m_batch_mode; }
    // The value of a setting of the back end's INI file; empty when not set.
    QString get_ini_setting(const QString& key) const;
    int get_model_id() const { return m_model_id; }
    // The number of error messages ("display_message" with is-error true)
    // received so far.
    int get_error_count() const { return m_error_count; }

    // Requests. Each pushes its list and applies every answer before it
    // returns.

    // Initialises the model for the family; the redirect and trace files may
    // open after it.
    bool initialize_controller(ZAN_FAMILY family, bool validate);
    // Opens or imports a design file. True when the back end answered with
    // "data_imported" for the file and sent no error message.
    bool import_file(const QString& file);
    // Saves the design. True when the back end answered with "data_exported"
    // for the file and sent no error message.
    bool export_zan(const QString& file);
    // Writes the output fields. True when the back end sent no error message.
    bool export_output_fields(const QString& file);
    bool recalculate();
    bool reset();
    // Sends one cell edit: row and column as integers, the value always as
    // text (the back end normalises it by the field's type); then emits
    // user_changed_zan.
    bool push_set_cell(const QString& range, int row, int col, const QString& value);

    // Pulls and applies the back end's messages until none is left. A
    // message that cannot be pulled or applied for want of memory is told to
    // the back end ("button_push", "messages_lost"), which sends the design
    // whole again with a message that says why; when that fails too, or a
    // pull fails otherwise, the failure is shown and counts as an error.
    void pull_messages();
    // Whether a drain is applying messages (messages_applied follows).
    bool is_applying_messages() const { return m_drains != 0; }
    // Applies one pulled message, its elements as the back end sent them
    // (integers as integers or as their texts). A message that cannot be
    // applied stops the program.
    void parse_message(const QVariantList& msg);
    // Shows a text as a "display_message" of the back end is shown: in the
    // redirect or trace file when the settings name one, as a debug line in
    // batch mode, else in a message box; an error counts as one.
    void show_message(const QString& text, bool is_error);

    // Range registry. Caller and line name the asking operation in the debug
    // and fatal texts.

    // The registered range of that name, or null.
    GRV_NAMED_RANGE_BASE* find_range(const QString& name, const char* caller, int line) const;
    // The registered range of that name; stops the program when there is none.
    GRV_NAMED_RANGE_BASE* get_range_ex(const QString& name, const char* caller, int line) const;
    // Registers a range under its name, which must be new.
    void add_named_range(GRV_NAMED_RANGE_BASE* range);
    // Unregisters the range; the range is not deleted.
    void remove_named_range(GRV_NAMED_RANGE_BASE& range);
    // The registered ranges in name order.
    QList<GRV_NAMED_RANGE_BASE*> get_named_ranges() const;
    // Writes the ranges of every group whose purpose is in the set, group by
    // group in name order.
    void dump_ranges(QTextStream& stream, const QSet<GRV_NAMED_RANGE_BASE::GUI_PURPOSE>& purposes) const;

    // Builds a GUI group from an init_gui description: the group model that
    // the factory makes for its name and description, registered under its
    // name, with its ranges created and registered, then bound to the widgets
    // below the root widget. A description that breaks the rules stops the
    // program.
    void add_gui_group(const QJsonObject& description);

    // What the walk over a description's ranges calls: at the start of a
    // header level, at its end, and for each range description.
    using PUSH_HEADER = std::function<void(const GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY& entry)>;
    using POP_HEADER = std::function<void()>;
    using ON_RANGE = std::function<void(const QJsonObject& range_description)>;
    // Walks the node's "ranges" array in order: an element with "ranges" of
    // its own is a header level (its display name and formatted user tip),
    // walked between push and pop; any other element is a range
    // description. A "ranges" that is not an array holds nothing; an element
    // that is not an object stops the program.
    static void traverse_ranges(const QJsonObject& node,
                                const PUSH_HEADER& push_header,
                                const POP_HEADER& pop_header,
                                const ON_RANGE& on_range);

    // The integer of a message argument; throws std::invalid_argument when
    // the text is not a decimal integer.
    static int to_int_argument(const QString& text);
    // The same of an element: an integer as it is, anything else by its
    // text.
    static int to_int_argument(const QVariant& element);

signals:
    // A cell edit has been pushed and its answers applied.
    void user_changed_zan();
    // The back end has imported a file.
    void data_imported(QString filename, DESIGN_FILE_TERMS::IMPORT_FORMAT format);
    // The back end has written a file.
    void data_exported(QString filename);
    // The messages pulled so far are applied: the end of a drain, and the
    // moment before a message box shows over the window. Table models
    // refresh their views then, once for the cells the messages changed.
    void messages_applied();

private:
    // What handles one action of the back end: the instance and the pulled
    // list, whose element 0 is the action.
    using ACTION_HANDLER = void (GRV_ZAN_INSTANCE::*)(const QVariantList& msg);
    // Action name to handler; built at library load, read-only afterwards.
    static const QHash<QString, ACTION_HANDLER> s_action_handlers;

    // States of the redirect and trace streams.
    enum STREAM_STATE
    {
        STREAM_OPEN_AT_NEXT_USE = 0,
        STREAM_OPEN = 1,
        STREAM_OFF = 2
    };

    GRV_ZAN_INSTANCE(int model_id, QWidget* root, const GRV_GUI_GROUP_FACTORY& groups);

    // Pushes a message and drains the answers; true when no error
    // message arrived meanwhile.
    bool push_and_drain(const QVariant& message);
    // Pushes a file request and drains the answers; true when no error
    // message arrived and the signal `answer` was emitted for the file.
    template <typename ANSWER>
    bool push_file_request(const QStringList& list, const QString& file, ANSWER answer);
    // Whether the trace stream is open, opening it at its first use; trace
    // lines are built only then.
    bool open_trace_stream();
    // Writes a message text to whichever of the two streams can be opened;
    // true when one took it.
    bool write_to_streams(const QString& text);
    // Opens a stream at its first use, on the file the INI key names.
    bool open_stream(QFile& file, QTextStream& stream, int& state, const QString& key);
    // Tells the back end that messages were lost; false when even that
    // cannot be pushed.
    bool tell_messages_lost();
    // Shows a failure of the drain itself as an error (show_message); when
    // memory does not allow that, writes the memory text to standard error.
    void report_failure(const QString& text);

    // The handlers of the action table.
    void handle_set_cell(const QVariantList& msg);
    void handle_init_gui(const QVariantList& msg);
    void handle_resize(const QVariantList& msg);
    void handle_display_message(const QVariantList& msg);
    void handle_display_custom_message(const QVariantList& msg);
    void handle_lock_range(const QVariantList& msg);
    void handle_create_hidden_range(const QVariantList& msg);
    void handle_create_backend_range(const QVariantList& msg);
    void handle_data_imported(const QVariantList& msg);
    void handle_data_exported(const QVariantList& msg);

    // Creates the group's ranges, each below the header levels that enclose
    // it (innermost first), and registers them.
    void add_named_ranges(const QJsonObject& description, GRV_GUI_GROUP& group);

    // What the handlers do to the ranges.
    void pull_update_named_range(const QString& name, int row, int col, const QString& text);
    void pull_resize_named_range(const QString& name, int rows, int cols);
    void pull_lock_range(const QString& name, bool lock, int row, int col, int mode);
    void create_hidden_range(const QString& name, const QString& owner, int row, int col);
    void create_backend_range(const QString& name, int rows, int cols);

    // The registered range of that name, or null.
    GRV_NAMED_RANGE_BASE* registered_range(const QString& name);

    // The cell that a name not registered as a range stands for: a cell
    // that holds the list of that name (named says how it is named, and
    // NONE that the name is no list's name). The cell may hold another list
    // by now, or be gone (owner null): messages for the list then change
    // nothing.
    struct LIST_CELL
    {
        QPointer<GRV_NAMED_RANGE_COLUMN> owner;
        int index = 0;
        GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST named = GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::NONE;
    };
    LIST_CELL find_list_cell(const QString& name);
    // The cell of a name of the form of a cell's own list
    // (DROPDOWN_LIST_NAME) whose range is a registered column range; none
    // for any other name.
    LIST_CELL own_list_cell(const QString& name) const;
    // Whether the cell still holds the list it was found for.
    static bool holds_list(const LIST_CELL& cell);
    // A message for the list of a cell that holds none (its row was dropped
    // and not made again) changes nothing, as one for a hidden range that
    // no cell uses any more; a debug line says so.
    void dropped_list_message(const QString& name, const char* caller) const;
    // The list equal to values that cells hold already, else values, which
    // cells hold from now on: each whole list of choices is held once.
    QStringList shared_list(const QStringList& values);

    friend class GRV_ZAN_INSTANCE_TEST_ACCESS;

    int m_model_id;
    QWidget* m_lua;
    bool m_batch_mode = false;
    const GRV_GUI_GROUP_FACTORY* m_group_factory;
    // The groups by name, in name order.
    std::map<QString, GRV_GUI_GROUP_PTR> m_gui_group_map;
    // The ranges in name order, and the same by hash for the lookups of
    // every message.
    QHash<QString, GRV_NAMED_RANGE_BASE*> m_named_range_hash;
    // The last name looked up in the registry, and what it found.
    QString m_last_range_name;
    GRV_NAMED_RANGE_BASE* m_last_range = nullptr;
    bool m_last_range_known = false;
    // The last action and its handler.
    QString m_last_action;
    ACTION_HANDLER m_last_handler = nullptr;
    bool m_last_action_known = false;
    // The whole dropdown lists that cells hold, each held once (see
    // shared_list); lists that no cell holds any more are dropped when the
    // set reaches its limit.
    QSet<QStringList> m_dropdown_lists;
    static constexpr int s_least_dropdown_lists_limit = 64;
    int m_dropdown_lists_limit = s_least_dropdown_lists_limit;
    // The lists named otherwise than as their cells' own, by name; an owner
    // is cleared when its cell is linked to another name.
    QHash<QString, LIST_CELL> m_list_links;
    // The last name looked up as a list's, and its cell.
    QString m_last_list_name;
    LIST_CELL m_last_list;
    bool m_last_list_known = false;
    bool m_debug_find_range;
    QFile m_redirect_file;
    QTextStream m_redirect_stream;
    int m_redirect_state = STREAM_OFF;
    QFile m_trace_file;
    QTextStream m_trace_stream;
    int m_trace_state = STREAM_OFF;
    int m_error_count = 0;
    // The drains under way: a message box may start one inside another.
    int m_drains = 0;
    // The request that tells the back end of lost messages, made at the
    // start, when there is memory for it.
    const QVariant m_messages_lost =
        QVariant(QVariantList{QStringLiteral("button_push"), QStringLiteral("messages_lost")});
};

Q_DECLARE_METATYPE(DESIGN_FILE_TERMS::IMPORT_FORMAT)
