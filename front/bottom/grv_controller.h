#pragma once

#include "zan_family.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The front end's gateway to the back end: thin wrappers over the controller's
// exported operations (reached through GRV_BACK_END), the family names, the
// family-dependent choices of the main windows and the family probe of design
// files. Everything is static; the back end keeps the models.
class GRV_CONTROLLER
{
public:
    // What the header of a design or import file says about its family.
    struct DESIGN_FILE_FAMILY
    {
        // 0: our own design file; 1: an export file of the host design tool;
        // 2: neither (missing, unreadable or not an import file).
        int source = 2;
        // The family text found in the file; empty for source 2.
        QString family;
        // The family text as a message quotes what a file holds: in double
        // quotes, bytes that are no printable text escaped, cut.
        QString quoted_family;
        // The part a design file of our own was made for; empty otherwise.
        QString device;
        // Why the file cannot be read (the reader's reason): it cannot be
        // opened, is a damaged gzip file or is too large, or it starts as a
        // design or an export but its header is damaged.
        QString problem;
        // For a design file of our own cut short before its family block:
        // the number of its last line; else 0.
        int cut_before_family_at = 0;
    };

    GRV_CONTROLLER() = delete;

    // The model's life, in the order a model uses them.

    // A new, empty model; returns its id.
    static long create_model_instance();
    // Hands a message list to the model; always true (the back end reports
    // errors as messages).
    static bool push_message(long model_id, const QVariant& message);
    // The model's next message, its elements as the back end sent them (a
    // value that is no list gives its texts); an empty list when nothing is
    // queued.
    static QVariantList pull_message(long model_id);
    // Deletes the model; the ids of later models go down by one.
    static void destroy_model_instance(long model_id);

    // The value of a setting of the back end's INI file; empty when it is not
    // set. A key that the file gives twice with different values counts as
    // not set: the back end's complaint becomes a level-0 debug line instead
    // of ending the front end.
    static QString get_ini_setting(const QString& key);

    static bool is_family_supported(ZAN_FAMILY family);
    // The family of an exact display name or a code name in any case;
    // ZAN_FAMILY::INVALID otherwise.
    static ZAN_FAMILY get_family(const QString& name);
    // The display name; empty for a value that names no family.
    static QString get_family_name(ZAN_FAMILY family);

    // A message list of strings, in order.
    static QVariant to_message(const QStringList& list);
    // A message list in which every element that reads as an integer becomes
    // that integer and every other element its text.
    static QVariant to_message(const QVariantList& list);

    // Serenta when it is supported, else the first supported family, else
    // INVALID; writes a level-2 debug line per family.
    static ZAN_FAMILY get_default_family();
    // The display name of a family given by its code or display name in any
    // case; empty when the text names no family.
    static QString normalize_family_name(const QString& text);
    // Reads the lines of a design or import file up to its family line (not
    // the whole file). Never fails: anything that cannot be read gives
    // source 2 and an empty family, with the reason as the problem when the
    // file starts as a design or an export.
    static DESIGN_FILE_FAMILY get_design_file_family(const QString& file);

    // The power summary form of the family's main window: 0 for every family
    // but Serenta, which has 1, or 2 when the host configuration value
    // "pan_category_level" is set.
    static int get_power_summary_style(ZAN_FAMILY family);
    // Which thermal fields the Main page keeps: bit 0 "Main_User_Tj", bit 1
    // the ambient, maximum junction, case and package resistance fields. 1
    // for Serenta, 3 for the other families.
    static int get_thermal_field_flags(ZAN_FAMILY family);
};
