#pragma once

#include "design_file_terms.h"
#include "dropdown_list_name.h"
#include "front_end_ini_keys.h"

#include <cstddef>
#include <string>

// What the front ends (and the program that starts them) may use of the
// back end besides the controller's operations (controller.h): the terms of
// the design file format, the keys of the two settings they read, the texts
// by which the model names where the junction temperature comes from and
// whether the estimate takes VID savings, the names of dropdown cells'
// lists, and the one look at a design file's header before a model exists.

// The texts of the output "Main_TjSource": where the junction temperature
// that the estimate uses comes from. The Main page and the thermal dock
// show that temperature and name its source.
struct JUNCTION_TEMPERATURE_SOURCE_TERMS
{
    // The temperature entered on the Main page ("Main_User_Tj").
    static inline const std::string s_entered = "entered";
    // A thermal solve for the junction.
    static inline const std::string s_computed = "computed";
    // The maximum junction temperature entered on the Thermal page, at which
    // a solve for another quantity holds the junction.
    static inline const std::string s_entered_maximum = "entered maximum";
};

// The texts of the output "Main_VIDSavingsTaken": whether the estimate takes
// voltage-identification (VID) savings, with which the total power and the
// rails are after them while the pages' summaries and rows are before them.
struct VID_SAVINGS_TERMS
{
    static inline const std::string s_taken = "taken";
    static inline const std::string s_none = "none";
};

// The text that says memory ran out when the message that names what failed
// cannot be made: the controller keeps it ready for the next pull, and the
// front end shows it when it cannot show or pull a message.
struct MEMORY_TERMS
{
    static constexpr const char* s_not_enough_memory =
        "There was not enough memory to finish the last request: the design, or what the window shows of it, may "
        "not be up to date.";
};

// The kind of a design file, its version and the family that its header
// names. Only what tells them is read: the header lines up to the first
// block line of an export, that line included, or up to and with the family
// block's line of a design file of our own (its other block lines are passed
// over, not kept); at most s_max_header_size bytes of lines are kept. The
// rest of the file is left to the import.
struct DESIGN_FILE_HEADER
{
    static constexpr std::size_t s_max_header_size = std::size_t(1) << 20;

    // ZANO_FORMAT or ZAN_FORMAT as the version line says (also when the
    // header is damaged after it); 0 when there is no such line (the file is
    // missing, cannot be read, or starts with another line).
    int format = 0;
    // The text of the version line, and the family the header names (empty
    // when it names none).
    std::string version;
    std::string family;
    // The family as a message quotes the file's text (file_text_quote.h).
    std::string quoted_family;
    // The part that a design file of our own was made for (its family
    // block's device); empty otherwise.
    std::string device;
    // Why the file cannot be read ("it cannot be opened", "it is a damaged
    // gzip file", "its text exceeds ... bytes", or the design reader's own
    // reason for a header it refuses), else empty.
    std::string problem;
    // For a design file of our own that begins with the begin line a save
    // writes first and ends before its family block, which every save
    // writes before its end line, without that end line: the number of its
    // last line (it was cut short there); else 0. A file that holds its end
    // line but no family block was not cut: it names no family.
    int cut_before_family_at = 0;
};
DESIGN_FILE_HEADER read_design_file_header(const std::string& file_name);
