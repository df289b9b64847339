/*
 * Drives the dialog that asks for a device family and, optionally, an existing design file. The
 * surrounding window is replaced by one whose recent files and file-dialog answer are set by the
 * test, before the dialog is built or the button pressed. Naming a file makes the dialog read its
 * family, select it in the list and decide whether the list stays locked; the selected row in turn
 * decides family(), the description page and the OK button. The tests change one end of this chain
 * and read the other through the form's widgets. Two families are supported throughout: WAVENHOLT,
 * listed as Serenta, and KAZRIN, listed as Talvex 10.
 */
#include "grv_family_selector.h"

#include "editor_wheel.h"
#include "qt_printers.h"
#include "service_window.h"
#include "temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <gtest/gtest.h>

#include <string>

namespace
{
// A window whose recent files and file-dialog answer the test sets; it logs
// the start path each file dialog was asked with.
class SELECTOR_WINDOW : public SERVICE_WINDOW
{
public:
    QStringList get_recent_files() override { return m_recent_files; }
    // An empty answer stands for a file dialog that the user cancelled.
    QString get_file_to_open(const QString& start_path) override
    {
        m_start_paths << start_path;
        return m_answer;
    }

    // Filled before the selector is built, because the file field already holds these names when
    // the constructor returns.
    QStringList m_recent_files;
    QString m_answer;
    QStringList m_start_paths;
};

// A design file of our own names its family in a family_definition block, by display name.
const std::string s_own_talvex = "ZAN_IMPORT_VERSION,2.13\nBLOCK,family_definition,Family,Talvex 10\n";
const std::string s_own_pellin = "ZAN_IMPORT_VERSION,2.13\nBLOCK,family_definition,Family,Pellin 10\n";
// An export is told apart by its different first line and gives the family on a line of its own.
// The selector does not let such a family be overridden.
const std::string s_export_serenta = "ZANTHEM_FILE_FORMAT_VERSION,1.0\nFAMILY,Serenta\nBLOCK,RAM,name,r1\n";

// Found by object name, so a renamed button box breaks this helper as well as the form test.
QPushButton* ok_button(GRV_FAMILY_SELECTOR& selector)
{
    return selector.findChild<QDialogButtonBox*>("m_buttons")->button(QDialogButtonBox::Ok);
}

// Gives an empty list when no row is selected, which the tests use to tell a cleared selection
// from a wrong one.
QStringList selected_families(GRV_FAMILY_SELECTOR& selector)
{
    QStringList names;
    for (const QTableWidgetItem* item : selector.findChild<QTableWidget*>("m_family_list")->selectedItems())
        names << item->text();
    return names;
}

// The address of the description page, which can outlast the selection that brought it up.
QString page(GRV_FAMILY_SELECTOR& selector)
{
    return selector.findChild<QTextBrowser*>("m_family_description")->source().toString();
}

// Two recent files of the window, written into the folder: a Talvex 10
// design of our own, then a Serenta export.
void write_recent_files(SELECTOR_WINDOW& window, const TEMP_DIR& dir)
{
    // The order counts: the first file is the one the dialog opens on, and the wheel test steps
    // from it to the second.
    window.m_recent_files = QStringList{QString::fromStdString(dir.write("recent.wtr", s_own_talvex)),
                                        QString::fromStdString(dir.write("older.txt", s_export_serenta))};
}

// Shows the selector as the active window, so that the focus moves in it.
void show_active(GRV_FAMILY_SELECTOR& selector)
{
    selector.show();
    QApplication::setActiveWindow(&selector);
    // A fatal failure leaves only this helper, so callers have to check HasFatalFailure() before
    // they go on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selector));
}
} // namespace

