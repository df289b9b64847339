// Design files cut short (a copy that stopped half-way, a full disk) and
// design files with damage in them: the import names every row it could not
// read and every field that keeps its default in the error lists of the
// pages, which the batch run's outputs hold and which make it end with code
// 3; nothing of a cut line is taken as a value.

#include "controller.h"
#include "controller_test_access.h"
#include "gui_group_description.h"
#include "model.h"
#include "temp_dir.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_family.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string s_samples = std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/";

struct SAMPLE
{
    const char* file;
    const char* family;
    ZAN_FAMILY code;
};

std::string read_file(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The block a line of a design file begins, "" for the version line.
std::string block_of(const std::string& line)
{
    if (line.rfind("BLOCK,", 0) != 0)
        return std::string();
    const std::size_t end = line.find(',', 6);
    return line.substr(6, end == std::string::npos ? std::string::npos : end - 6);
}

// One model of the sample's family, driven as a front end drives it.
class DESIGN_MODEL
{
public:
    explicit DESIGN_MODEL(const SAMPLE& sample) : m_code(sample.code)
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", sample.family});
        pull_all();
    }
    ~DESIGN_MODEL()
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(m_code, nullptr);
    }
    DESIGN_MODEL(const DESIGN_MODEL&) = delete;
    DESIGN_MODEL& operator=(const DESIGN_MODEL&) = delete;

    bool open(const std::string& file)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        return pull_all();
    }
    bool save(const std::string& file)
    {
        push({"button_push", "export_zan", QString::fromStdString(file)});
        pull_all();
        return true;
    }
    void reset()
    {
        push({"button_push", "reset"});
        pull_all();
    }
    // The texts of every page's error list, one after the other.
    std::string errors() const
    {
        std::string text;
        for (const auto& [range, value] : m_cells)
            if (range.endsWith("_Errors"))
                text += range.toStdString() + ": " + value.toStdString() + "\n";
        return text;
    }
    // The number of errors the pages list ("Errors (n)").
    int error_count() const
    {
        int count = 0;
        for (const auto& [range, value] : m_cells)
            if (range.endsWith("_Errors") && value.startsWith("Errors ("))
                count += value.mid(8, value.indexOf(')') - 8).toInt();
        return count;
    }
    const std::string& shown() const { return m_shown; }
    // The blocks of the tables of fixed rows (groups of one row, supply
    // tables) with their rows: a design file's block is named after its
    // group.
    std::map<std::string, int> fixed_row_blocks() const
    {
        std::map<std::string, int> blocks;
        for (const WORKSHEET* worksheet : CONTROLLER_TEST_ACCESS::get_model(m_id)->get_worksheets())
            for (const auto& [id, group] : worksheet->get_gui_group_descriptions())
                if (!group->is_row_expandable() && !group->is_row_related_expandable())
                    blocks[id] = group->get_row_count();
        return blocks;
    }

private:
    void push(const QStringList& items)
    {
        QVariantList list;
        for (const QString& item : items)
            list.push_back(item);
        CONTROLLER::push_message(m_id, list);
    }
    // Pulls every message; true when a design was imported.
    bool pull_all()
    {
        bool imported = false;
        m_shown.clear();
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return imported;
            QStringList texts;
            for (const QVariant& element : next.toList())
                texts.push_back(element.toString());
            if (texts.value(0) == "set_cell" && texts.value(2) == "0")
                m_cells[texts.value(1)] = texts.value(4);
            else if (texts.value(0) == "data_imported")
                imported = true;
            else if (texts.value(0) == "display_message" || texts.value(0) == "display_custom_message")
                m_shown += texts.join(" | ").toStdString() + "\n";
        }
    }

    long m_id = 0;
    ZAN_FAMILY m_code;
    std::map<QString, QString> m_cells;
    std::string m_shown;
};

class DamagedDesignFiles : public ::testing::TestWithParam<SAMPLE>
{
};

