#pragma once

// The resource library: the about box's pages and logo, the family
// description pages and the action icons, under ":/" (for instance
// ":/grv_about.html" or "qrc:/grv_flavour_kz.html").
//
// The library is static, and a linker may drop the object that registers its
// resources on its own: every user calls this before it opens a resource.
// Calling it again does nothing.
void power_zanm_init_resources();