// Object names and classes are part of what other code relies on: the tests' helpers find widgets
// by these names, and a renamed widget would be noticed only at run time.
TEST(GrvFamilySelector, FormHasTheNamesTheSlotsAndWindowsBindTo)
{
    SELECTOR_WINDOW window;
    GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::KAZRIN, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, QString());
    EXPECT_EQ(selector.objectName(), "GRV_FAMILY_SELECTOR");
    EXPECT_EQ(selector.windowTitle(), "Select Family");
    EXPECT_EQ(selector.size(), QSize(580, 680));
    EXPECT_TRUE(selector.isSizeGripEnabled());
    const struct
    {
        const char* name;
        const char* class_name;
    } widgets[] = {{"label", "QLabel"},
                   {"m_msg_icon", "QLabel"},
                   {"m_msg_text", "QLabel"},
                   {"m_open_existing_design_file", "QGroupBox"},
                   {"m_design_file", "QComboBox"},
                   {"m_choose_design_file", "QToolButton"},
                   {"label_2", "QLabel"},
                   {"m_family", "QLabel"},
                   {"m_override_design_family", "QCheckBox"},
                   {"m_family_list", "QTableWidget"},
                   {"m_family_description", "QTextBrowser"},
                   {"m_buttons", "QDialogButtonBox"}};
    for (const auto& w : widgets)
    {
        const QWidget* widget = selector.findChild<QWidget*>(w.name);
        ASSERT_NE(widget, nullptr) << w.name;
        // Compares the exact class name, so a subclass with its own meta object would not pass.
        EXPECT_STREQ(widget->metaObject()->className(), w.class_name) << w.name;
    }
    EXPECT_EQ(selector.label->buddy(), selector.m_family_list);
    EXPECT_TRUE(selector.m_open_existing_design_file->isCheckable());
    EXPECT_FALSE(selector.m_open_existing_design_file->isChecked());
    EXPECT_TRUE(selector.m_design_file->isEditable());
    EXPECT_EQ(selector.m_design_file->lineEdit()->placeholderText(), "WTR design filename");
    EXPECT_EQ(selector.m_choose_design_file->text(), "...");
    EXPECT_EQ(selector.m_family_list->columnCount(), 1);
    EXPECT_EQ(selector.m_family_list->horizontalHeaderItem(0)->text(), "Family");
    EXPECT_EQ(selector.m_family_list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(selector.m_family_list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(selector.m_family_list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(selector.m_family_list->isSortingEnabled());
    EXPECT_FALSE(selector.m_family_list->verticalHeader()->isVisible());
    EXPECT_FALSE(selector.m_family_description->openLinks());
    // Only the supported families are listed, by display name.
    QStringList listed;
    // The rows are read in display order, which follows the text because sorting is switched on.
    for (int row = 0; row < selector.m_family_list->rowCount(); ++row)
        listed << selector.m_family_list->item(row, 0)->text();
    EXPECT_EQ(listed, QStringList({"Serenta", "Talvex 10"}));
}

TEST(GrvFamilySelector, EachMessageShowsItsTextAndIcon)
{
    const struct
    {
        GRV_FAMILY_SELECTOR::MESSAGE message;
        const char* starts;
    } cases[] = {
        {GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE, "The WTR design file specified on the command line could not be found"},
        {GRV_FAMILY_SELECTOR::UNSUPPORTED_CMDLINE_FAMILY,
         "The family requested on the command line (--family) is not supported"},
        {GRV_FAMILY_SELECTOR::UNSUPPORTED_DESIGN_FAMILY,
         "The WTR design file specified on the command line includes a family"},
        {GRV_FAMILY_SELECTOR::UNSUPPORTED_PROJECT_FAMILY,
         "The family specified in your Moravel project is not supported"},
        {GRV_FAMILY_SELECTOR::CMDLINE_FAMILY_MISMATCH,
         "The family requested on the command line (--family) does not match"},
        {GRV_FAMILY_SELECTOR::PROJECT_FAMILY_MISMATCH, "The family specified in your Moravel project does not match"},
    };
    SELECTOR_WINDOW window;
    for (const auto& c : cases)
    {
        GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::KAZRIN, &window, c.message, QString());
        // The dialogs here are never shown, so isVisible() would be false for any widget.
        // isHidden() tells whether the widget itself was hidden.
        EXPECT_FALSE(selector.m_msg_icon->isHidden()) << c.message;
        EXPECT_FALSE(selector.m_msg_text->isHidden()) << c.message;
        EXPECT_TRUE(selector.m_msg_text->text().startsWith(c.starts)) << qPrintable(selector.m_msg_text->text());
        EXPECT_FALSE(selector.m_msg_icon->pixmap(Qt::ReturnByValue).isNull()) << c.message;
        // Limits the icon's label to a square, so that the width goes to the text beside it.
        EXPECT_EQ(selector.m_msg_icon->maximumWidth(), selector.m_msg_icon->height()) << c.message;
    }
    // Errors and warnings carry different icons.
    GRV_FAMILY_SELECTOR error(ZAN_FAMILY::KAZRIN, &window, GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE, QString());
    GRV_FAMILY_SELECTOR warning(ZAN_FAMILY::KAZRIN, &window, GRV_FAMILY_SELECTOR::CMDLINE_FAMILY_MISMATCH, QString());
    EXPECT_NE(error.m_msg_icon->pixmap(Qt::ReturnByValue).toImage(),
              warning.m_msg_icon->pixmap(Qt::ReturnByValue).toImage());

    // Without a message both the icon and the text are hidden, so they take no room in the layout.
    GRV_FAMILY_SELECTOR none(ZAN_FAMILY::KAZRIN, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, QString());
    EXPECT_TRUE(none.m_msg_icon->isHidden());
    EXPECT_TRUE(none.m_msg_text->isHidden());

    // A number that is no known message ends the process, and the text printed includes that
    // number.
    EXPECT_DEATH(
        GRV_FAMILY_SELECTOR(ZAN_FAMILY::KAZRIN, &window, static_cast<GRV_FAMILY_SELECTOR::MESSAGE>(7), QString()),
        "Unknown warning/error message type \\(7\\)");
}

TEST(GrvFamilySelector, OkIsEnabledExactlyWhileASupportedFamilyIsChosen)
{
    SELECTOR_WINDOW window;
    GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::KAZRIN, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, QString());
    // No design file and no recent files: the given family's selection is
    // cleared again, but its page stays.
    EXPECT_EQ(selector.family(), ZAN_FAMILY::INVALID);
    EXPECT_FALSE(ok_button(selector)->isEnabled());
    // The page for KAZRIN was loaded while that family was briefly selected, and clearing the
    // selection does not unload it.
    EXPECT_EQ(page(selector), "qrc:/grv_flavour_kz.html");

    QSignalSpy accepted(&selector, &QDialog::accepted);
    const QList<QTableWidgetItem*> serenta = selector.m_family_list->findItems("Serenta", Qt::MatchExactly);
    ASSERT_EQ(serenta.size(), 1);
    // Setting the current item also selects its row, and the family, the OK button and the page
    // all follow from that.
    selector.m_family_list->setCurrentItem(serenta.first());
    EXPECT_EQ(selector.family(), ZAN_FAMILY::WAVENHOLT);
    EXPECT_TRUE(ok_button(selector)->isEnabled());
    EXPECT_EQ(page(selector), "qrc:/grv_flavour_wv.html");
    EXPECT_FALSE(selector.m_family_description->toPlainText().isEmpty());

    // An empty selection means ZAN_FAMILY::INVALID and no OK, but the page last shown stays.
    selector.m_family_list->clearSelection();
    EXPECT_EQ(selector.family(), ZAN_FAMILY::INVALID);
    EXPECT_FALSE(ok_button(selector)->isEnabled());
    EXPECT_EQ(page(selector), "qrc:/grv_flavour_wv.html");
    // Choosing a family enables OK but must not close the dialog by itself.
    EXPECT_TRUE(accepted.isEmpty());
}

