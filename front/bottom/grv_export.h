#pragma once

// The front-end libraries are built with hidden symbols; only names marked
// with this are exported (the main-window factories, the command line, the
// about box).
#define GRV_EXPORT __attribute__((visibility("default")))
