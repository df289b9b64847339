/*
 * Translates between the front end's Qt types and the back end reached through
 * GRV_BACK_END::current(). The id from create_model_instance links the pushes and pulls of one
 * model until destroy_model_instance; the class itself keeps no state between calls. Family names
 * and the default family are worked out from the back end's own list, while the probe of a design
 * file goes directly to the header reader and needs no model.
 */
#include "grv_controller.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_back_end.h"
#include "grv_debug.h"

#include "front_end_terms.h"

#include "ksb_cfg_ini/cfg_ini.h"
#include "ksb_mem/mem_initializer.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

long GRV_CONTROLLER::create_model_instance()
{
    return GRV_BACK_END::current().create_model_instance();
}

bool GRV_CONTROLLER::push_message(long model_id, const QVariant& message)
{
    GRV_BACK_END::current().push_message(model_id, message);
    return true;
}

QVariantList GRV_CONTROLLER::pull_message(long model_id)
{
    const QVariant message = GRV_BACK_END::current().pull_message(model_id);
    if (message.userType() == QMetaType::QVariantList)
        return message.toList();
    // Anything else is read as the texts it gives.
    QVariantList texts;
    // toStringList makes a list of one from a single string and an empty list from an invalid
    // value, so callers can treat an empty result as no message.
    for (const QString& text : message.toStringList())
        texts.append(text);
    return texts;
}

void GRV_CONTROLLER::destroy_model_instance(long model_id)
{
    GRV_BACK_END::current().destroy_model_instance(model_id);
}

QString GRV_CONTROLLER::get_ini_setting(const QString& key)
{
    QVariant value;
    try
    {
        value = GRV_BACK_END::current().get_ini_setting(QVariant(key));
    }
    catch (const std::exception& exception)
    {
        // A key given twice with different values: the back end's text is
        // worth a line, not the end of the program.
        GRV_DEBUG(0, "%s", exception.what());
        return QString();
    }
    // Unlike the exception above, which counts as an unset key, a value that has no text form
    // stops the program.
    GRV_ASSERT(value.canConvert<QString>());
    return value.toString();
}

bool GRV_CONTROLLER::is_family_supported(ZAN_FAMILY family)
{
    return GRV_BACK_END::current().is_family_supported(family);
}

ZAN_FAMILY GRV_CONTROLLER::get_family(const QString& name)
{
    return GRV_BACK_END::current().get_family(name.toStdString());
}

QString GRV_CONTROLLER::get_family_name(ZAN_FAMILY family)
{
    // A null pointer becomes an empty QString here, so callers need only test for empty text.
    return QString::fromUtf8(GRV_BACK_END::current().get_family_name(family));
}

QVariant GRV_CONTROLLER::to_message(const QStringList& list)
{
    QVariantList message;
    message.reserve(list.size());
    for (const QString& element : list)
        message.append(QVariant(element));
    return QVariant(message);
}

QVariant GRV_CONTROLLER::to_message(const QVariantList& list)
{
    QVariantList message;
    message.reserve(list.size());
    for (const QVariant& element : list)
    {
        // A string converts only when the whole of it is an integer: "12" becomes the number 12,
        // while "1.5", "12 W" and the empty string stay text.
        bool ok = false;
        const int number = element.toInt(&ok);
        message.append(ok ? QVariant(number) : QVariant(element.toString()));
    }
    return QVariant(message);
}

ZAN_FAMILY GRV_CONTROLLER::get_default_family()
{
    ZAN_FAMILY result = ZAN_FAMILY::INVALID;
    for (const ZAN_FAMILY family : GRV_BACK_END::current().get_all_families())
    {
        const bool supported = is_family_supported(family);
        GRV_DEBUG(2, "Family '%s' is%s supported", qPrintable(get_family_name(family)), supported ? "" : " not");
        // The first supported family fills the INVALID result, and WAVENHOLT replaces it wherever
        // it stands in the list. Once the result is set, no other family can change it: for
        // supported families A, WAVENHOLT, B the result goes from A to WAVENHOLT and stays there.
        if (supported && (family == ZAN_FAMILY::WAVENHOLT || result == ZAN_FAMILY::INVALID))
            result = family;
    }
    return result;
}

QString GRV_CONTROLLER::normalize_family_name(const QString& text)
{
    if (text.isEmpty())
        return QString();
    // The back end knows the code names and reads them in any case.
    const ZAN_FAMILY by_code_name = get_family(text.toUpper());
    if (by_code_name != ZAN_FAMILY::INVALID)
        return get_family_name(by_code_name);
    // Upper-casing can spoil a display name for the lookup above, so the names are compared here
    // without regard to case. The back end's spelling is returned, not the caller's.
    for (const ZAN_FAMILY family : GRV_BACK_END::current().get_all_families())
    {
        const QString name = get_family_name(family);
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}

GRV_CONTROLLER::DESIGN_FILE_FAMILY GRV_CONTROLLER::get_design_file_family(const QString& file)
{
    // Starts as source 2 with empty texts, which is the answer for a path that is no regular file
    // and for a format that the switch does not know.
    DESIGN_FILE_FAMILY result;
    // Only a regular file is read: a folder cannot be, and reading a pipe or
    // a device could wait for ever on a name typed into a dialog.
    if (!QFileInfo(file).isFile())
        return result;
    const DESIGN_FILE_HEADER read = read_design_file_header(QFile::encodeName(file).toStdString());
    // Copied before the format is looked at, so that the reason for a failed read reaches the
    // caller even when the source stays 2.
    result.problem = QString::fromStdString(read.problem);
    result.quoted_family = QString::fromStdString(read.quoted_family);
    result.cut_before_family_at = read.cut_before_family_at;
    switch (read.format)
    {
    case DESIGN_FILE_TERMS::ZANO_FORMAT:
        result.source = 1;
        result.family = QString::fromStdString(read.family);
        break;
    case DESIGN_FILE_TERMS::ZAN_FORMAT:
        result.source = 0;
        result.family = QString::fromStdString(read.family);
        result.device = QString::fromStdString(read.device);
        break;
    default:
        break;
    }
    return result;
}

int GRV_CONTROLLER::get_power_summary_style(ZAN_FAMILY family)
{
    if (family != ZAN_FAMILY::WAVENHOLT)
        return 0;
    // INT_MAX is passed as the default to detect a missing value, so a configured INT_MAX also
    // counts as not set. A configured 3 gives style 2; no value gives style 1.
    return cfg_get_int_value("pan_category_level", INT_MAX) == INT_MAX ? 1 : 2;
}

int GRV_CONTROLLER::get_thermal_field_flags(ZAN_FAMILY family)
{
    // 1 is bit 0 alone; 3 is bits 0 and 1 together.
    return family == ZAN_FAMILY::WAVENHOLT ? 1 : 3;
}