// Setting the value it already holds emits nothing, so a handler that writes the same value back
// cannot start a loop.
TEST(GrvFamilySelector, FamilyHolderReportsOnlyChanges)
{
    GRV_FAMILY holder(ZAN_FAMILY::KAZRIN);
    QSignalSpy changes(&holder, &GRV_FAMILY::familyChanged);
    holder.set(ZAN_FAMILY::KAZRIN);
    EXPECT_TRUE(changes.isEmpty());
    // setProperty() returns true only for a declared property that accepts the value, so this also
    // covers access by name through the meta object.
    EXPECT_TRUE(holder.setProperty("family", QVariant::fromValue(ZAN_FAMILY::JAXMOOR)));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<ZAN_FAMILY>(), ZAN_FAMILY::JAXMOOR);
    EXPECT_EQ(holder.property("family").value<ZAN_FAMILY>(), ZAN_FAMILY::JAXMOOR);
}

TEST(GrvFamilySelector, DesignFileFieldShowsTheFileFamilyAndDecidesTheOverride)
{
    const TEMP_DIR dir;
    const QString own = QString::fromStdString(dir.write("own.wtr", s_own_talvex));
    const QString exported = QString::fromStdString(dir.write("export.txt", s_export_serenta));
    SELECTOR_WINDOW window;
    GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::WAVENHOLT, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, QString());
    // With an existing file to open, the family comes from that file, so the list is locked at
    // once, before any file has been named.
    selector.set_open_existing_design_file(true);
    EXPECT_FALSE(selector.m_family_list->isEnabled());

    // Typed character by character: each change reads the named file.
    QTest::keyClicks(selector.m_design_file->lineEdit(), own);
    EXPECT_EQ(selector.m_family->text(), "<b>Talvex 10</b>");
    EXPECT_EQ(selected_families(selector), QStringList({"Talvex 10"}));
    // The dialog was built with WAVENHOLT; the family read from the file has replaced it.
    EXPECT_EQ(selector.family(), ZAN_FAMILY::KAZRIN);
    EXPECT_TRUE(ok_button(selector)->isEnabled());
    EXPECT_TRUE(selector.m_override_design_family->isEnabled());
    EXPECT_FALSE(selector.m_family_list->isEnabled());
    EXPECT_EQ(selector.design_filename(), own);

    // The override frees the list.
    selector.m_override_design_family->setChecked(true);
    EXPECT_TRUE(selector.m_family_list->isEnabled());
    selector.m_override_design_family->setChecked(false);
    EXPECT_FALSE(selector.m_family_list->isEnabled());

    // A file that cannot be read must not leave the previous file's family selected, or OK would
    // stay enabled for the wrong design.
    selector.m_design_file->setCurrentText(own + ".missing");
    EXPECT_EQ(selector.m_family->text(), "<i>Unknown</i>");
    EXPECT_TRUE(selected_families(selector).isEmpty());
    EXPECT_FALSE(ok_button(selector)->isEnabled());

    selector.m_design_file->setCurrentText(exported);
    EXPECT_EQ(selector.m_family->text(), "<b>Serenta</b>, exported from Moravel Power Analyzer: cannot override");
    EXPECT_FALSE(selector.m_override_design_family->isEnabled());
    EXPECT_EQ(selected_families(selector), QStringList({"Serenta"}));
    // A disabled override frees nothing even when checked.
    selector.m_override_design_family->setChecked(true);
    EXPECT_FALSE(selector.m_family_list->isEnabled());

    // A new design: the list is free and no file is named.
    selector.m_open_existing_design_file->setChecked(false);
    EXPECT_TRUE(selector.m_family_list->isEnabled());
    // The name counts only while the group for existing files is checked.
    EXPECT_TRUE(selector.design_filename().isEmpty());
}

