#pragma once

#include "export_value_check.h"

// What an export of the host tool for Serenta (version "10", the layout of
// data/samples/serenta_export_wv.mwtr) holds, key by key, as the import
// reads it (EXPORT_VALUE_CHECK).
const EXPORT_VALUE_CHECK::LAYOUT& export_layout_wv();
