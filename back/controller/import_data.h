#pragma once

#include "design_file_terms.h"
#include "etl_hash.h"
#include "import_data_store.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MTL_ZIF_STREAMBUF;

// A design file of our own (format 2) or an export file of the host design
// tool (format 1), read into a header (key to value) and named blocks of lines
// (each line key to value), or filled by the model and written out.
//
// The file is a sequence of comma-separated lines: a version line first, then
// header lines "key,value", block lines "BLOCK,name,key,value,...", one-line
// blocks named by their first key, and regulator lines. Inside values the
// escape tokens below stand for a comma, a line feed and a double quote.
//
// The whole text of a file is read into one buffer, chunk by chunk, and its
// lines are filed in place as they come (IMPORT_DATA_STORE): a line, a block
// and a distinct key take a few numbers each, so that a file of many short
// lines, of many small blocks or of many keys costs less than three times its
// text. Lines that the program adds are written to the same text. A file
// whose text exceeds s_max_text_size (256 MiB), or that holds more than
// s_max_names different keys, block names and header keys, is refused as too
// large. get_data_for_block makes hash maps of a block's lines the first time
// it is asked for that block, which costs far more memory per line.
//
// The formats, the separator and the tokens of the values are the front
// ends' too (DESIGN_FILE_TERMS).
class IMPORT_DATA : public DESIGN_FILE_TERMS
{
public:
    static const std::string s_zan_version_string;
    static const std::string s_zano_version_string;
    static const std::string s_import_key_rail_voltages;
    // The most different keys, block names and header keys a file may hold.
    static constexpr std::size_t s_max_names = 2000000;
    // The largest text (after inflating) of a file that is read.
    static constexpr std::size_t s_max_text_size = std::size_t(256) * 1024 * 1024;
    // The most rows a table of a page may hold: the one limit of the rows of
    // a page, whether they come from a design file (each line of a block is
    // a row of its table), an older design, an export of the host tool or
    // the window. A design file's block may hold as many lines, so that a
    // design that the program can make it can save and open again. Each row
    // costs some kilobytes and the names it holds many times over; a real
    // design stays far below.
    static constexpr std::size_t s_max_page_rows = 20000;
    // The most bytes a key, a block name or a value may have as the file
    // holds it, in a file opened as a design.
    static constexpr std::size_t s_max_design_name_length = 65536;

    // What a read refuses: a text larger than max_text_size bytes, a block
    // of more than max_block_lines lines, and a key, block name or value of
    // more than max_name_length bytes; each while the file is read, naming
    // the limit and the line. The refusal of a block names, when
    // page_of_block is given, the page whose rows it holds (an empty name
    // for a block of no page).
    struct READ_LIMITS
    {
        std::size_t max_text_size = s_max_text_size;
        std::size_t max_block_lines = std::numeric_limits<std::size_t>::max();
        std::size_t max_name_length = std::numeric_limits<std::size_t>::max();
        std::function<std::string(const std::string& block)> page_of_block;
    };
    // The limits of a file opened as a design: s_max_page_rows lines a
    // block, s_max_design_name_length bytes a name or value.
    static READ_LIMITS design_limits();

    // Empty tables, to be filled and saved.
    IMPORT_DATA();
    // Reads the file (plain or gzip-compressed); any failure leaves by the
    // exception.
    explicit IMPORT_DATA(const std::string& file_name);
    // Copies duplicate every block and line.
    IMPORT_DATA(const IMPORT_DATA& other);
    IMPORT_DATA& operator=(const IMPORT_DATA& other);
    ~IMPORT_DATA();

    // Reads a file into the tables, adding to what they hold; a text larger
    // than max_text_size bytes is refused as too large.
    void load_data(const std::string& file_name, std::size_t max_text_size = s_max_text_size);
    // The same within the limits; the lines read before a refusal are kept.
    void load_data(const std::string& file_name, const READ_LIMITS& limits);
    // Reads the lines of a text as load_data reads those of a file; name
    // stands for the file in the messages.
    void load_text(std::string_view text, const std::string& name);
    // Writes the tables as a design file; an existing file of that name is
    // replaced only when the whole file has been written.
    void export_zan(const std::string& file_name) const;
    // The same, refusing before it writes a block or a value that a read
    // within the limits would refuse.
    void export_zan(const std::string& file_name, const READ_LIMITS& limits) const;

