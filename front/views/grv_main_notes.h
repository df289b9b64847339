#pragma once

class GRV_ZAN_INSTANCE;
class QWidget;

// What the Main page says beside its fields about what they do in the
// estimate of the window's family.
//
// Serenta: its engine evaluates maximum-process parts whatever the Power
// Characteristics say; the choice still sets the regulator checks of the
// Dovriant page. A note under the field says so.
//
// Talvex 10: while voltage identification (VID) moves the core rail from the
// VCCL Voltage chosen, a note beside that field names the voltage in use, as
// the model's output "Main_VCCLVoltageInUse" gives it ("0.88 V in use after
// VID"); the note is hidden while the output is empty (the chosen voltage is
// in use).
namespace grv_main_notes
{
// Adds the notes to every Main page form below the root and keeps them
// current; the connections end with the instance or the root's widgets.
void show_in(const GRV_ZAN_INSTANCE& instance, QWidget& root, bool maximum_process_family);
} // namespace grv_main_notes
