#pragma once

#include <QString>

// The names the standalone windows give to design files.

// The name a design is saved under: the name as chosen, with the design
// file's extension ".wtr" added when it has no extension of its own.
QString grv_with_design_extension(const QString& file);

// The name proposed for saving a design read from an export of the host tool
// (or from a compressed file): the export's name with the design file's
// extension in place of its own, so that the export itself is never proposed.
QString grv_design_name_for_import(const QString& file);

// How a file is kept among the recent files: its canonical absolute path when
// it exists, else its absolute path, so that the entry still names the file
// when the program starts from another folder.
QString grv_recent_file_path(const QString& file);
