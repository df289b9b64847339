#pragma once

// The most instances that one transceiver line of an export file may stand
// for, and the largest channel number or channel count that a transceiver row
// may hold. Larger values come from damaged data, not from a device.
constexpr unsigned MAX_SUPPORTED_BLOCK_COUNT = 10000;
