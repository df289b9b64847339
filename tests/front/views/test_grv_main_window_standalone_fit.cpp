// Every page of the bundled samples at the smallest screen the window is
// made for: no text of the visible widgets cut, no cell editor over its
// neighbours and no editor of a field the model lacks. With
// WTR_SCREENSHOT_DIR set, the pages are also grabbed into that folder at each
// size of WTR_SCREENSHOT_SIZES (scripts/screenshots.sh).

#include "grv_combo_box.h"
#include "grv_line_edit.h"
#include "grv_main_window_standalone.h"
#include "grv_main_window_standalone_new.h"
#include "grv_thermal_analysis.h"
#include "grv_zan_instance.h"

#include "current_dir.h"
#include "scoped_cmdline.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "scoped_settings.h"
#include "temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The windows of both layouts, with their first-start layout of the docks
// open to the tests.
class FIT_TABBED : public GRV_MAIN_WINDOW_STANDALONE
{
public:
    using GRV_MAIN_WINDOW_STANDALONE::m_zan;
    using GRV_MAIN_WINDOW_STANDALONE::size_first_start_docks;
};
class FIT_NAVIGATION : public GRV_MAIN_WINDOW_STANDALONE_NEW
{
public:
    using GRV_MAIN_WINDOW_STANDALONE_NEW::m_zan;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::size_first_start_docks;
};

// A bundled sample and the layout of the window that opens it.
struct SAMPLE_CASE
{
    const char* file;
    bool navigation;
};

class GrvMainWindowStandaloneFit : public testing::TestWithParam<SAMPLE_CASE>
{
};

