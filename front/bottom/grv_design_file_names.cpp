#include "grv_design_file_names.h"

#include "ksb_gen/gen_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLatin1String>
#include <QStandardPaths>

#include <cstring>

namespace
{
// Unity builds put this file beside others: the names carry its subject.
const char* const s_design_file_suffix = "wtr";
const char* const s_design_file_gzip_suffix = ".gz";
} // namespace

QString grv_with_design_extension(const QString& file)
{
    if (file.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    return file + '.' + QLatin1String(s_design_file_suffix);
}

QString grv_design_name_for_import(const QString& file)
{
    if (file.isEmpty())
        return file;
    QString name = file;
    if (name.endsWith(QLatin1String(s_design_file_gzip_suffix), Qt::CaseInsensitive))
        name.chop(int(std::strlen(s_design_file_gzip_suffix)));
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    if (suffix.compare(QLatin1String(s_design_file_suffix), Qt::CaseInsensitive) == 0)
        return name;
    if (!suffix.isEmpty())
        name.chop(suffix.size() + 1);
    return name + '.' + QLatin1String(s_design_file_suffix);
}

QString grv_converted_design_name(const QString& file, const QString& family)
{
    QString name = grv_design_name_for_import(file);
    name.chop(int(std::strlen(s_design_file_suffix)) + 1);
    return name + QLatin1Char('_') + family.toLower().replace(QLatin1Char(' '), QLatin1Char('_')) + '.' +
           QLatin1String(s_design_file_suffix);
}

QString grv_recent_file_path(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

namespace
{
// Whether the existing folder is the other existing folder or lies below it,
// compared as canonical paths; false when either does not exist.
bool folder_is_within(const QString& folder, const QString& outer)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString canonical_outer = QFileInfo(outer).canonicalFilePath();
    if (canonical.isEmpty() || canonical_outer.isEmpty())
        return false;
    return canonical == canonical_outer || canonical.startsWith(canonical_outer + QLatin1Char('/'));
}
} // namespace

QString grv_data_folder()
{
    return QString::fromStdString(gen_get_common_misc_fullpath());
}

bool grv_is_inside_folder(const QString& file, const QString& folder)
{
    // A file about to be written may not exist yet: its folder decides.
    return !file.isEmpty() && !folder.isEmpty() && folder_is_within(QFileInfo(file).absolutePath(), folder);
}

QString grv_save_proposal(const QString& current, const QString& data_folder, const QString& last_saved_folder)
{
    if (!grv_is_inside_folder(current, data_folder))
        return current;
    QString folder = last_saved_folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || folder_is_within(folder, data_folder))
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that does not exist would leave the dialog in the
    // folder it showed last, the data folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(QFileInfo(current).fileName());
}
