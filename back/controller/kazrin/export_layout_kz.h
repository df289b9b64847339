#pragma once

#include "export_value_check.h"

// What the exports of the host tool for Talvex 10 hold, key by key, as the
// import reads them (EXPORT_VALUE_CHECK): the Kazrin layout (versions "15"
// and "12", data/samples/talvex10_export_kz.mwtr), the cell-level layout
// (versions "10.1" and "7", talvex10_export_sample.mwtr and
// talvex10_export_v7.mwtr) and the older layout of version "9"
// (talvex10_export_v9.mwtr).
const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz();
const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz_cells();
const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz_v9();
// The layout of an export version; for a version of no layout of its own, a
// partial one of the lines that the logic and LUTRAM caches and the clock
// rows read in every version.
const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz_of_version(const std::string& version);
