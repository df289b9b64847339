#pragma once

// One source of pattern-dependent leakage: a power-element group whose
// element type feeds it, how many instances the group stands for, and how
// much of each instance is used (logic elements: their "utilization_factor"
// attribute; other elements: a constant).
struct PDL_PE_COUNT
{
    int pe_type = -1;
    int instances = 0;
    int utilization_factor = 0;
};
