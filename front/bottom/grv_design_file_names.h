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

// The name proposed for saving a design converted from the file into
// another family: beside the file, its name followed by the family's name
// in lower case with "_" for blanks ("talvex10_full.wtr" into Serenta:
// "talvex10_full_serenta.wtr").
QString grv_converted_design_name(const QString& file, const QString& family);

// How a file is kept among the recent files: its canonical absolute path when
// it exists, else its absolute path, so that the entry still names the file
// when the program starts from another folder.
QString grv_recent_file_path(const QString& file);

// The program's data folder, which holds its data files and the bundled
// samples: nothing is saved into it.
QString grv_data_folder();

// Whether the file lies inside the folder (compared as canonical paths, so
// that links and "..", and a folder given by a link, do not hide it).
bool grv_is_inside_folder(const QString& file, const QString& folder);

// The name a save proposes for a design last read from or saved as
// `current`: the file itself, unless it lies in the program's data folder
// (the bundled samples, which a save must never overwrite); then its name in
// the folder the user last saved in, else in the user's documents folder, or
// the home folder where there is no documents folder.
QString grv_save_proposal(const QString& current, const QString& data_folder, const QString& last_saved_folder);
