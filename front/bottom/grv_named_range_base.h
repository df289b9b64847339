#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class GRV_ZAN_INSTANCE;

// The front end's copy of one named range of the back end: the cell texts and
// lock flags, the description the back end gave for it, and Qt signals for
// every change. The instance applies the back end's messages to it through the
// pull_ operations; views push the user's edits through push_update_data.
// Column ranges (n rows, 1 column) and row ranges (1 row, n columns) derive
// from it.
class GRV_NAMED_RANGE_BASE : public QObject
{
    Q_OBJECT

public:
    // What a range is for, from the description key "purpose". No
    // enumerator has the value 5.
    enum class GUI_PURPOSE
    {
        INPUT = 0,
        OUTPUT = 1,
        INPUT_OUTPUT = 2,
        ERROR = 3,
        WARNING = 4,
        INVALID = 6
    };

    // The type of a range's values, from the description key "data_type".
    // The numbers are the front end's own; only the texts cross from the
    // back end, whose numbering differs.
    enum class DATA_TYPE
    {
        INT = 0,
        UNSIGNED_INT = 1,
        LONG64 = 2,
        STRING = 3,
        DOUBLE = 4,
        BOOL = 5,
        PERCENT = 6,
        UNDEFINED = 7
    };

    // One header level above a table column; a header stack lists them
    // innermost first.
    struct HEADER_STACK_ENTRY
    {
        QString display_name;
        QString user_tip; // already formatted for a tool tip
    };

    // The purpose of a text ("input", "output", "input_output", "error",
    // "warning", compared exactly); INVALID for any other text.
    static GUI_PURPOSE get_purpose_of_text(const QString& text);
    // The data type of a text ("int", "unsigned_int", "long64", "string",
    // "double", "bool", "percent", compared exactly); UNDEFINED for any other.
    static DATA_TYPE get_data_type_of_text(const QString& text);
    // The only width other than one column that a column range of this name
    // accepts ("DSPUSERINPUT_CONFIG" 3, "IOUSERINPUT_IO_STANDARD" 2,
    // "PowerRailConfig" 2); 1 for every other range.
    static int get_multi_column_width(const QString& range_name);
    // The range whose signal about cell (row, col) an editor of one cell is
    // handling: the sender must be a range and the cell (0, 0), or the
    // program stops.
    static const GRV_NAMED_RANGE_BASE* get_single_cell_sender(const QObject* sender, int row, int col);

    // A range of no cells whose edits go to the instance. An INVALID purpose
    // stops the program.
    GRV_NAMED_RANGE_BASE(GRV_ZAN_INSTANCE* instance, const QString& name, GUI_PURPOSE purpose, QObject* parent);
    ~GRV_NAMED_RANGE_BASE() override;

    // The text of a cell along the range's axis, and of cell (row, col); the
    // coordinate across the axis must be 0 and the cell must exist, or the
    // program stops.
    virtual const QString& get_value(int index) const = 0;
    virtual const QString& get_value(int row, int col) const = 0;
    // The back end's lock flag of a cell, addressed as get_value.
    virtual bool is_locked(int index) const = 0;
    virtual bool is_locked(int row, int col) const = 0;
    virtual int get_num_rows() const;
    virtual int get_num_cols() const;
    // The number of cells along the range's axis.
    virtual int get_primary_size() const = 0;
    // The allowed values of a dropdown cell as a QStringList; an empty
    // QVariant when the cell has no list of them.
    virtual QVariant get_dropdown_values(int row, int col) const;
    // Stores a cell's text or lock flag; a cell outside the range is ignored.
    virtual bool update_data(int row, int col, const QString& data) = 0;
    virtual bool update_lock(int row, int col, bool locked) = 0;
    // Takes a new size; cells beyond it are dropped, new cells are empty.
    virtual bool resize(int rows, int cols) = 0;

    const QString& get_name() const { return m_name; }
    GUI_PURPOSE get_purpose() const { return m_purpose; }
    DATA_TYPE get_data_type() const { return m_data_type; }
    const QString& get_display_name() const { return m_display_name; }
    const QString& get_header_text() const { return m_header_text; }
    const QString& get_worksheet_name() const { return m_worksheet_name; }
    const QString& get_user_tip() const { return m_user_tip; }
    const QList<HEADER_STACK_ENTRY>& get_header_stack() const { return m_header_stack; }
    bool is_attached_to_gui() const { return m_attached_to_gui; }

    // The description, written by the creating group right after
    // construction.
    void set_data_type(const QString& text);
    void set_display_name(const QString& display_name) { m_display_name = display_name; }
    void set_header_text(const QString& header_text) { m_header_text = header_text; }
    void set_worksheet_name(const QString& worksheet_name) { m_worksheet_name = worksheet_name; }
    void set_user_tip(const QString& user_tip) { m_user_tip = user_tip; }
    void set_header_stack(const QList<HEADER_STACK_ENTRY>& header_stack) { m_header_stack = header_stack; }
    // Whether a view or editor shows the range.
    void set_attached_to_gui(bool attached) { m_attached_to_gui = attached; }

    // The header text followed by the display names of the header levels
    // above it, innermost first, each after a blank.
    QString get_full_display_name() const;

    // A set_cell of the back end: stores the text and emits data_changed,
    // also when the text is the one already stored.
    void pull_update_data(int row, int col, const QString& data);
    // A resize of the back end: begin_resize, the new size, end_resize.
    void pull_resize(int rows, int cols);
    // A lock_range of the back end: stores the flag and emits lock_changed.
    void pull_lock(int row, int col, bool locked);

signals:
    void data_changed(int row, int col);
    void lock_changed(int row, int col);
    void begin_resize(int rows, int cols);
    void end_resize();
    // Declared for detailed error texts; nothing emits it.
    void detailed_error(QString errmsg);
    void dropdown_values_changed(int row, int col);

public slots:
    // An edit from a view: a text equal to the stored one is dropped;
    // otherwise it is stored, pushed to the back end (whose answers are
    // applied before the push returns) and data_changed is emitted.
    void push_update_data(int row, int col, QString data);

protected:
    GRV_ZAN_INSTANCE* m_instance;
    QString m_name;
    int m_rows = 0;
    bool m_attached_to_gui = false;
    GUI_PURPOSE m_purpose;
    DATA_TYPE m_data_type = DATA_TYPE::UNDEFINED;
    QString m_display_name;
    QString m_header_text;
    QString m_worksheet_name;
    QString m_user_tip;
    QList<HEADER_STACK_ENTRY> m_header_stack;
};

// Purposes as keys of QSet and QHash (the dump functions take a set of them).
inline uint qHash(GRV_NAMED_RANGE_BASE::GUI_PURPOSE purpose, uint seed = 0)
{
    return qHash(static_cast<int>(purpose), seed);
}
