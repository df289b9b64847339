#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

class QWidget;

// The file dialogs and recent files of a window, for widgets deep inside it.
// Every main window implements it and sets the property
// "file-manager-property" on itself to a pointer to this interface.
class GRV_FILE_MANAGER
{
public:
    static constexpr const char* s_property_name = "file-manager-property";

    // Asks the user for a file to open, starting in start_path (empty: the
    // window's remembered folder); empty when the user cancels.
    virtual QString get_file_to_open(const QString& start_path) = 0;
    // The same for a file to save to.
    virtual QString get_file_to_save_as(const QString& start_path) = 0;
    // The window's recent design files, in the order it keeps them.
    virtual QStringList get_recent_files() = 0;

    // The file manager responsible for the widget (the focus widget when
    // none is given): see grv_find_window_service. Null when the property
    // holds something else; fatal when no ancestor carries it.
    static GRV_FILE_MANAGER* get(QWidget* widget = nullptr);

    // The pointer metatype "GRV_FILE_MANAGER*", registered on first use.
    static int metatype_id();

protected:
    // Windows are deleted as widgets, never through this interface.
    ~GRV_FILE_MANAGER() = default;
};

Q_DECLARE_METATYPE(GRV_FILE_MANAGER*)
