/*
 * Lets the user pick a family for a new design or for a design file that is typed, browsed to or
 * taken from the recent files. A change of the table selection writes the holder, whose
 * familyChanged signal sets the Ok button and the description page. A change of the file name
 * reads the family from the file into m_design_file_family, and refresh_family_list() then selects
 * the matching row unless an override is active. Filling the widgets already runs these slots, so
 * the constructor connects the holder before it fills them.
 */
#include "grv_family_selector.h"

#include "grv_assert.h"
#include "grv_controller.h"
#include "grv_file_manager.h"
#include "grv_screen_fit.h"

#include "power_zanm_resources/power_zanm_resources.h"
#include "wsb_vfcq/vfcq_icon.h"

#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QUrl>

namespace
{
// The short codes after which the family description pages are named.
const QMap<ZAN_FAMILY, QString>& family_codes()
{
    static const QMap<ZAN_FAMILY, QString> s_codes = {{ZAN_FAMILY::ONDREL10GX, "O10GX"},
                                                      {ZAN_FAMILY::WAVENHOLT, "WV"},
                                                      {ZAN_FAMILY::KAZRIN, "KZ"},
                                                      {ZAN_FAMILY::JAXMOOR, "JX"}};
    return s_codes;
}

// INVALID is ruled out first, so the controller is asked only about a real family.
bool is_choosable(ZAN_FAMILY family)
{
    return family != ZAN_FAMILY::INVALID && GRV_CONTROLLER::is_family_supported(family);
}
} // namespace

GRV_FAMILY_SELECTOR::GRV_FAMILY_SELECTOR(ZAN_FAMILY family,
                                         QWidget* parent,
                                         MESSAGE message,
                                         const QString& design_file,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags), m_family_holder(family)
{
    // Besides creating the widgets, setupUi() connects the slots named on_, object name, signal
    // name. Renaming a widget in the form without its slot breaks that connection with no compile
    // error.
    setupUi(this);
    connect(&m_family_holder, &GRV_FAMILY::familyChanged, this, [this](ZAN_FAMILY changed) {
        enable_ok(changed);
        refresh_family_text(changed);
    });
    // The holder got its first family in its constructor, before the connection above, so no
    // signal reports it; the button and the description are set by hand.
    enable_ok(family);
    refresh_family_text(family);
    populate_family_list();
    populate_recent_files();
    populate_message(message);
    m_design_file->lineEdit()->setPlaceholderText(tr("WTR design filename"));
    if (!design_file.isEmpty())
    {
        m_open_existing_design_file->setChecked(true);
        m_design_file->setFocus();
        // Ticked before the file name is set below: the name's slot clears the list selection for
        // a file of unknown family only while the override is unticked.
        if (message == UNSUPPORTED_DESIGN_FAMILY)
            m_override_design_family->setChecked(true);
        m_design_file->setCurrentText(design_file);
    }
    else
    {
        refresh_family_list();
    }
}

void GRV_FAMILY_SELECTOR::showEvent(QShowEvent* event)
{
    // Placed by the dialog first, then fitted.
    QDialog::showEvent(event);
    grv_fit_to_screen(*this, m_family_description);
}

ZAN_FAMILY GRV_FAMILY_SELECTOR::family() const
{
    // The holder keeps the family the dialog was opened with until the
    // selection first changes, also when that family is not listed.
    if (m_family_list->selectedItems().isEmpty())
        return ZAN_FAMILY::INVALID;
    return m_family_holder.get();
}

QString GRV_FAMILY_SELECTOR::design_filename() const
{
    return m_open_existing_design_file->isChecked() ? m_design_file->currentText() : QString();
}

void GRV_FAMILY_SELECTOR::set_open_existing_design_file(bool open)
{
    m_open_existing_design_file->setChecked(open);
}

void GRV_FAMILY_SELECTOR::enable_ok(ZAN_FAMILY family)
{
    // Ok is off for INVALID and for an unsupported family, so it goes off as soon as the selection
    // is cleared.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(is_choosable(family));
}

void GRV_FAMILY_SELECTOR::refresh_family_list()
{
    // With an override the list is open and its selection is left alone. The tick counts only
    // while the box is enabled, because an exported file disables the box without unticking it.
    if (m_override_design_family->isEnabled() && m_override_design_family->isChecked())
    {
        m_family_list->setEnabled(true);
        return;
    }
    // A design file named that gives no family (none can be read from it)
    // leaves the family to the user, as a new design does.
    m_family_list->setEnabled(!m_open_existing_design_file->isChecked() ||
                              (m_design_file_family.isEmpty() && !m_design_file->currentText().isEmpty()));
    // The selection change that this causes carries the file's family on to the holder, the Ok
    // button and the description.
    sync_family_list_selection(m_design_file_family);
}

