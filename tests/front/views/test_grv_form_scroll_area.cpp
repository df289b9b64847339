#include "grv_form_scroll_area.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A group of the Main page: a form of `lines` fields in a form scroll area.
struct GROUP
{
    QGroupBox* box = new QGroupBox(QStringLiteral("Group"));
    GRV_FORM_SCROLL_AREA* area = new GRV_FORM_SCROLL_AREA;
    QWidget* form = new QWidget;
    std::vector<QLineEdit*> fields;

    explicit GROUP(int lines)
    {
        auto* const layout = new QFormLayout(form);
        for (int line = 0; line < lines; ++line)
        {
            fields.push_back(new QLineEdit);
            layout->addRow(QStringLiteral("Field %1").arg(line), fields.back());
        }
        area->setWidgetResizable(true);
        area->setWidget(form);
        (new QVBoxLayout(box))->addWidget(area);
    }

    // Hides or shows the last fields with their labels, as a family's fields
    // go and come.
    void show_last(int count, bool shown)
    {
        auto* const layout = static_cast<QFormLayout*>(form->layout());
        for (int i = 0; i < count; ++i)
        {
            QLineEdit* const field = fields[fields.size() - 1 - static_cast<size_t>(i)];
            field->setVisible(shown);
            layout->labelForField(field)->setVisible(shown);
        }
    }
};
} // namespace

// The page's lower form loses fields after its first layout (the fields of
// another family): its scroll area asks only for the rows it shows, and the
// upper form, which takes the page's free height, shows all its fields,
// where a scroll area that kept its first hint left the lower form's empty
// rows below it and scrolled the upper one.
TEST(GrvFormScrollArea, AsksForTheRowsItsFormShowsNowAndGivesTheRestToTheOtherForms)
{
    QWidget page;
    GROUP upper(8);
    GROUP lower(5);
    auto* const layout = new QVBoxLayout(&page);
    layout->addWidget(upper.box, 1);
    layout->addWidget(lower.box, 0);
    page.show();
    QCoreApplication::processEvents();
    const int frame = 2 * lower.area->frameWidth();
    const int all_rows = lower.area->sizeHint().height();
    EXPECT_EQ(all_rows, lower.form->sizeHint().height() + frame);

    lower.show_last(2, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(lower.area->sizeHint().height(), lower.form->sizeHint().height() + frame);
    EXPECT_LT(lower.area->sizeHint().height(), all_rows);

    // A page just high enough for both forms as they are now.
    page.resize(600, page.sizeHint().height());
    QCoreApplication::processEvents();
    const QScrollBar& upper_bar = *upper.area->verticalScrollBar();
    EXPECT_EQ(upper_bar.maximum(), upper_bar.minimum()) << "the upper form scrolls";
    EXPECT_LT(lower.area->viewport()->height() - lower.form->sizeHint().height(), lower.area->fontMetrics().height())
        << "the lower group keeps empty rows";

    lower.show_last(2, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(lower.area->sizeHint().height(), all_rows);
}