TEST(GrvFamilySelector, DoubleClickOnARowAcceptsTheDialog)
{
    SELECTOR_WINDOW window;
    GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::KAZRIN, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, QString());
    selector.show();
    // The row's rectangle is needed for the clicks, so the window is exposed and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy accepted(&selector, &QDialog::accepted);
    const QTableWidgetItem* talvex = selector.m_family_list->findItems("Talvex 10", Qt::MatchExactly).first();
    // visualItemRect() is in viewport coordinates, which is why the mouse events go to the
    // viewport and not to the table.
    const QPoint centre = selector.m_family_list->visualItemRect(talvex).center();
    QWidget* viewport = selector.m_family_list->viewport();
    // A plain click comes before the double click, as from a real mouse, and must not accept the
    // dialog; the count below has to be exactly one.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(selector.result(), QDialog::Accepted);
    EXPECT_EQ(selector.family(), ZAN_FAMILY::KAZRIN);
}

TEST(GrvFamilySelector, ChooseButtonAsksTheWindowFileManager)
{
    const TEMP_DIR dir;
    SELECTOR_WINDOW window;
    window.m_answer = QString::fromStdString(dir.write("chosen.wtr", s_own_talvex));
    // A file name handed to the constructor also checks the group for existing files, so
    // design_filename() returns the field's text without further steps.
    GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::WAVENHOLT, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, "typed.wtr");
    QTest::mouseClick(selector.m_choose_design_file, Qt::LeftButton);
    // The file dialog starts from whatever the field holds, even a name that matches no file.
    EXPECT_EQ(window.m_start_paths, QStringList({"typed.wtr"}));
    EXPECT_EQ(selector.design_filename(), window.m_answer);
    EXPECT_EQ(selector.m_family->text(), "<b>Talvex 10</b>");

    // A cancelled file dialog keeps the field.
    window.m_answer.clear();
    QTest::mouseClick(selector.m_choose_design_file, Qt::LeftButton);
    // The path is put together again from the folder because m_answer, which held it, has just
    // been cleared.
    EXPECT_EQ(selector.design_filename(), QString::fromStdString((dir.path() / "chosen.wtr").string()));
}

