/*
 * Runs a file dialog or answers it from a function set beforehand, and builds name-filter texts.
 * The pending answer is one function for the whole process: exec takes it out and keeps its result
 * in the dialog, where selected_files finds it.
 */
#include "wsb_vfcq/vfcq_native_file_dlg.h"

#include <map>
#include <string>
#include <utility>

namespace
{
std::function<VFCQ_FILE_DLG_ANSWER(const VFCQ_NATIVE_FILE_DLG&)>& next_answer()
{
    static std::function<VFCQ_FILE_DLG_ANSWER(const VFCQ_NATIVE_FILE_DLG&)> s_answer;
    return s_answer;
}

struct FILE_TYPE_FILTER
{
    const char* description;
    const char* patterns;
};

const std::map<FIO_FILE_TYPE, FILE_TYPE_FILTER> s_filters = {
    {FIO_FILE_TYPE_WTR_OPEN,
     {"Wattrel Files", "*.wtr *.wtr.gz *.wtr_import *.wtr_import.gz *.zan *.zan.gz *.zan_import *.zan_import.gz "
                       "*.mwtr *.mwtr.gz *.csv *.csv.gz"}},
    {FIO_FILE_TYPE_WTR_SAVE, {"Wattrel Files", "*.wtr *.zan"}},
};
} // namespace

VFCQ_NATIVE_FILE_DLG::VFCQ_NATIVE_FILE_DLG(QWidget* parent) : QFileDialog(parent)
{
}

int VFCQ_NATIVE_FILE_DLG::exec()
{
    if (!next_answer())
        return QFileDialog::exec();
    // Emptied before the call, so the answer serves once and the function may itself set the
    // answer for a following dialog.
    const auto answer = std::exchange(next_answer(), nullptr);
    const VFCQ_FILE_DLG_ANSWER given = answer(*this);
    m_answered = true;
    m_answered_files = given.files;
    // setResult only stores the code; unlike accept() or reject() it emits no signal.
    setResult(given.accepted ? QDialog::Accepted : QDialog::Rejected);
    return result();
}

QStringList VFCQ_NATIVE_FILE_DLG::selected_files() const
{
    return m_answered ? m_answered_files : selectedFiles();
}

void vfcq_set_next_file_dialog_answer(std::function<VFCQ_FILE_DLG_ANSWER(const VFCQ_NATIVE_FILE_DLG&)> answer)
{
    next_answer() = std::move(answer);
}

const char* vfcq_create_filter(FIO_FILE_TYPE type, const char* extra, uint32_t /*editor_mask*/)
{
    const auto found = s_filters.find(type);
    if (found == s_filters.end())
        return nullptr;
    // The texts live as long as the process, one per type and extra text.
    static std::map<std::pair<FIO_FILE_TYPE, std::string>, std::string> s_texts;
    // A null and an empty extra text share one cache entry.
    const std::string extra_text = extra == nullptr ? std::string() : std::string(extra);
    // A map's elements do not move on later insertions, so pointers returned earlier stay valid.
    std::string& text = s_texts[{type, extra_text}];
    // Empty only when just inserted. For the save type, extra "x" gives "Wattrel Files x (*.wtr
    // *.zan)".
    if (text.empty())
        text = std::string(found->second.description) + (extra_text.empty() ? "" : " " + extra_text) + " (" +
               found->second.patterns + ")";
    return text.c_str();
}
