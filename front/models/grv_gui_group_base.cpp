/*
 * Supplies the text, colour and description rules that the group classes share. A JSON range
 * description passes through read_range_description, which checks it, copies its fields and gets
 * the header text from make_header_text; wrapping that text is a separate step, done when
 * preformat_header_text is called. For a dump, dump_row gets the escaped cell text from
 * get_dump_value and hands three fields to dump_cell, which writes them unchanged.
 */
#include "grv_gui_group_base.h"

#include "front_component.h"
#include "grv_assert.h"
#include "grv_format.h"
#include "grv_html.h"
#include "grv_json_keys.h"

#include "front_end_terms.h"

#include "ksb_cfg_ini/cfg_ini.h"
#include "ksb_mem/mem_initializer.h"

#include <QBrush>
#include <QColor>
#include <QJsonValue>
#include <QStringList>
#include <QTextStream>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// Groups whose column headers are wrapped word by word besides the row
// groups.
bool wraps_header_text(const QString& group_name)
{
    // The comparisons are case-sensitive. "thermal_row_group" matches by its suffix, "dovriant"
    // only as the whole name.
    return group_name.endsWith(QLatin1String("_row_group")) || group_name == QLatin1String("dovriant") ||
           group_name == QLatin1String("power_supply_currents") || group_name == QLatin1String("xcvr_row");
}

bool is_single_letter_or_digit(const QString& word)
{
    // "#" is neither a letter nor a digit, so it gives false and reaches the branch of
    // preformat_header_text that looks for it.
    return word.size() == 1 && (word.at(0).isLetter() || word.at(0).isDigit());
}
} // namespace

GRV_GUI_GROUP_BASE::GRV_GUI_GROUP_BASE(GRV_ZAN_INSTANCE& instance, const QString& name)
    : m_instance(&instance), m_name(name), m_alternate_cell_style(cfg_is_on(ALTERNATE_CELL_STYLE) != VESSIK_FALSE)
{
}

GRV_GUI_GROUP_BASE::~GRV_GUI_GROUP_BASE() = default;

void GRV_GUI_GROUP_BASE::dump_row(QTextStream& stream,
                                  const GRV_NAMED_RANGE_BASE* range,
                                  int row,
                                  const QString& name) const
{
    // Only the value is escaped; the row number and the name go out as given.
    dump_cell(stream, QString::number(row), name, get_dump_value(range, row),
              QString(QLatin1Char(DESIGN_FILE_TERMS::s_delimiter)));
}

QString GRV_GUI_GROUP_BASE::get_dump_value(const GRV_NAMED_RANGE_BASE* range, int row)
{
    GRV_ASSERT(range != nullptr);
    QString value = range->get_value(row, 0);
    // Formatting runs before the replacements, so whatever the formatter returns is escaped too.
    if (range->get_purpose() == GRV_NAMED_RANGE_BASE::GUI_PURPOSE::OUTPUT)
        value = grv_format_number(value);
    // The three replacements work one after another on the same string, so a token must not hold a
    // character that a later step replaces.
    value.replace(QLatin1Char('\n'), QString::fromStdString(DESIGN_FILE_TERMS::s_newline_replacement));
    value.replace(QLatin1Char(','), QString::fromStdString(DESIGN_FILE_TERMS::s_comma_replacement));
    value.replace(QLatin1Char('"'), QString::fromStdString(DESIGN_FILE_TERMS::s_double_quote_replacement));
    return value;
}

bool GRV_GUI_GROUP_BASE::requires_transpose_proxy() const
{
    return false;
}