TEST(GrvFamilySelector, OpensOnTheFirstRecentFileAndItsFamily)
{
    const TEMP_DIR dir;
    SELECTOR_WINDOW window;
    write_recent_files(window, dir);
    GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::WAVENHOLT, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, QString());
    // Without a file name of its own the dialog takes the first recent file, and that file's
    // family wins over the WAVENHOLT given here.
    EXPECT_EQ(selector.m_design_file->currentText(), window.m_recent_files.first());
    EXPECT_EQ(selector.m_design_file->count(), 2);
    EXPECT_EQ(selected_families(selector), QStringList({"Talvex 10"}));
    EXPECT_EQ(selector.family(), ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(page(selector), "qrc:/grv_flavour_kz.html");
    // The group stays unchecked: a new design is the default.
    EXPECT_TRUE(selector.design_filename().isEmpty());
}

TEST(GrvFamilySelector, UnsupportedDesignFamilyOpensWithTheOverrideChecked)
{
    const TEMP_DIR dir;
    const QString pellin = QString::fromStdString(dir.write("pellin.wtr", s_own_pellin));
    SELECTOR_WINDOW window;
    // Pellin 10 is not among the supported families, so no row can be selected for it. With this
    // message the override starts out checked, and the user can pick another family at once.
    GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::JAXMOOR, &window, GRV_FAMILY_SELECTOR::UNSUPPORTED_DESIGN_FAMILY, pellin);
    EXPECT_TRUE(selector.m_open_existing_design_file->isChecked());
    EXPECT_TRUE(selector.m_override_design_family->isChecked());
    EXPECT_TRUE(selector.m_family_list->isEnabled());
    EXPECT_EQ(selector.m_family->text(), "<b>Pellin 10</b>");
    EXPECT_EQ(selector.family(), ZAN_FAMILY::INVALID);
    EXPECT_FALSE(ok_button(selector)->isEnabled());
    EXPECT_EQ(selector.design_filename(), pellin);

    // The same file without that message leaves the list locked on nothing.
    GRV_FAMILY_SELECTOR locked(ZAN_FAMILY::JAXMOOR, &window, GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE, pellin);
    EXPECT_FALSE(locked.m_override_design_family->isChecked());
    EXPECT_FALSE(locked.m_family_list->isEnabled());
    EXPECT_TRUE(selected_families(locked).isEmpty());
}

// A design file that names no family (a design without its family block,
// a file that is missing) leaves the family to the user without the
// override: the list is free, and a family picked there opens the file.
// The window's reason for asking stands in place of the message's text.
TEST(GrvFamilySelector, AFileThatNamesNoFamilyLeavesTheFamilyToTheUser)
{
    const TEMP_DIR dir;
    // A complete design apart from the missing family_definition block.
    const QString nameless = QString::fromStdString(
        dir.write("nameless.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,design_begin\nBLOCK,dsp_row_group,DSPBlocks,48\n"
                                  "BLOCK,design_end\n"));
    SELECTOR_WINDOW window;
    // The first file exists but names no family; the second does not exist. Both must lead to the
    // same state.
    for (const QString& file : {nameless, nameless + ".missing"})
    {
        GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::JAXMOOR, &window, GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE, file);
        // Replaces the text that BAD_DESIGN_FILE brought along.
        selector.set_message_text(QStringLiteral("The design file names no family."));
        EXPECT_EQ(selector.m_msg_text->text(), "The design file names no family.");
        EXPECT_TRUE(selector.m_open_existing_design_file->isChecked());
        EXPECT_FALSE(selector.m_override_design_family->isChecked());
        EXPECT_EQ(selector.m_family->text(), "<i>Unknown</i>");
        // The list is free although the override is unchecked. This is the difference from a file
        // with an unsupported family, where the same message leaves the list locked.
        EXPECT_TRUE(selector.m_family_list->isEnabled()) << file.toStdString();
        EXPECT_FALSE(ok_button(selector)->isEnabled());

        const QList<QTableWidgetItem*> talvex = selector.m_family_list->findItems("Talvex 10", Qt::MatchExactly);
        ASSERT_EQ(talvex.size(), 1);
        // The choice made by hand must enable OK and leave the file name alone, so that the file
        // can be opened with this family.
        selector.m_family_list->setCurrentItem(talvex.first());
        EXPECT_EQ(selector.family(), ZAN_FAMILY::KAZRIN);
        EXPECT_TRUE(ok_button(selector)->isEnabled());
        EXPECT_EQ(selector.design_filename(), file);
    }
}

