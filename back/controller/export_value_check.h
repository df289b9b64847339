#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IMPORT_DATA;

// What the lines of an export of the host tool may hold, key by key, as its
// import reads them, and the check of a file against it before the import
// rules run. The rules read numbers from the front of their texts, map texts
// they do not know to defaults or drop their lines, and turn one row into two
// where two values differ: a value they cannot take as written changed the
// design without a word. The check names each such value with its line, its
// key and the value as the file holds it, on the page of its line (the
// import's errors, see IMPORT_DATA::add_error), and takes it out before the
// rules see it:
// - a line of a block, of which rows are made (a page's row, a power module),
//   is not read: its rows are lost, none made with another value; but a text
//   that the rules themselves name and replace by the field's default in the
//   line's row is only named (KEY::instead);
// - a header value or an entry of a line of one-line block (RAIL_VOLTAGES,
//   REGULATOR_GROUPING) is not read, and the import goes on as for a file
//   without it; the finding says what is used instead.
// A header line or an entry that the estimate uses and the file lacks is
// named the same way, and so is a line of a block that lacks a key its row
// needs (its rows are lost). A key that the layout does not know for its
// block is named as not read. Lines of blocks the layout does not know are
// named as not read. Keys the import does not read are listed as such: their
// values change nothing (README, "Keys of an export that the import does not
// read").
class EXPORT_VALUE_CHECK
{
public:
    // What a value must be.
    enum FORM
    {
        // A whole number from the kind's least to its most.
        WHOLE,
        // A number (decimal, with a point or an exponent) within the kind's
        // bounds.
        NUMBER,
        // Binary digits, at most 63 of them.
        BINARY,
        // One of the texts of the key's choices ("A|B|C").
        CHOICE,
        // A text that one of the key's choices, a pattern, matches ('*' any
        // characters but "/", '@' digits; see key_matches).
        PATTERN,
        // A text that the kind's test takes.
        TEST,
        // Any text: a name, taken as written.
        NAME,
        // Judged by the field that a rule copies it into, whose check names a
        // value it cannot take with its line (header values only).
        FIELD,
    };

    // The kind of a key's value: its form, its bounds (or its test) and the
    // words that name it in a finding ("a count (a whole number from 0 to
    // ...)"); a choice is named by its texts.
    struct KIND
    {
        FORM form;
        double least;
        double most;
        const char* words;
        bool (*test)(const std::string& value) = nullptr;
        // A whole number whose rules read a number with a fraction as its
        // whole part: such a value is named with the whole part used, and
        // its line is read.
        bool cut_fraction = false;
    };
    // The whole part a kind's rules read of a number with a fraction within
    // its bounds, none for any other value.
    static std::optional<long long> whole_part(const KIND& kind, std::string_view value);
    // Counts of elements, pins, instances, fanouts.
    static const KIND s_count;
    // Frequencies in Hz and toggle rates in toggles per second.
    static const KIND s_hertz;
    // Frequencies and toggle rates in MHz.
    static const KIND s_megahertz;
    // Data rates in bits per second, written in binary digits.
    static const KIND s_binary_rate;
    // Powers in W, voltages in V and mV, temperatures in °C.
    static const KIND s_watts;
    static const KIND s_volts;
    static const KIND s_millivolts;
    static const KIND s_celsius;
    // Indexes: a die, a channel, a regulator number, a group.
    static const KIND s_index;
    // Regulator numbers, and the parts of the power-module catalogue.
    static const KIND s_regulator;
    static const KIND s_regulator_part;
    // One text of the choices, any text, a header value judged by its field.
    static const KIND s_choice;
    static const KIND s_name;
    static const KIND s_field;

    // One key of a block's lines (or of the header), a pattern as
    // key_matches reads it ("PIN_@#TR", "*#TR"). choices: the texts of a
    // choice or the patterns of a PATTERN kind, "|" between them. instead:
    // for a header value or an entry of a one-line block, what the import
    // uses when the file has none it can take ("the device grade keeps its
    // default"); for a key of a block's lines, set when the rules that read
    // the key keep the line's row and give the field the value reads its
    // default, and name that row, on a value they do not know: such a value
    // is named and left to them, and its line is read. required: a file
    // without it is named too. page: the page named, when it is not the
    // block's.
    struct KEY
    {
        const char* key;
        const KIND* kind;
        const char* choices = nullptr;
        const char* instead = nullptr;
        bool required = false;
        const char* page = nullptr;
    };
    // The keys of one block: "HEADER" for the header lines, else a block's
    // name, "DOVRIANT_REGULATOR" for the power modules and the one-line
    // blocks by their name. The page is the one whose rows the lines give
    // (a worksheet's name). unread: the keys the import does not read.
    // when: a block whose lines are read in two ways has an entry for each:
    // this one holds for the lines whose key when[0] holds when[1], the one
    // without for the others (see lines_of_kind).
    // needs: the keys the rows of a line are made of, each a group of keys
    // or patterns of which the line holds at least one ({"COUNT"}; the clock
    // pins of a LUTRAM line); a value -1 of a kind whose least is -1 ("not
    // used") counts as none. partners: the ends of keys that go in pairs: a
    // line that holds a key ending in the first holds the key of the same
    // start ending in the second ("REGOUT_BOT#toggle_rate" and
    // "REGOUT_BOT#clock_rate"). together: keys a line holds all of or none
    // (the nine counters of a PLL). A line that lacks a key it needs is not
    // read, as one of a value not taken. optional: the keys the host tool
    // leaves out of lines where they do not apply; a line without one is
    // read with the field's default (README, "Keys a line of an export may
    // lack").
    struct BLOCK
    {
        const char* block;
        const char* page;
        std::vector<KEY> keys;
        std::vector<const char*> unread = {};
        const char* when[2] = {nullptr, nullptr};
        std::vector<std::vector<const char*>> needs = {};
        std::vector<std::pair<const char*, const char*>> partners = {};
        std::vector<std::vector<const char*>> together = {};
        std::vector<const char*> optional = {};
    };
    // The blocks an export of one layout holds; ignored: blocks the import
    // knows and does not read (their own warning names them). A partial
    // layout describes some blocks only: the lines of the others are left to
    // the rules, unnamed.
    struct LAYOUT
    {
        std::vector<BLOCK> blocks;
        std::vector<const char*> ignored;
        bool partial = false;
    };

    // Checks the export's lines against the layout, names what it finds
    // among the import's errors and takes out what cannot be taken.
    static void check(IMPORT_DATA& data, const LAYOUT& layout);
    // The entry of the layout for a line of the block, given the line's value
    // of a key: the first entry of the block whose condition the line meets,
    // else the block's entry without one; null for a block the layout does
    // not list.
    static const BLOCK* entry_of_line(
        const LAYOUT& layout,
        const std::string& block,
        const std::function<std::optional<std::string>(const std::string& key)>& value_of);

    // The block with every key of its list that is no pattern needed
    // (needs), but the optional ones.
    static BLOCK needing_its_keys(BLOCK block, const std::vector<const char*>& optional = {});

    // Whether the value is one that the kind takes; choices as in KEY.
    static bool accepts(const KIND& kind, const char* choices, std::string_view value);
    // Whether a text matches a pattern: '@' matches one or more digits, '*'
    // any number of characters other than "/", every other character itself.
    static bool key_matches(std::string_view pattern, std::string_view key);
    // The words of what belongs where the value stands.
    static std::string belongs(const KIND& kind, const char* choices);
};
