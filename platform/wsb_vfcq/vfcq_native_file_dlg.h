#pragma once

#include "ksb_fio/fio_file_type.h"

#include <QFileDialog>
#include <QStringList>

#include <cstdint>
#include <functional>

// Special modes of the file dialog, by the host's numbers; the host keeps a
// last folder per mode (here the mode is only kept).
enum VFCQ_FILE_DLG_MODE : int
{
    VFCQ_FILE_DLG_MODE_NONE = 0,
    // Opening a power estimator file.
    VFCQ_FILE_DLG_MODE_WTR_OPEN = 1,
    // Saving a power estimator design.
    VFCQ_FILE_DLG_MODE_WTR_SAVE = 2,
};

// Editors a name filter is made for, as bits; all set: every editor.
constexpr uint32_t VFCQ_EDITOR_ALL = 0xffffffff;

// The widget library's file dialog, the one the host's tools show, with the
// host's special mode besides a QFileDialog's settings.
class VFCQ_NATIVE_FILE_DLG : public QFileDialog
{
    Q_OBJECT

public:
    explicit VFCQ_NATIVE_FILE_DLG(QWidget* parent);

    void set_special_mode(VFCQ_FILE_DLG_MODE mode) { m_special_mode = mode; }
    VFCQ_FILE_DLG_MODE special_mode() const { return m_special_mode; }

    // Runs the dialog. When a test has set the next answer
    // (vfcq_set_next_file_dialog_answer), that answer is given at once
    // instead and the dialog is not shown.
    int exec() override;
    // The files chosen: the test's answer, or QFileDialog::selectedFiles().
    QStringList selected_files() const;

private:
    VFCQ_FILE_DLG_MODE m_special_mode = VFCQ_FILE_DLG_MODE_NONE;
    bool m_answered = false;
    QStringList m_answered_files;
};

// An answer to a file dialog.
struct VFCQ_FILE_DLG_ANSWER
{
    bool accepted = false;
    QStringList files;
};

// For tests: the next VFCQ_NATIVE_FILE_DLG::exec calls the function with the
// dialog (to look at its settings) and gives its answer; once only. An empty
// function removes a pending answer.
void vfcq_set_next_file_dialog_answer(std::function<VFCQ_FILE_DLG_ANSWER(const VFCQ_NATIVE_FILE_DLG&)> answer);

// The name filter of a file type: its description, the extra text after it
// when not empty, and its file-name patterns in parentheses, for the editors
// of the mask (all bits: every editor). Null for a type it does not know.
const char* vfcq_create_filter(FIO_FILE_TYPE type, const char* extra, uint32_t editor_mask);
