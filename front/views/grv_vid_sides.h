#pragma once

#include <QString>

class GRV_ZAN_INSTANCE;
class QWidget;

// Which side of the voltage-identification (VID) savings a figure is on.
// With the savings the estimate files every rail after them, at the voltage
// they chose: the Report's rails, the total power and each page's rail
// currents. Each page's summary (its total and named rows) and its rows stay
// before them, as the power summary's resource rows do. On a design with
// savings the window says so, under the name the power summary gives the
// savings: the title of each page's summary gains "(before Veltrim
// savings)", the title of its rail table "(after Veltrim savings)", and a
// note under the Report's rails says that they are after the savings, as
// the total power is. Without savings before and after are the same, and
// the titles are the form's own.
namespace grv_vid_sides
{
// Whether the estimate takes VID savings, as the model's output
// "Main_VIDSavingsTaken" says (VID_SAVINGS_TERMS); a family without the
// output takes none.
bool takes_savings(const GRV_ZAN_INSTANCE& instance);

// Sets the titles of the pages' summaries and rail tables and the Report's
// note below the root for the instance's savings, and keeps them so with
// every change of the savings. The connections end with the instance or the
// root.
void show_in(const GRV_ZAN_INSTANCE& instance, QWidget& root);
} // namespace grv_vid_sides