// The wheel over the dialog's fields without the focus names no other design
// and ticks nothing; given the focus, the design-file field steps through
// the recent files.
TEST(GrvFamilySelector, TheWheelNamesAnotherDesignOnlyWithTheFocus)
{
    const TEMP_DIR dir;
    SELECTOR_WINDOW window;
    write_recent_files(window, dir);
    GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::WAVENHOLT, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, QString());
    // Needed for design_filename() to return the field's text; otherwise it would be empty before
    // and after the wheel.
    selector.set_open_existing_design_file(true);
    show_active(selector);
    // Without an active window the focus could not move, and the checks below would say nothing
    // about the wheel.
    if (HasFatalFailure())
        return;

    const editor_wheel::RESULT result = editor_wheel::turn_over_every_editor(selector);
    EXPECT_EQ(result.faults, QStringList());
    // Makes sure that the design-file field was among the widgets turned over; without it an empty
    // list of faults would prove little.
    EXPECT_TRUE(result.turned_over.contains("m_design_file")) << result.turned_over.join(", ").toStdString();
    EXPECT_EQ(selector.design_filename(), window.m_recent_files.first());

    selector.m_design_file->setFocus(Qt::TabFocusReason);
    // One step down moves from the first of the two recent files to the second, whose family is
    // then read as if the name had been typed.
    ASSERT_TRUE(editor_wheel::turn_wheel_over(*selector.m_design_file, editor_wheel::s_down));
    EXPECT_EQ(selector.design_filename(), window.m_recent_files.last());
    EXPECT_EQ(selector.m_family->text(), "<b>Serenta</b>, exported from Moravel Power Analyzer: cannot override");
}

// A refusal replaces whatever message the dialog opened with, or none, by the
// reader's reason with the error icon, and puts the focus on the file.
TEST(GrvFamilySelector, ARefusalShowsTheReadersReason)
{
    SELECTOR_WINDOW window;
    // Serves only as the source of the error icon, which the refusals below must show.
    const GRV_FAMILY_SELECTOR error(ZAN_FAMILY::KAZRIN, &window, GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE, QString());
    // Starts once without any message and once with a warning, so that both showing hidden widgets
    // and replacing another icon are covered.
    for (const GRV_FAMILY_SELECTOR::MESSAGE message :
         {GRV_FAMILY_SELECTOR::NO_MESSAGE, GRV_FAMILY_SELECTOR::CMDLINE_FAMILY_MISMATCH})
    {
        GRV_FAMILY_SELECTOR selector(ZAN_FAMILY::KAZRIN, &window, message, QString());
        selector.show_refusal(QStringLiteral("The design file \"x.wtr\" is empty."));
        EXPECT_FALSE(selector.m_msg_icon->isHidden()) << message;
        EXPECT_FALSE(selector.m_msg_text->isHidden()) << message;
        EXPECT_EQ(selector.m_msg_text->text(), "The design file \"x.wtr\" is empty.");
        // Compared as images, because the two dialogs hold separate pixmaps.
        EXPECT_EQ(selector.m_msg_icon->pixmap(Qt::ReturnByValue).toImage(),
                  error.m_msg_icon->pixmap(Qt::ReturnByValue).toImage())
            << message;
    }

    // The focus can be checked only in a window that is shown and active, so this part needs a
    // dialog of its own.
    GRV_FAMILY_SELECTOR shown(ZAN_FAMILY::KAZRIN, &window, GRV_FAMILY_SELECTOR::NO_MESSAGE, QString());
    shown.set_open_existing_design_file(true);
    show_active(shown);
    if (HasFatalFailure())
        return;
    // Puts the focus elsewhere first, so that finding it on the file field afterwards is the work
    // of show_refusal().
    shown.m_family_list->setFocus();
    shown.show_refusal(QStringLiteral("The design file \"x.wtr\" is empty."));
    EXPECT_TRUE(shown.m_msg_text->isVisible());
    EXPECT_TRUE(shown.m_design_file->hasFocus());
}