void GRV_FAMILY_SELECTOR::refresh_family_text(ZAN_FAMILY family)
{
    // The previous description stays. A change of selection passes through INVALID on its way to
    // the new family, and so does not disturb the page in between.
    if (family == ZAN_FAMILY::INVALID)
        return;
    // Comes before setSource(), because a page in the resources can be loaded only once they are
    // registered.
    power_zanm_init_resources();
    // WAVENHOLT gives "WV", then "wv" and the page grv_flavour_wv.html. A family without an entry
    // in family_codes() would give an empty code and the name grv_flavour_.html, so a family added
    // to the list needs an entry there too.
    const QString code = family_codes().value(family).toLower();
    m_family_description->setSource(QUrl(QString("qrc:/grv_flavour_%1.html").arg(code)));
}

void GRV_FAMILY_SELECTOR::populate_family_list()
{
    m_family_list->clearContents();
    m_family_list->setRowCount(0);
    for (const ZAN_FAMILY family :
         {ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::WAVENHOLT, ZAN_FAMILY::KAZRIN, ZAN_FAMILY::JAXMOOR})
    {
        if (!GRV_CONTROLLER::is_family_supported(family))
            continue;
        const int row = m_family_list->rowCount();
        m_family_list->insertRow(row);
        auto* item = new QTableWidgetItem(GRV_CONTROLLER::get_family_name(family));
        m_family_list->setItem(row, 0, item);
        // Selecting the item runs the selection slot, which reads the name back from column 0; the
        // item must therefore be in the table by now.
        if (family == m_family_holder.get())
            m_family_list->setCurrentItem(item);
    }
}

void GRV_FAMILY_SELECTOR::populate_recent_files()
{
    GRV_FILE_MANAGER* file_manager = GRV_FILE_MANAGER::get(parentWidget());
    GRV_ASSERT(file_manager != nullptr);
    m_design_file->clear();
    // The first item added to an empty combo box becomes the current one, so the first recent file
    // fills the field and its family is read at once.
    m_design_file->addItems(file_manager->get_recent_files());
}

namespace
{
// What the dialog shows for a message: its icon and its text.
struct SHOWN_MESSAGE
{
    VFCQ_ICON_ENUM icon;
    // The untranslated source text, which message_text() passes through tr().
    const char* text;
};

// The shown message of a code other than NO_MESSAGE; fatal for an unknown code.
const SHOWN_MESSAGE& shown_message(GRV_FAMILY_SELECTOR::MESSAGE message)
{
    // QT_TRANSLATE_NOOP only marks the texts for extraction; they are translated at each use, so
    // this static map does not fix the language. The context given must equal the class name, or
    // tr() would not find the translations.
    static const QMap<int, SHOWN_MESSAGE> s_messages = {
        {GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE,
         {VFCQ_ICON_DIALOG_ERROR,
          QT_TRANSLATE_NOOP("GRV_FAMILY_SELECTOR",
                            "The WTR design file specified on the command line could not be found or is not valid. "
                            "Make sure the filename is correct and you have permission to read the file.")}},
        {GRV_FAMILY_SELECTOR::UNSUPPORTED_CMDLINE_FAMILY,
         {VFCQ_ICON_DIALOG_WARNING,
          QT_TRANSLATE_NOOP("GRV_FAMILY_SELECTOR",
                            "The family requested on the command line (--family) is not supported by this version of "
                            "WTR. Please choose a supported family.")}},
        {GRV_FAMILY_SELECTOR::UNSUPPORTED_DESIGN_FAMILY,
         {VFCQ_ICON_DIALOG_WARNING,
          QT_TRANSLATE_NOOP("GRV_FAMILY_SELECTOR",
                            "The WTR design file specified on the command line includes a family that is not "
                            "supported by this version of WTR. You can try to import the design using a different "
                            "family.")}},
        {GRV_FAMILY_SELECTOR::UNSUPPORTED_PROJECT_FAMILY,
         {VFCQ_ICON_DIALOG_ERROR,
          QT_TRANSLATE_NOOP("GRV_FAMILY_SELECTOR",
                            "The family specified in your Moravel project is not supported by this version of WTR. "
                            "Please choose a supported family.")}},
        {GRV_FAMILY_SELECTOR::CMDLINE_FAMILY_MISMATCH,
         {VFCQ_ICON_DIALOG_WARNING,
          QT_TRANSLATE_NOOP("GRV_FAMILY_SELECTOR",
                            "The family requested on the command line (--family) does not match the family in the "
                            "Moravel Power Analyzer export file. WTR does not support overriding families in MPA "
                            "export files.")}},
        {GRV_FAMILY_SELECTOR::PROJECT_FAMILY_MISMATCH,
         {VFCQ_ICON_DIALOG_ERROR,
          QT_TRANSLATE_NOOP("GRV_FAMILY_SELECTOR",
                            "The family specified in your Moravel project does not match the family in the Moravel "
                            "Power Analyzer export file. WTR does not support overriding families in MPA export "
                            "files. If this is unexpected, please try regenerating your MPA export file.")}},
    };
    const auto found = s_messages.constFind(message);
    if (found == s_messages.constEnd())
        GRV_FATAL("Unknown warning/error message type (%d)", static_cast<int>(message));
    // Relies on GRV_FATAL not returning, since the end iterator must not be dereferenced.
    return *found;
}
} // namespace

