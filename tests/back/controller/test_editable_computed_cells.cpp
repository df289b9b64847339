// Cells that show a computed value the user may overwrite (the regulator
// rows' output voltage and feeding group): text typed into them that is no
// value of the field is refused at the cell with the field named, as other
// inputs are, on a row in use and on one that shows "Not used"; the design
// still saves.

#include "serenta_model_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const QString s_sample =
    QString::fromStdString(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/serenta_sample.wtr");

class EditableComputedCells : public SERENTA_MODEL_TEST
{
};

TEST_F(EditableComputedCells, TypedTextIsRefusedAtTheCellWithTheFieldNamed)
{
    ASSERT_TRUE(open(s_sample));
    m_displays.clear();
    const struct
    {
        const char* range;
        const char* field;
    } fields[] = {{"DovriantOutputVoltage", "Output Voltage (V)"}, {"DovriantParentGroup", "Fed by Regulator Group"}};
    for (const auto& field : fields)
        // Row 0 is in use; row 3 is past the sample's three regulators.
        for (const int row : {0, 3})
        {
            SCOPED_TRACE(std::string(field.range) + " row " + std::to_string(row));
            const QString before = cell(field.range, row);
            edit(field.range, row, "abc");
            ASSERT_EQ(m_displays.size(), 1u) << ::testing::PrintToString(m_displays);
            EXPECT_NE(m_displays.front().find(std::string("\"") + field.field + "\""), std::string::npos)
                << m_displays.front();
            m_displays.clear();
            EXPECT_EQ(cell(field.range, row), before);
        }
    push({"button_push", "export_zan", QString::fromStdString((m_work.path() / "saved.wtr").string())});
    const std::vector<QString> saved = pull_all();
    EXPECT_EQ(saved.empty() ? QString() : saved.front(), "data_exported") << ::testing::PrintToString(m_displays);
}
} // namespace
