#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class GRV_NAMED_RANGE_BASE;
class GRV_ZAN_INSTANCE;

// The numbers a regression run reads out of an estimate: a text file of
// headings, each a signed sum of named-range cells or of whole named ranges.
// A heading line reads "heading, term + term - term # comment", a term being
// a range name with an optional cell "(row, column)" in 1-based numbers; a
// line without a comma is a heading without terms. Empty lines and lines
// starting with "#" are skipped.
class GRV_TEST_PROFILE
{
public:
    // One summand of a heading.
    struct TERM
    {
        int sign; // +1 or -1
        QString name;
        int row; // 0-based; -1 when the term names no cell
        int col; // 0-based; -1 when the term names no cell
    };

    // The values of one evaluation.
    struct GRV_TEST_REPORT
    {
        QStringList headings;
        // A double, a text, or a null QVariant for a heading without value.
        QMap<QString, QVariant> values;
    };

    // Reads and parses the file, echoing each heading line to standard
    // output. Throws std::runtime_error when the file cannot be opened and
    // std::invalid_argument at the first line that cannot be parsed, naming
    // the file, the line and the number of characters consumed.
    explicit GRV_TEST_PROFILE(const QString& file_name);

    // Evaluates every heading against the instance's current ranges, reading
    // them only. Missing ranges, cells outside their range, texts in a sum
    // and subtractions of texts are report lines, never exceptions.
    GRV_TEST_REPORT analyze(GRV_ZAN_INSTANCE& instance) const;

    const QStringList& get_headings() const { return m_headings; }
    QList<TERM> get_terms(const QString& heading) const { return m_terms.value(heading); }

private:
    void parse_line(const QString& file_name, int line_number, const QString& line);
    // The text of a term's cells: one cell, or the sum of the whole range
    // when its first cell is a number. False when the term gives no text.
    static bool term_text(const GRV_NAMED_RANGE_BASE& range, const TERM& term, QString& text);

    QStringList m_headings;
    QMap<QString, QList<TERM>> m_terms;
};
