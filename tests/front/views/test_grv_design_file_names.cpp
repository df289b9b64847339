// The names the standalone windows give to design files: the extension Save As
// adds, the name proposed after an import, and how recent files are kept.

#include "grv_design_file_names.h"
#include "temp_dir.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

// An extension already present is kept, even a different one such as .zan. A dot in a folder name
// is no extension, so "/de.signs/serenta_edit" still gets .wtr, and an empty name stays empty.
TEST(GrvDesignFileNames, SaveAsAddsTheDesignExtensionOnlyToANameWithoutOne)
{
    const struct
    {
        const char* m_chosen;
        const char* m_saved;
    } cases[] = {
        {"/designs/serenta_edit", "/designs/serenta_edit.wtr"},
        {"/designs/serenta_edit.wtr", "/designs/serenta_edit.wtr"},
        {"/designs/old.zan", "/designs/old.zan"},
        {"/de.signs/serenta_edit", "/de.signs/serenta_edit.wtr"},
        {"", ""}, // the dialog was cancelled
    };
    for (const auto& c : cases)
        EXPECT_EQ(grv_with_design_extension(QString::fromUtf8(c.m_chosen)), QString::fromUtf8(c.m_saved)) << c.m_chosen;
}

// The import's extension is replaced by .wtr, and a .gz at the end goes together with the one
// before it: "talvex10_export_kz.mwtr.gz" becomes "talvex10_export_kz.wtr".
TEST(GrvDesignFileNames, AfterAnImportTheProposalIsADesignFileNeverTheExport)
{
    const struct
    {
        const char* m_imported;
        const char* m_proposed;
    } cases[] = {
        {"/data/talvex10_export_kz.mwtr", "/data/talvex10_export_kz.wtr"},
        {"/data/talvex10_export_kz.mwtr.gz", "/data/talvex10_export_kz.wtr"},
        {"/data/report.csv", "/data/report.wtr"},
        {"/data/sample.wtr.gz", "/data/sample.wtr"},
        {"/data/export", "/data/export.wtr"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        const QString proposed = grv_design_name_for_import(QString::fromUtf8(c.m_imported));
        EXPECT_EQ(proposed, QString::fromUtf8(c.m_proposed)) << c.m_imported;
        // The empty name is the one case in which the proposal equals the import.
        if (*c.m_imported != '\0')
        {
            EXPECT_NE(proposed, QString::fromUtf8(c.m_imported));
        }
    }
}

TEST(GrvDesignFileNames, RecentFilesAreCanonicalAbsolutePaths)
{
    const TEMP_DIR folder;
    const std::filesystem::path design = folder.write("design.wtr", "ZAN_IMPORT_VERSION,4.2\n");
    // The folder has to exist for "./sub/../design.wtr" to resolve to the file.
    std::filesystem::create_directory(folder.path() / "sub");
    // The temporary folder itself may be reached through a symbolic link, so the expected path is
    // made canonical too.
    const QString canonical = QString::fromStdString(std::filesystem::canonical(design).string());
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process. The three paths are computed while it is
    // changed, and it is restored before the results are checked.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.path().string())));

    const QString relative = grv_recent_file_path(QStringLiteral("design.wtr"));
    const QString dotted = grv_recent_file_path(QStringLiteral("./sub/../design.wtr"));
    const QString missing = grv_recent_file_path(QStringLiteral("gone.wtr"));

    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_EQ(relative, canonical);
    EXPECT_EQ(dotted, canonical);
    // A file that does not exist has no canonical path, but the name kept for it must still be
    // absolute.
    EXPECT_TRUE(QDir::isAbsolutePath(missing)) << missing.toStdString();
    EXPECT_TRUE(missing.endsWith(QStringLiteral("/gone.wtr"))) << missing.toStdString();
}