    // Adds a header entry; a key already present is refused.
    void add_header_data(const std::string& key, const std::string& value);
    // Appends a line to the block, creating the block when absent; takes
    // ownership of the line, whose pairs are kept as add_block_data_pairs
    // keeps them.
    void add_block_data_line(const std::string& block_name, ETL_HASH<std::string>* line_data);
    // Removes the lines of the block at the indexes (ascending), which are
    // then not read by anyone; the block's hash maps go with them.
    void remove_block_lines(const std::string& block_name, const std::vector<std::size_t>& indexes);

    // Appends the pairs of a line to the block, creating the block when
    // absent, in the order the hash map gives them (the order a save writes
    // them in): they are written to the text as a save writes them, a few
    // bytes a pair where a hash map takes a hundred, and read back as given.
    void add_block_data_pairs(const std::string& block_name, const ETL_HASH<std::string>& line_data);

    // The header value of the key, or an empty text.
    std::string get_header_data(const std::string& key) const;
    bool key_exists_in_header(const std::string& key) const;
    // Drops the header entry of the key, which is then not read by anyone.
    void remove_header_data(const std::string& key);
    // The number of the line of the file that holds the header key, counted
    // as get_line_number counts; 0 for a key that was added rather than
    // read, or that is not there.
    int get_header_line_number(const std::string& key) const;
    bool block_exists(const std::string& block_name) const;
    // The names of the blocks, in the order they were made.
    std::vector<std::string> get_block_names() const;
    // The block's lines in order as hash maps, or null when the block is
    // absent. The maps are made the first time a block is asked for and
    // stay until its lines are removed; lines added to the block since join
    // them when it is asked for again.
    const std::vector<const ETL_HASH<std::string>*>* get_data_for_block(const std::string& block_name);
    // The number of lines of the block; an absent block named "HEADER" stands
    // for the header and counts as one line.
    unsigned int get_num_lines_for_block(const std::string& block_name) const;
    // The value of the key in the line of the block (from 0), or an empty text
    // when the block, the line or the key is missing; an absent block named
    // "HEADER" reads the header whatever the index. A negative index is refused.
    std::string get_value_for_key(const std::string& block_name, const std::string& key, int line_index) const;
    // Whether the block's first line holds the key.
    bool key_exists_in_data(const std::string& block_name, const std::string& key) const;
    // The values of some keys in one line, in the order of the keys; empty
    // where the line lacks a key.
    typedef std::vector<std::optional<std::string_view>> KEY_VIEWS;
    // Calls visit once per line of the block, in order, with the values of the
    // keys in that line, without making the block's lines into hash maps;
    // false when there is no such block. The values are read in place: they
    // stay valid until the tables change, so a caller may keep them across
    // lines.
    bool visit_key_views(const std::string& block_name,
                         const std::vector<std::string>& keys,
                         const std::function<void(const KEY_VIEWS&)>& visit) const;
    // One line as its (key, value) pairs, in no particular order, with the
    // values read in place.
    typedef std::vector<std::pair<const std::string*, std::string_view>> LINE_VIEWS;
    // Calls visit once per line of the block, in order, with all pairs of that
    // line ("BLOCK" included where the line holds it); false when there is no
    // such block. The values stay valid as those of visit_key_views do; the
    // keys' texts are those of the line during its call.
    bool visit_line_views(const std::string& block_name, const std::function<void(const LINE_VIEWS&)>& visit) const;
    // Lists of (value, count) pairs that the pre-import step works out once
    // from the blocks (the clock walks of export files) for the rules that
    // read them, by name. Adding a line or a header entry drops them; lines
    // changed in place through their hash maps are the caller's to redo.
    typedef std::vector<std::pair<std::string, unsigned>> PREPARED_PAIRS;
    void set_prepared_pairs(const std::string& name, PREPARED_PAIRS pairs);
    // Null when nothing was prepared under the name.
    const PREPARED_PAIRS* get_prepared_pairs(const std::string& name) const;

    // Format 2 when the header holds its version key, else format 1 when it
    // holds the host tool's; a header with neither is refused.
    IMPORT_FORMAT get_import_format() const;
    // The version text of the format that get_import_format reports.
    const std::string& get_import_version() const;

