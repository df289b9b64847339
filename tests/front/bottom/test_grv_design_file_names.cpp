// The names the standalone windows give to design files: the extension Save As
// adds, the name proposed after an import, and how recent files are kept.

#include "grv_design_file_names.h"
#include "temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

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
    std::filesystem::create_directory(folder.path() / "sub");
    const QString canonical = QString::fromStdString(std::filesystem::canonical(design).string());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.path().string())));

    const QString relative = grv_recent_file_path(QStringLiteral("design.wtr"));
    const QString dotted = grv_recent_file_path(QStringLiteral("./sub/../design.wtr"));
    const QString missing = grv_recent_file_path(QStringLiteral("gone.wtr"));

    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_EQ(relative, canonical);
    EXPECT_EQ(dotted, canonical);
    EXPECT_TRUE(QDir::isAbsolutePath(missing)) << missing.toStdString();
    EXPECT_TRUE(missing.endsWith(QStringLiteral("/gone.wtr"))) << missing.toStdString();
}

TEST(GrvDesignFileNames, AFileOfTheDataFolderIsProposedElsewhere)
{
    const TEMP_DIR folder;
    for (const char* sub : {"data/samples", "designs", "link_target"})
        std::filesystem::create_directories(folder.path() / sub);
    folder.write("data/samples/sample.wtr", "ZAN_IMPORT_VERSION,4.2\n");
    std::filesystem::create_directory_symlink(folder.path() / "data", folder.path() / "data_link");
    const auto at = [&folder](const char* relative) {
        return QString::fromStdString((folder.path() / relative).string());
    };
    const QString data = at("data");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder where it exists, else the home folder.
    const QString documents_sample =
        QDir(documents.isEmpty() || !QFileInfo(documents).isDir() ? QDir::homePath() : documents)
            .filePath("sample.wtr");
    const struct
    {
        QString m_current;
        QString m_last_saved;
        QString m_proposed;
    } cases[] = {
        // A design of the user's stays where it is.
        {at("designs/mine.wtr"), at("link_target"), at("designs/mine.wtr")},
        {at("designs/new.wtr"), QString(), at("designs/new.wtr")},
        // A bundled sample goes to the folder last saved in...
        {at("data/samples/sample.wtr"), at("designs"), at("designs/sample.wtr")},
        // ... also when reached through a link or "..", or not yet written.
        {at("data_link/samples/sample.wtr"), at("designs"), at("designs/sample.wtr")},
        {at("designs/../data/samples/sample.wtr"), at("designs"), at("designs/sample.wtr")},
        {at("data/samples/other.wtr"), at("designs"), at("designs/other.wtr")},
        // ... else, or when that folder is the data folder or gone, to the
        // documents folder (the home folder where there is none).
        {at("data/samples/sample.wtr"), QString(), documents_sample},
        {at("data/samples/sample.wtr"), at("data/samples"), documents_sample},
        {at("data/samples/sample.wtr"), at("gone"), documents_sample},
        {QString(), at("designs"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grv_save_proposal(c.m_current, data, c.m_last_saved), c.m_proposed) << c.m_current.toStdString();
    EXPECT_TRUE(grv_is_inside_folder(at("data/samples/sample.wtr"), data));
    EXPECT_FALSE(grv_is_inside_folder(at("designs/mine.wtr"), data));
    // A sibling whose name starts with the folder's is not inside it.
    std::filesystem::create_directory(folder.path() / "data2");
    EXPECT_FALSE(grv_is_inside_folder(at("data2/x.wtr"), data));
}
