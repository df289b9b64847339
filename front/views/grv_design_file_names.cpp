/*
 * Builds design file names by looking at the suffix, which QFileInfo takes as the text after the
 * last dot.
 */
#include "grv_design_file_names.h"

#include <QFileInfo>
#include <QLatin1String>

#include <cstring>

namespace
{
// Unity builds put this file beside others: the names carry its subject.
const char* const s_design_file_suffix = "wtr";
const char* const s_design_file_gzip_suffix = ".gz";
} // namespace

QString grv_with_design_extension(const QString& file)
{
    // A suffix of any kind counts: "plan.v2" is returned as it is, while "plan" becomes
    // "plan.wtr".
    if (file.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    return file + '.' + QLatin1String(s_design_file_suffix);
}

QString grv_design_name_for_import(const QString& file)
{
    if (file.isEmpty())
        return file;
    QString name = file;
    // The gzip ending goes first so that the suffix below is the inner one: "plan.csv.gz" becomes
    // "plan.csv", then "plan", then "plan.wtr", while "plan.wtr.gz" ends as "plan.wtr".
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

QString grv_recent_file_path(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