    // A design file of our own (format 2) is written with a line end after
    // every line, and so is an export of the host tool (format 1): a last
    // line without one, after the version line, is the place where the file
    // was cut. That line is not filed, as its last value may be cut too.
    struct CUT_LINE
    {
        int line_number = 0;
        // The block the line begins ("" for a header line) and its row in
        // that block, counted from 1.
        std::string block;
        std::size_t row = 0;
    };
    const std::optional<CUT_LINE>& get_cut_line() const { return m_cut_line; }
    // A design saved by this program begins with a line of the block
    // s_design_begin_block and ends with one of s_design_end_block, neither
    // holding a pair; a reader that does not know them passes over them. A
    // file that holds the first but not the second was cut short, also
    // where the cut fell at a line end.
    static const std::string s_design_begin_block;
    static const std::string s_design_end_block;
    // Where a design file of our own that is known to be cut short ends: the
    // line it ends inside, else, for a file that begins with the begin line
    // but lacks the end line, its last line read (whose row is then the
    // last one read of its block). None for a file not known to be cut.
    std::optional<CUT_LINE> get_cut_end() const;
    // The lines of a design file of our own that are neither its version
    // line nor lines of a block (block lines, regulator lines, lines of the
    // one-line blocks), which a save writes no other of: they are damage
    // (text of another kind, bytes that are no text), and not read. The
    // first s_named are kept, with their numbers, to be named.
    struct FOREIGN_LINES
    {
        static constexpr std::size_t s_named = 5;
        std::size_t count = 0;
        std::vector<std::pair<int, std::string>> named;
        void add(int line_number, std::string_view line);
        // "3 of its lines are neither its version line nor lines of a
        // block: line 3 "...", line 4 "..." and line 9 "..."", each line
        // quoted as file_text_quote.h says; empty when there are none.
        std::string describe() const;
    };
    const FOREIGN_LINES& get_foreign_lines() const { return m_foreign_lines; }
    // Whether a line is a line of a block (see FOREIGN_LINES); a last line
    // cut short (without its line end) is when it may have begun as one.
    static bool is_block_line(std::string_view line, bool cut);

    // The file read last (the name given for a text), empty before any.
    const std::string& get_file_name() const { return m_file_name; }
    // The number of the line of the file from which the line of the block
    // (from 0) was read, counted from 1 as the reader counts; 0 for a line
    // that was added rather than read, or that is not there.
    int get_line_number(const std::string& block_name, std::size_t line_index) const;

    // What the import rules found wrong with the file's lines (a value that
    // is no number, a line the import expects that the file lacks), each a
    // text that names the field, the line and the value used instead; the
    // page whose rule added it lists it among its errors. add_error returns
    // the number of errors.
    unsigned int add_error(const std::string& text);
    unsigned int get_num_of_errors() const;
    const std::string& get_error(unsigned int index) const { return m_errors.at(index); }

private:
    // What a read keeps from one line to the next (see import_data.cpp).
    struct READ_STATE;
    // Reads the text of a file through the stream after what the store's
    // text holds, filing its lines as they come (see READ_STATE); returns
    // the number of the first line not filed.
    int read_lines(READ_STATE& state, MTL_ZIF_STREAMBUF& buffer);
    // Files the lines of the text from the state's place up to end, which
    // follows a line end unless it is the end of the text; complete: the
    // text ends there, else only lines with their line end are filed.
    // Returns the number of the first line not filed.
    int load_lines(READ_STATE& state, std::size_t end, bool complete);
    // Files one non-empty line of a file, read in place in the text.
    void load_data_line(READ_STATE& state, std::string_view line, int line_number);
    // The hash of the block name of a block line, read in place, having
    // asked the blocks' index for the blocks of the lines ahead.
    std::size_t block_hash(READ_STATE& state, std::string_view name);
    // Records the keys of the line that wait in the state, in order,
    // refusing a key that the line holds already.
    void claim_line_keys(READ_STATE& state, std::string_view line, int line_number);
    // Files a line of the file in the block, refusing one past the block's
    // line limit.
    void add_block_line(READ_STATE& state, uint32_t block, uint32_t begin, int line_number);
    // Records the last line filed from a design file of our own.
    void note_last_line(READ_STATE& state);
    // The place of a line of the text: its block and its row there, the
    // row after the block's last one when the line is not filed.
    CUT_LINE locate_line(std::string_view line, int line_number, bool filed) const;

    IMPORT_DATA_STORE m_store;
    ETL_HASH<std::string> m_header_data;
    std::vector<std::string> m_errors;
    std::optional<CUT_LINE> m_cut_line;
    std::optional<CUT_LINE> m_last_line;
    FOREIGN_LINES m_foreign_lines;
    std::string m_file_name;
    std::map<std::string, PREPARED_PAIRS> m_prepared_pairs;
};
