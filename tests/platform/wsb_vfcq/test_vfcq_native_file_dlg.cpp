/*
 * Runs the file dialog with prepared answers in place of a user, and checks the filter strings
 * built for the estimator's file types. An answer function is set before exec(), receives the
 * dialog being shown and returns whether it was accepted and with which files.
 */
#include "wsb_vfcq/vfcq_native_file_dlg.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(VfcqNativeFileDlg, ATestAnswerServesTheNextDialogOnly)
{
    QWidget parent;
    VFCQ_NATIVE_FILE_DLG dialog(&parent);
    dialog.set_special_mode(VFCQ_FILE_DLG_MODE_WTR_SAVE);
    dialog.setWindowTitle("Save");
    QString seen_title;
    int seen_mode = -1;
    // The function captures local variables by reference, so exec() must run while they are still
    // in scope.
    vfcq_set_next_file_dialog_answer([&](const VFCQ_NATIVE_FILE_DLG& shown) {
        seen_title = shown.windowTitle();
        seen_mode = shown.special_mode();
        return VFCQ_FILE_DLG_ANSWER{true, {"/d/a.wtr"}};
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(seen_title, "Save");
    EXPECT_EQ(seen_mode, 2);
    EXPECT_EQ(dialog.selected_files(), QStringList{"/d/a.wtr"});

    // A default answer counts as a cancelled dialog, and the files of the earlier run must not
    // remain selected.
    vfcq_set_next_file_dialog_answer([](const VFCQ_NATIVE_FILE_DLG&) { return VFCQ_FILE_DLG_ANSWER{}; });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(dialog.selected_files().isEmpty());
}

TEST(VfcqNativeFileDlg, FiltersOfTheEstimatorsFileTypes)
{
    EXPECT_STREQ(vfcq_create_filter(FIO_FILE_TYPE_WTR_SAVE, "", VFCQ_EDITOR_ALL), "Wattrel Files (*.wtr *.zan)");
    // The extra name goes between the type's name and its patterns; an empty one adds no space.
    EXPECT_STREQ(vfcq_create_filter(FIO_FILE_TYPE_WTR_SAVE, "Designs", VFCQ_EDITOR_ALL),
                 "Wattrel Files Designs (*.wtr *.zan)");
    const std::string open = vfcq_create_filter(FIO_FILE_TYPE_WTR_OPEN, nullptr, VFCQ_EDITOR_ALL);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(open.rfind("Wattrel Files (*.wtr ", 0), 0u) << open;
    EXPECT_NE(open.find(" *.mwtr.gz "), std::string::npos) << open;
    // An unknown file type gives null, not an empty filter, so callers have to check before
    // building a string from it.
    EXPECT_EQ(vfcq_create_filter(static_cast<FIO_FILE_TYPE>(0x40000), "", VFCQ_EDITOR_ALL), nullptr);

    EXPECT_STREQ(fio_get_file_type_trait_string(FIO_FILE_TYPE_WTR_OPEN, FIO_FILE_TRAIT_ALL), "All Files (*)");
    EXPECT_STREQ(fio_get_file_type_trait_string(FIO_FILE_TYPE_WTR_SAVE, FIO_FILE_TRAIT_ANY_NAME), "All Files (*)");
    EXPECT_EQ(fio_get_file_type_trait_string(FIO_FILE_TYPE_WTR_SAVE, 0x2), nullptr);
    EXPECT_EQ(fio_get_file_type_trait_string(static_cast<FIO_FILE_TYPE>(0x40000), FIO_FILE_TRAIT_ALL), nullptr);
}