QString GRV_FAMILY_SELECTOR::message_text(MESSAGE message)
{
    return message == NO_MESSAGE ? QString() : tr(shown_message(message).text);
}

void GRV_FAMILY_SELECTOR::set_message_text(const QString& text)
{
    // The text quotes what a design file holds: shown as written, never as
    // markup.
    m_msg_text->setTextFormat(Qt::PlainText);
    m_msg_text->setText(text);
}

void GRV_FAMILY_SELECTOR::populate_message(MESSAGE message)
{
    if (message == NO_MESSAGE)
    {
        m_msg_icon->hide();
        m_msg_text->hide();
        return;
    }
    const SHOWN_MESSAGE& shown = shown_message(message);
    // The label's height serves as both sides of a square icon and, below, as the label's greatest
    // width, which leaves the rest of the row to the text.
    const int height = m_msg_icon->height();
    m_msg_icon->setPixmap(vfcq_get_icon(shown.icon).pixmap(height, height, QIcon::Normal, QIcon::Off));
    m_msg_icon->setMaximumWidth(height);
    m_msg_text->setText(message_text(message));
}

void GRV_FAMILY_SELECTOR::sync_family_list_selection(const QString& name)
{
    // MatchFixedString compares whole texts and ignores case, so a file's family matches its row
    // however it is capitalised. An unlisted or empty name clears the selection.
    const QList<QTableWidgetItem*> found = m_family_list->findItems(name, Qt::MatchFixedString);
    if (found.isEmpty())
        m_family_list->clearSelection();
    else
        m_family_list->setCurrentItem(found.first());
}

void GRV_FAMILY_SELECTOR::on_m_open_existing_design_file_toggled(bool checked)
{
    refresh_family_list();
    if (checked)
        m_design_file->lineEdit()->setFocus();
}

void GRV_FAMILY_SELECTOR::on_m_override_design_family_stateChanged(int)
{
    refresh_family_list();
}

void GRV_FAMILY_SELECTOR::on_m_choose_design_file_clicked()
{
    GRV_FILE_MANAGER* file_manager = GRV_FILE_MANAGER::get(parentWidget());
    GRV_ASSERT(file_manager != nullptr);
    // The present text is the starting point of the file dialog; a cancelled dialog returns an
    // empty name and leaves the field as it was.
    const QString chosen = file_manager->get_file_to_open(m_design_file->currentText());
    if (!chosen.isEmpty())
        m_design_file->setCurrentText(chosen);
}

void GRV_FAMILY_SELECTOR::on_m_family_list_itemSelectionChanged()
{
    // Reset first, so that an empty selection or a row without a name leaves INVALID rather than
    // the family chosen before. Picking another family thus emits familyChanged twice, for INVALID
    // and then for the new value.
    m_family_holder.set(ZAN_FAMILY::INVALID);
    const QList<QTableWidgetItem*> selected = m_family_list->selectedItems();
    if (selected.isEmpty())
        return;
    // The name stands in column 0, whichever cell of the row comes first in the selection.
    const QTableWidgetItem* first = m_family_list->item(selected.first()->row(), 0);
    const QString name = first != nullptr ? first->text() : QString();
    if (!name.isEmpty())
        m_family_holder.set(GRV_CONTROLLER::get_family(name));
}

void GRV_FAMILY_SELECTOR::on_m_family_list_doubleClicked(QModelIndex)
{
    // This does not pass through the Ok button; the rows hold only families that
    // populate_family_list() found supported.
    accept();
}

void GRV_FAMILY_SELECTOR::on_m_design_file_currentTextChanged(QString text)
{
    // Runs at each change of the text, so also for half-typed names. The source it returns decides
    // what follows: 2 shows the family as unknown, 0 allows an override and 1 marks an export,
    // which allows none.
    const GRV_CONTROLLER::DESIGN_FILE_FAMILY found = GRV_CONTROLLER::get_design_file_family(text);
    m_design_file_family = found.family;
    // Shown as rich text, which is why a family name read from the file is escaped before it is
    // put between the bold tags.
    QString shown;
    if (found.source == 2)
    {
        shown = tr("<i>Unknown</i>");
        if (!m_override_design_family->isChecked())
            m_family_list->clearSelection();
    }
    else
    {
        // A design that names no family shows as unknown too.
        shown = found.family.isEmpty() ? tr("<i>Unknown</i>") : tr("<b>%1</b>").arg(found.family.toHtmlEscaped());
        // Must precede refresh_family_list() below, which tests whether the box is enabled.
        // Enabling or disabling it emits no stateChanged, so only that call applies the new state
        // to the list.
        m_override_design_family->setEnabled(found.source == 0);
        if (found.source == 1)
            shown += tr(", exported from Moravel Power Analyzer: cannot override");
    }
    m_family->setText(shown);
    refresh_family_list();
}