// Walks the words once, with the state deciding where the next word goes. "Number of # Lanes A B"
// gives the four lines "Number", "of", "# Lanes" and "A B": "#" pulls in "Lanes", "A" must then
// start a line, and "B" joins it.
QString GRV_GUI_GROUP_BASE::preformat_header_text(const QString& text) const
{
    if (!wraps_header_text(m_name))
        return text;

    // State 0: the next word starts a line unless it is a single letter or
    // digit; 1: the next word starts a line; 2: the next word joins "#".
    enum
    {
        ANY_WORD = 0,
        NEW_LINE = 1,
        JOIN_HASH = 2
    } state = ANY_WORD;
    QStringList lines;
    // Skipping empty parts keeps repeated spaces from making blank lines; an empty text has no
    // words and comes back empty.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    {
        switch (state)
        {
        // The word opens a line even when it is a single letter, so letters do not pile up on one
        // line: "Bank A B" becomes "Bank A" and "B".
        case NEW_LINE:
            lines.append(word);
            state = ANY_WORD;
            break;
        // The list cannot be empty here, because this state is set only right after "#" was
        // appended.
        case JOIN_HASH:
            lines.last() += QLatin1Char(' ') + word;
            state = NEW_LINE;
            break;
        case ANY_WORD:
            if (is_single_letter_or_digit(word))
            {
                // last() needs a non-empty list, so a single letter that begins the text opens the
                // first line itself.
                if (lines.isEmpty())
                    lines.append(word);
                else
                    lines.last() += QLatin1Char(' ') + word;
                state = NEW_LINE;
            }
            else
            {
                lines.append(word);
                if (word == QLatin1String("#"))
                    state = JOIN_HASH;
            }
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void GRV_GUI_GROUP_BASE::dump_cell(QTextStream& stream,
                                   const QString& a,
                                   const QString& b,
                                   const QString& c,
                                   const QString& delimiter) const
{
    stream << a << delimiter << b << delimiter << c << '\n';
}

QVariant GRV_GUI_GROUP_BASE::get_background_brush(GRV_NAMED_RANGE_BASE::GUI_PURPOSE purpose, bool /*locked*/)
{
    if (purpose == GRV_NAMED_RANGE_BASE::GUI_PURPOSE::OUTPUT)
        return QVariant(QBrush(QColor(222, 222, 222)));
    // An invalid QVariant tells a Qt view that the model has no background of its own for the
    // cell.
    return QVariant();
}

QVariant GRV_GUI_GROUP_BASE::get_background_brush(const GRV_NAMED_RANGE_BASE& range, int row)
{
    return get_background_brush(range.get_purpose(), range.is_locked(row));
}

QString GRV_GUI_GROUP_BASE::make_header_text(const QJsonObject& desc)
{
    const QJsonValue json_header_text = desc.value(KEY_HEADER_TEXT);
    const QJsonValue json_display_name = desc.value(KEY_DISPLAY_NAME);
    // Only an absent key is undefined. An explicit JSON null for the header text passes this
    // check, is not a string, and so falls back to the display name.
    GRV_ASSERT(!json_header_text.isUndefined() || !json_display_name.isUndefined());
    if (json_header_text.isString())
        return json_header_text.toString();
    return json_display_name.toString();
}

GRV_GUI_GROUP_BASE::RANGE_DESCRIPTION GRV_GUI_GROUP_BASE::read_range_description(const QJsonObject& desc)
{
    // The types are checked before any value is read, since toString() and toBool() would quietly
    // turn a wrong type into an empty text or false.
    GRV_ASSERT(desc.contains(KEY_RANGE_NAME) && desc[KEY_RANGE_NAME].isString());
    GRV_ASSERT(desc.contains(KEY_IS_BACKEND) && desc[KEY_IS_BACKEND].isBool());
    GRV_ASSERT(desc.contains(KEY_PURPOSE) && desc[KEY_PURPOSE].isString());
    GRV_ASSERT(desc.contains(KEY_USER_TIP) && desc[KEY_USER_TIP].isString());
    GRV_ASSERT(desc.contains(KEY_DATA_TYPE) && desc[KEY_DATA_TYPE].isString());

    RANGE_DESCRIPTION result;
    result.range_name = desc[KEY_RANGE_NAME].toString();
    result.is_backend = desc[KEY_IS_BACKEND].toBool();
    result.purpose_text = desc[KEY_PURPOSE].toString();
    result.header_text = make_header_text(desc);
    if (!result.is_backend)
    {
        // A back-end range skips this check and keeps an empty display name, though its header
        // text may still have come from that key.
        GRV_ASSERT(desc.contains(KEY_DISPLAY_NAME) && desc[KEY_DISPLAY_NAME].isString());
        result.display_name = desc[KEY_DISPLAY_NAME].toString();
    }
    result.user_tip = desc[KEY_USER_TIP].toString();
    grv_format_user_tip(result.user_tip);
    result.data_type_text = desc[KEY_DATA_TYPE].toString();
    return result;
}
