#pragma once

#include "zan_family.h"

#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MODEL;

// The back end's only door. A front end creates and destroys models (one per
// open estimate), pushes messages into a model and pulls the model's answers
// one at a time, and asks for device families and settings. Messages cross as
// QVariant lists of texts; a model is named by its id, its place in the
// controller's list, so destroying a model renumbers the models created
// after it.
//
// Errors stay inside the library: a failure while a message is handled or an
// update runs is queued as a "display_message" for the next pull, unless the
// setting "dont_catch_exceptions" asks for it to be thrown on as well. An
// unknown model id always reaches the caller as ZAN_EXCEPTION. Memory running
// out anywhere behind the door, also while a failure is told, ends in one
// message that says so: when even that message cannot be made, the next pull
// returns one made when the controller was.
//
// An open ("button_push", "import") builds the design in a new model beside
// the open one, which takes its place once it is built; the model open
// before is kept whole until the front end has pulled every message of the
// open, and comes back, as it was, when a pull fails meanwhile or the front
// end says that it lost messages ("button_push", "messages_lost").
class CONTROLLER
{
public:
    // The singleton, created on first use.
    static CONTROLLER& get_instance();

    // A new empty model; it does nothing until it receives
    // "initialize_controller". Returns its id.
    static long create_model_instance();
    // Deletes the model; the ids of later models go down by one.
    static void destroy_model_instance(long model_id);

    // Parses and executes one message, a list of texts whose first element
    // is its type: "initialize_controller", "set_cell", "button_push",
    // "resize" or "lock_output_ranges".
    static void push_message(long model_id, const QVariant& msg);
    // Brings a model with changes up to date and returns its oldest queued
    // message as a QVariantList; an invalid QVariant when none is queued.
    // While an open is pending, the pull that finds nothing left ends it.
    static QVariant pull_message(long model_id);

    // Every family, supported or not: 0, 1, 2, 3.
    static std::vector<ZAN_FAMILY> get_all_families();
    // The family of a display name ("Talvex 10", exactly) or a code name in
    // any letter case ("kazrin"); INVALID for any other text.
    static ZAN_FAMILY get_family(const std::string& name);
    // The display name ("Talvex 10"); null for a value that names no family.
    static const char* get_family_name(ZAN_FAMILY family);
    // The family's internal name in lower case ("kazrin", "wavenholt", ...);
    // empty for a value that names no family.
    static std::string get_debug_family_name(ZAN_FAMILY family);
    // Whether models of the family can be built (Serenta and Talvex 10).
    static bool is_family_supported(ZAN_FAMILY family);

    // The value of a setting of "zan.ini" as a string QVariant; empty until
    // the first model has been initialised.
    static QVariant get_ini_setting(const QVariant& key);

private:
    // Gives the tests of the error conversion access to it.
    friend class CONTROLLER_TEST_ACCESS;

    CONTROLLER();
    // Releases the list only; models still open are not deleted, since
    // they may refer to process-wide data that is already gone when the
    // library is unloaded.
    ~CONTROLLER();
    CONTROLLER(const CONTROLLER&) = delete;
    CONTROLLER& operator=(const CONTROLLER&) = delete;

    // An id outside the list is refused with "Invalid model id: " + id.
    static MODEL* get_model(long model_id);
    // Removes the model from the list and hands it, with its ownership, to
    // the caller.
    static MODEL* pop_model(long model_id);
    // Runs the work and turns its errors into display messages (rethrown
    // too when "dont_catch_exceptions" is on). After a failed update the
    // dirty flags are cleared, so that the next pull does not run it again.
    // Memory exhausted (also inside a chain of nested failures) drops what
    // the work queued when it queues (an entry of the outbox may be
    // half-written; work that only takes messages queues nothing), says so,
    // and the next pull shows the design whole.
    static void run_with_error_conversion(long model_id,
                                          bool after_update,
                                          const std::function<void()>& work,
                                          bool queues = true);
    // Clears the dirty flags when asked, queues the message of the failure
    // for the model of the id (memory exhausted in an update says that the
    // design does not fit in memory; when even that message cannot be made,
    // the model's next pull tells that memory ran out), then throws the
    // failure on when "dont_catch_exceptions" is on.
    static void tell_failure(long model_id, const std::exception_ptr& failure, bool in_update, bool clear_dirty);
    // Ends the pending open of the model of the id that failed: the model
    // open before takes its place again, as it was, and queues what the
    // front end needs to show it whole again, then the failure's message,
    // which names the file.
    static void abandon_open(long model_id, const std::exception_ptr& failure);
    // Brings the model up to date (see MODEL::update); with the developer
    // setting "get_developer_rights", dumps its power elements.
    static void update(MODEL* model);
    // The model's slot in the list; an id outside it is refused.
    static std::unique_ptr<MODEL>& get_slot(long model_id);

    // The steps of push_message, inside the error conversion.
    static void execute_message(long model_id, const QVariant& msg);
    static void set_cell(MODEL* model, const QVariantList& args);
    static void resize(MODEL* model, const QVariantList& args);
    static void button_push(long model_id, const QVariantList& args);
    // Opens the file in a model beside the open one, which it replaces.
    static void open_file(long model_id, const std::string& file_name);

    // A message that memory ran out, made once: a pull returns it when the
    // message of a failure could not be made.
    QVariant m_memory_message;
    std::vector<std::unique_ptr<MODEL>> m_models;
};