// Each sample cut at ten places inside a line, spread over its block lines,
// as a copy that stopped at some byte leaves it. The line the file ends
// inside is not read (its last value may be cut too): its row is named with
// the line, and every block of a one-line group that the cut lost (a save
// always writes those) is named with its fields and their defaults. The
// pages list more errors than the whole file gives, so a batch run ends with
// code 3, and the window's import warnings say it at once. (A cut exactly
// at a line end cannot be told from a shorter design: the format has no end
// line.)
TEST_P(DamagedDesignFiles, AFileCutInsideALineListsWhatItLost)
{
    const SAMPLE& sample = GetParam();
    const std::string text = read_file(s_samples + sample.file);
    std::vector<std::string> lines;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = text.find('\n', at);
        starts.push_back(at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    std::size_t first_block = 0;
    while (first_block < lines.size() && block_of(lines[first_block]).empty())
        ++first_block;
    std::map<std::string, int> block_lines;
    for (const std::string& line : lines)
        ++block_lines[block_of(line)];
    ASSERT_GT(lines.size(), first_block + 10) << sample.file;

    const TEMP_DIR folder;
    DESIGN_MODEL model(sample);
    // The blocks a save of an empty design of the family writes: those of
    // the groups of one line.
    std::set<std::string> always;
    const std::string empty = (folder.path() / "empty.wtr").string();
    model.save(empty);
    std::istringstream saved(read_file(empty));
    for (std::string line; std::getline(saved, line);)
        always.insert(block_of(line));
    always.erase(std::string());

    ASSERT_TRUE(model.open(s_samples + sample.file)) << sample.file;
    const int whole_errors = model.error_count();

    const std::string cut_file = (folder.path() / sample.file).string();
    for (std::size_t point = 0; point < 10; ++point)
    {
        const std::size_t line = first_block + (lines.size() - first_block) * point / 10;
        {
            std::ofstream out(cut_file, std::ios::binary | std::ios::trunc);
            out << text.substr(0, starts[line] + lines[line].size() / 2);
        }
        model.reset();
        const std::string where = std::string(sample.file) + " cut inside line " + std::to_string(line + 1);
        ASSERT_TRUE(model.open(cut_file)) << where;
        const std::string errors = model.errors();
        EXPECT_GT(model.error_count(), whole_errors) << where << "\n" << errors;
        EXPECT_NE(errors.find("the design file ends inside"), std::string::npos) << where << "\n" << errors;
        EXPECT_NE(errors.find("line " + std::to_string(line + 1) + ")"), std::string::npos) << where << "\n" << errors;
        // Every block lost with the cut that a save always writes is named.
        for (std::size_t lost = line; lost < lines.size(); ++lost)
        {
            const std::string block = block_of(lines[lost]);
            if (always.count(block) != 0 && block_lines[block] == 1 && lost != line)
            {
                EXPECT_NE(errors.find(block), std::string::npos) << where << ": " << block << "\n" << errors;
            }
        }
        EXPECT_NE(model.shown().find("the design file"), std::string::npos) << where << "\n" << model.shown();
    }
}

INSTANTIATE_TEST_SUITE_P(BundledSamples,
                         DamagedDesignFiles,
                         ::testing::Values(SAMPLE{"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                           SAMPLE{"talvex10_sample.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                           SAMPLE{"talvex10_full.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                           SAMPLE{"talvex10_for_serenta.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                           SAMPLE{"pellin10_for_serenta.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT}),
                         [](const ::testing::TestParamInfo<SAMPLE>& sample) {
                             std::string name = sample.param.file;
                             return name.substr(0, name.find('.'));
                         });

// A file whose version line is followed by lines no save writes (bytes of
// another file) is named damaged on the first page's error list; the design
// is not taken for whole.
TEST(DamagedDesignFile, LinesNoSaveWritesAreNamedDamage)
{
    const SAMPLE sample{"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT};
    const std::string text = read_file(s_samples + sample.file);
    const std::size_t family_end = text.find('\n', text.find("BLOCK,family_definition")) + 1;
    const TEMP_DIR folder;
    const std::string file = (folder.path() / "mixed.wtr").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text.substr(0, family_end) << "\x7f\x45\x4c\x46\x02\x01\x01\n\x01\x9c\x8a\x33\n"
            << text.substr(family_end);
    }
    DESIGN_MODEL model(sample);
    ASSERT_TRUE(model.open(file));
    EXPECT_NE(model.errors().find("The design file is damaged: 2 of its lines"), std::string::npos) << model.errors();
}
// A line too many in a block of a table of fixed rows (a page's one line, a
// supply table), after the lines that fill it, opens the design: the page's error list names the line and
// its block, and no internal text is shown.
TEST(DamagedDesignFile, ALineTooManyInATableOfFixedRowsIsNamed)
{
    for (const SAMPLE& sample : {SAMPLE{"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                 SAMPLE{"talvex10_full.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN}})
    {
        const std::string text = read_file(s_samples + sample.file);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        const TEMP_DIR folder;
        const std::string file = (folder.path() / sample.file).string();
        DESIGN_MODEL model(sample);
        int tried = 0;
        for (const auto& [block, rows] : model.fixed_row_blocks())
        {
            // A block that fills its table; an older file may give fewer
            // rows (rails added since).
            std::size_t last = lines.size();
            int count = 0;
            for (std::size_t at = 0; at < lines.size(); ++at)
                if (block_of(lines[at]) == block)
                {
                    last = at;
                    ++count;
                }
            if (count != rows)
                continue;
            ++tried;
            {
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                for (std::size_t at = 0; at < lines.size(); ++at)
                    out << lines[at] << "\n" << (at == last ? lines[at] + "\n" : std::string());
            }
            model.reset();
            const std::string where = std::string(sample.file) + ", block " + block;
            ASSERT_TRUE(model.open(file)) << where << "\n" << model.shown();
            const std::string named = "line " + std::to_string(last + 2) + " (block \"" + block + "\")";
            EXPECT_NE(model.errors().find(named), std::string::npos) << where << "\n" << model.errors();
            EXPECT_EQ(model.shown().find(".cpp:"), std::string::npos) << where << "\n" << model.shown();
        }
        EXPECT_GE(tried, 5) << sample.file;
    }
}

// A design file without its family block, opened as a family's design (the
// batch run's --family), opens on the family's default part with a warning
// that says so, whether the file is of that family or an older one of
// another.
TEST(DamagedDesignFile, ADesignWithoutItsFamilyBlockOpensWithAWarning)
{
    for (const char* name : {"serenta_sample.wtr", "talvex10_for_serenta.wtr"})
    {
        const SAMPLE sample{name, "Serenta", ZAN_FAMILY::WAVENHOLT};
        std::istringstream in(read_file(s_samples + name));
        const TEMP_DIR folder;
        const std::string file = (folder.path() / name).string();
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (std::string line; std::getline(in, line);)
                if (block_of(line) != "family_definition")
                    out << line << "\n";
        }
        DESIGN_MODEL model(sample);
        ASSERT_TRUE(model.open(file)) << name << "\n" << model.shown();
        EXPECT_NE(model.shown().find("The design file holds no family block (\"family_definition\"): it opens as a "
                                     "Serenta design on the family's default part"),
                  std::string::npos)
            << name << "\n"
            << model.shown();
        EXPECT_EQ(model.shown().find("support"), std::string::npos) << name << "\n" << model.shown();
    }
}

} // namespace
