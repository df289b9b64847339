#pragma once

// Starts the XML library for the rest of the process the first time it is
// called; later calls do nothing. Every user of the library calls it before
// its first use, so the library's static tables are built once however many
// files are read, and they are released when the process ends.
void start_xml_library();