namespace
{
const QSize s_small_screen(1366, 768);

void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The header's own measure of what a section needs (protected in Qt).
struct HEADER_ACCESS : QHeaderView
{
    using QHeaderView::sectionSizeFromContents;
};

// The widget's name and class, and the dock or page that holds it.
QString describe(const QWidget& widget)
{
    QString place;
    for (const QWidget* parent = widget.parentWidget(); parent != nullptr && place.isEmpty();
         parent = parent->parentWidget())
        if (qobject_cast<const QDockWidget*>(parent) != nullptr || parent->objectName().endsWith("_tab"))
            place = QStringLiteral(" in ") + parent->objectName();
    return QStringLiteral("%1 (%2)%3")
        .arg(widget.objectName(), QString::fromLatin1(widget.metaObject()->className()), place);
}

// What cuts the texts of a label, button, combo box or line edit: one line
// per widget that shows less than its text.
void check_widget(const QWidget& widget, QStringList& problems)
{
    const auto report = [&](const QString& text, int needed, int has) {
        if (needed > has)
            problems
                << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(describe(widget), text).arg(needed).arg(has);
    };
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
    {
        if (label->text().isEmpty())
            return;
        if (label->wordWrap())
        {
            if (label->hasHeightForWidth())
                report(label->text().left(40), label->heightForWidth(label->width()), label->height());
            return;
        }
        report(label->text(), label->minimumSizeHint().width(), label->width());
        report(label->text(), label->minimumSizeHint().height(), label->height());
    }
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
    {
        if (!button->text().isEmpty())
            report(button->text(), button->sizeHint().width(), button->width());
    }
    else if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
    {
        if (combo->currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The label is drawn a pixel inside the field on each side.
        report(combo->currentText(), combo->fontMetrics().horizontalAdvance(combo->currentText()), field.width() - 2);
    }
    else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
    {
        if (edit->text().isEmpty() || edit->parentWidget() == nullptr ||
            qobject_cast<const QAbstractItemView*>(edit->parentWidget()->parentWidget()) != nullptr)
            return;
        const int frame =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        const QMargins margins = edit->textMargins();
        // The text runs two pixels inside the contents on each side.
        report(edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()),
               edit->width() - 2 * frame - margins.left() - margins.right() - 4);
    }
}

// What cuts the header titles and cells of a table; the warnings list
// elides its long messages on purpose (its tool tips hold them whole).
void check_table(const QTableView& table, QStringList& problems)
{
    if (table.objectName() == QLatin1String("error_warning_view") || table.model() == nullptr)
        return;
    const QHeaderView* header = table.horizontalHeader();
    const auto needs = &HEADER_ACCESS::sectionSizeFromContents;
    for (int column = 0; column < table.model()->columnCount(); ++column)
    {
        if (table.isColumnHidden(column))
            continue;
        const QString title = table.model()->headerData(column, Qt::Horizontal).toString().simplified();
        if (!header->isHidden() && header->sectionResizeMode(column) != QHeaderView::Stretch)
        {
            const int needed = (header->*needs)(column).width();
            if (needed > header->sectionSize(column))
                problems << QStringLiteral("%1 header \"%2\": needs %3 px, has %4")
                                .arg(describe(table), title)
                                .arg(needed)
                                .arg(header->sectionSize(column));
        }
        const int cells = static_cast<const QAbstractItemView&>(table).sizeHintForColumn(column);
        if (cells > table.columnWidth(column))
            problems << QStringLiteral("%1 cells of \"%2\": need %3 px, have %4")
                            .arg(describe(table), title)
                            .arg(cells)
                            .arg(table.columnWidth(column));
    }
}

// Every shown widget of the window, tables included. A scroll area may hide
// the lower part of its contents, never their right side.
QStringList cut_texts(const QWidget& window)
{
    QStringList problems;
    for (const QWidget* widget : window.findChildren<QWidget*>())
    {
        // Shown and not covered: a dock stacked behind another lays itself
        // out again when it comes to the front.
        if (!widget->isVisible() || widget->width() <= 0 || widget->visibleRegion().isEmpty())
            continue;
        const int problems_before = problems.size();
        if (const auto* table = qobject_cast<const QTableView*>(widget))
            check_table(*table, problems);
        else
            check_widget(*widget, problems);
        const bool checked =
            qobject_cast<const QTableView*>(widget) != nullptr || qobject_cast<const QLabel*>(widget) != nullptr ||
            qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QLineEdit*>(widget) != nullptr;
        const int shown = widget->visibleRegion().boundingRect().width();
        if (checked && problems.size() == problems_before && shown < widget->width())
            problems << QStringLiteral("%1: %2 of %3 px shown across")
                            .arg(describe(*widget))
                            .arg(shown)
                            .arg(widget->width());
    }
    return problems;
}

// The shown editors and labels of fields the model does not have: an empty
// box, with a label that has no text.
QStringList unfed_editors(const QWidget& window, const GRV_ZAN_INSTANCE& instance)
{
    QStringList shown;
    for (const QWidget* widget : window.findChildren<QWidget*>())
        if ((qobject_cast<const GRV_LINE_EDIT*>(widget) != nullptr ||
             qobject_cast<const GRV_COMBO_BOX*>(widget) != nullptr) &&
            widget->isVisible() && instance.find_range(widget->objectName(), __func__, __LINE__) == nullptr)
            shown << describe(*widget);
    return shown;
}

// Opens the editor of each editable cell of the table's first row and
// gives the cells whose editor reaches beyond the cell.
QStringList overlapping_editors(QTableView& table)
{
    QStringList problems;
    QAbstractItemModel* const model = table.model();
    if (model == nullptr || model->rowCount() == 0)
        return problems;
    for (int column = 0; column < model->columnCount(); ++column)
    {
        const QModelIndex index = model->index(0, column);
        if (table.isColumnHidden(column) || (model->flags(index) & Qt::ItemIsEditable) == 0)
            continue;
        table.scrollTo(index);
        table.setCurrentIndex(index);
        table.edit(index);
        QCoreApplication::processEvents();
        QWidget* editor = nullptr;
        for (QWidget* child : table.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                editor = child;
        if (editor == nullptr)
            continue;
        const QRect cell = table.visualRect(index);
        if (!cell.adjusted(-1, -1, 1, 1).contains(editor->geometry()))
            problems << QStringLiteral("%1 editor of \"%2\" (%3): %4x%5 at %6,%7 over the cell %8x%9 at %10,%11")
                            .arg(describe(table), model->headerData(column, Qt::Horizontal).toString().simplified(),
                                 QString::fromLatin1(editor->metaObject()->className()))
                            .arg(editor->width())
                            .arg(editor->height())
                            .arg(editor->x())
                            .arg(editor->y())
                            .arg(cell.width())
                            .arg(cell.height())
                            .arg(cell.x())
                            .arg(cell.y());
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    return problems;
}

// The sizes to grab at: WTR_SCREENSHOT_SIZES ("1600x1000,1366x768"), else
// the small screen only.
std::vector<QSize> sizes_to_show()
{
    std::vector<QSize> sizes;
    for (const QString& text : qEnvironmentVariable("WTR_SCREENSHOT_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
        const QStringList parts = text.split(QLatin1Char('x'));
        if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
            sizes.emplace_back(parts[0].toInt(), parts[1].toInt());
    }
    if (sizes.empty())
        sizes.push_back(s_small_screen);
    return sizes;
}

std::string case_name(const testing::TestParamInfo<SAMPLE_CASE>& info)
{
    std::string name = std::string(info.param.file) + (info.param.navigation ? "_navigation" : "_tabbed");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The window of either layout on a sample, its messages written to a file
// of the test's folder instead of dialogs.
template <typename WINDOW>
void check_every_page(const SAMPLE_CASE& sample)
{
    const SCOPED_SETTINGS settings;
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + sample.file,
                               folder.path() / sample.file);
    const SCOPED_CMDLINE cmdline{{}};
    test_cmdline().set_positional_arguments({QString::fromStdString((folder.path() / sample.file).string())});
    folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
    const SCOPED_INI_SETTINGS ini;
    const CURRENT_DIR inside(folder.path());
    const QString shots = qEnvironmentVariable("WTR_SCREENSHOT_DIR");
    {
        WINDOW window;
        window.initialize_ui();
        ASSERT_TRUE(window.model_is_loaded());
        // The fields a family lacks go as the event loop runs.
        run_deferred_deletes();
        window.show();
        for (const QSize& size : sizes_to_show())
        {
            // As the window first starts on a screen of that size.
            window.resize(size);
            QCoreApplication::processEvents();
            window.size_first_start_docks();
            QCoreApplication::processEvents();
            QTabWidget& pages = *window.m_tab_container;
            for (int index = 0; index < pages.count(); ++index)
            {
                pages.setCurrentIndex(index);
                QCoreApplication::processEvents();
                const QString page = pages.widget(index)->objectName();
                SCOPED_TRACE(
                    QStringLiteral("%1x%2, page %3").arg(size.width()).arg(size.height()).arg(page).toStdString());
                EXPECT_EQ(cut_texts(window), QStringList());
                EXPECT_EQ(unfed_editors(window, *window.m_zan), QStringList());
                for (QTableView* table : pages.widget(index)->findChildren<QTableView*>())
                    if (table->isVisible())
                    {
                        EXPECT_EQ(overlapping_editors(*table), QStringList());
                    }
                if (!shots.isEmpty())
                {
                    const QString file = QStringLiteral("%1/%2_%3_%4x%5_%6_%7.png")
                                             .arg(shots, QString::fromLatin1(sample.file).section('.', 0, 0),
                                                  sample.navigation ? "navigation" : "tabbed")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(index, 2, 10, QLatin1Char('0'))
                                             .arg(page);
                    EXPECT_TRUE(QDir().mkpath(shots));
                    EXPECT_TRUE(window.grab().save(file, "PNG")) << file.toStdString();
                }
            }
        }
        window.close();
    }
    run_deferred_deletes();
}
} // namespace

TEST_P(GrvMainWindowStandaloneFit, EveryPageShowsItsTextsWholeAndItsEditorsInTheirCells)
{
    if (GetParam().navigation)
        check_every_page<FIT_NAVIGATION>(GetParam());
    else
        check_every_page<FIT_TABBED>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(BundledSamples,
                         GrvMainWindowStandaloneFit,
                         testing::Values(SAMPLE_CASE{"talvex10_sample.wtr", false},
                                         SAMPLE_CASE{"talvex10_full.wtr", false},
                                         SAMPLE_CASE{"talvex10_export_sample.mwtr", false},
                                         SAMPLE_CASE{"talvex10_export_kz.mwtr", false},
                                         SAMPLE_CASE{"serenta_sample.wtr", false},
                                         SAMPLE_CASE{"serenta_sample.wtr", true},
                                         SAMPLE_CASE{"talvex10_full.wtr", true}),
                         case_name);
