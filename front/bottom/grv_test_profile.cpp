/*
 * Turns a text profile of headings into sums over an instance's named ranges. The constructor
 * hands each line that is neither empty nor a comment to parse_line, which matches it with two
 * patterns and fills two members: the list keeps the headings in file order, the map holds each
 * heading's terms. Then analyze walks the list, looks up the range of each term, gets its text
 * from term_text and folds the texts into one value per heading. A bad line ends the construction
 * with an exception, while a bad term in analyze costs only itself.
 */
#include "grv_test_profile.h"

#include "grv_assert.h"
#include "grv_format.h"
#include "grv_named_range_base.h"
#include "grv_report_line.h"
#include "grv_zan_instance.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <iostream>
#include <stdexcept>

namespace
{
// Reads the heading up to the first comma and, after it, an optional first term without a sign. It
// need not reach the end of the line: of "Total, a(1" it takes the 8 characters "Total, a".
const QString s_initial_pattern = QStringLiteral(
    R"(^(?<heading>[^,]+)\s*(?:,\s*(?:(?<term>[A-Za-z_][A-Za-z0-9_]*)\s*(?:\(\s*(?<row>\d+)\s*,\s*(?<col>\d+)\s*\))?))?(?:\s*#.*$)?)");
// Not anchored, since it is applied repeatedly to the rest of the line. A comment is consumed with
// the term before it, so a "+ b" inside it is not read as another term.
const QString s_additional_pattern = QStringLiteral(
    R"((?:\s*(?<sign>[\+\-])\s*(?:(?<term>[A-Za-z_][A-Za-z0-9_]*)\s*(?:\(\s*(?<row>\d+)\s*,\s*(?<col>\d+)\s*\))?))(?:\s*#.*)?)");

// A 1-based cell number as written, 0-based; -1 when absent.
int cell_index(const QString& text)
{
    return text.isEmpty() ? -1 : text.toInt(nullptr, 10) - 1;
}

GRV_TEST_PROFILE::TERM make_term(int sign, const QRegularExpressionMatch& match)
{
    return GRV_TEST_PROFILE::TERM{sign, match.captured(QStringLiteral("term")),
                                  cell_index(match.captured(QStringLiteral("row"))),
                                  cell_index(match.captured(QStringLiteral("col")))};
}

// Exactly one of row and column written.
bool half_cell(const QRegularExpressionMatch& match)
{
    return match.captured(QStringLiteral("row")).isEmpty() != match.captured(QStringLiteral("col")).isEmpty();
}

// A number, possibly a percentage ("50%" is 0.5).
bool parse_number(QString text, double& number)
{
    double factor = 1.0;
    if (text.endsWith(QLatin1Char('%')))
    {
        text.chop(1);
        factor = 0.01;
    }
    bool ok = false;
    number = text.toDouble(&ok) * factor;
    return ok;
}
} // namespace

GRV_TEST_PROFILE::GRV_TEST_PROFILE(const QString& file_name)
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("Can't open '%1' for read: %2").arg(file.fileName(), file.errorString()).toStdString());
    QTextStream stream(&file);
    int line_number = 0;
    while (!stream.atEnd())
    {
        const QString line = stream.readLine().trimmed();
        // Counted before the skip, so that the numbers in error messages include empty and comment
        // lines.
        ++line_number;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        parse_line(file_name, line_number, line);
    }
}

void GRV_TEST_PROFILE::parse_line(const QString& file_name, int line_number, const QString& line)
{
    static const QRegularExpression initial(s_initial_pattern);
    static const QRegularExpression additional(s_additional_pattern);
    GRV_ASSERT(initial.isValid());
    GRV_ASSERT(additional.isValid());

    const auto fail = [&](int matched, const QString& text) {
        throw std::invalid_argument(QStringLiteral("%1:%2.%3 %4")
                                        .arg(file_name, QString::number(line_number), QString::number(matched), text)
                                        .toStdString());
    };

    int matched = 0;
    const QRegularExpressionMatch first = initial.match(line);
    if (first.hasMatch())
    {
        matched = first.capturedLength();
        const QString heading = first.captured(QStringLiteral("heading"));
        // Checked before anything is stored: the terms and the report's values are both keyed by
        // heading, so a second one would mix with the first.
        if (m_terms.contains(heading))
            fail(matched, QStringLiteral("duplicate heading: %1").arg(heading));
        m_headings.append(heading);
        // This makes an entry even for a heading without terms, which the duplicate test above
        // relies on.
        QList<TERM>& terms = m_terms[heading];
        QString echo = heading;
        const QString term_name = first.captured(QStringLiteral("term"));
        if (!term_name.isEmpty())
        {
            if (half_cell(first))
                fail(matched,
                     QStringLiteral("term '%1' must specify both or neither row and column: %2").arg(term_name, line));
            // A term without a cell leaves both places empty: "Total, a(1, 2) - b" is echoed as
            // "Total = a(1, 2) - b(, )".
            echo += QStringLiteral(" = %1(%2, %3)")
                        .arg(term_name, first.captured(QStringLiteral("row")), first.captured(QStringLiteral("col")));
            terms.append(make_term(+1, first));
            QRegularExpressionMatchIterator further = additional.globalMatch(line, matched);
            while (further.hasNext())
            {
                const QRegularExpressionMatch match = further.next();
                // In "Total, a x + b" the first match takes 9 characters and this one 4; the sum
                // of 13 against a length of 14 gives away the stray "x".
                matched += match.capturedLength();
                if (half_cell(match))
                    fail(matched, QStringLiteral("must specify both or neither row and column: %1").arg(line));
                const QString sign = match.captured(QStringLiteral("sign"));
                echo += QStringLiteral(" %1 %2(%3, %4)")
                            .arg(sign, match.captured(QStringLiteral("term")), match.captured(QStringLiteral("row")),
                                 match.captured(QStringLiteral("col")));
                terms.append(make_term(sign == QLatin1String("-") ? -1 : +1, match));
            }
        }
        // Written as it is: a heading is not a report line of its own kind.
        grv_write_utf8(std::cout, echo) << std::endl;
    }
    // The global match skips text between its matches; only the count of
    // consumed characters shows that some text was left unread.
    if (matched != line.size())
        fail(matched, QStringLiteral("syntax error: %1").arg(line));
}

bool GRV_TEST_PROFILE::term_text(const GRV_NAMED_RANGE_BASE& range, const TERM& term, QString& text)
{
    if (term.row != -1 && term.col != -1)
    {
        if (term.row < 0 || term.row >= range.get_num_rows() || term.col < 0 || term.col >= range.get_num_cols())
        {
            grv_write_report_line(QStringLiteral("E | %1 | cell (%2, %3) is outside the range")
                                      .arg(term.name)
                                      .arg(term.row + 1)
                                      .arg(term.col + 1));
            return false;
        }
        text = range.get_value(term.row, term.col);
        return true;
    }
    // The sum of no cells.
    if (range.get_primary_size() == 0)
    {
        text = QStringLiteral("0");
        return true;
    }
    text = range.get_value(0, 0);
    double sum = 0.0;
    // The first cell decides: when it is no number, its text alone is the result and the other
    // cells are not read.
    if (!parse_number(text, sum))
        return true;
    // Cells "10", "x" and "5%" give 10.05, with a warning for index 1.
    for (int index = 1; index < range.get_primary_size(); ++index)
    {
        const QString& cell = range.get_value(index);
        double number = 0.0;
        if (parse_number(cell, number))
            sum += number;
        else
            grv_write_report_line(QStringLiteral("W | %1 | %2 | '%3' is not numeric in summation range, assuming 0")
                                      .arg(term.name)
                                      .arg(index)
                                      .arg(cell));
    }
    // Six significant digits are kept: 1234567 becomes "1.23457e+06", which analyze reads back as
    // 1234570.
    text = QString::number(sum, 'g', 6);
    return true;
}

GRV_TEST_PROFILE::GRV_TEST_REPORT GRV_TEST_PROFILE::analyze(GRV_ZAN_INSTANCE& instance) const
{
    GRV_TEST_REPORT report;
    for (const QString& heading : m_headings)
    {
        QVariant value;
        for (const TERM& term : m_terms.value(heading))
        {
            const GRV_NAMED_RANGE_BASE* range = instance.find_range(term.name, __func__, __LINE__);
            if (range == nullptr)
            {
                grv_write_report_line(QStringLiteral("E | %1 | range not found").arg(term.name));
                continue;
            }
            QString text;
            if (!term_text(*range, term, text))
                continue;
            double number = 0.0;
            const bool numeric = parse_number(text, number);
            // The first term that gives a text sets the kind of the value: a number starts from 0,
            // a text from the empty text.
            if (value.isNull())
                value = numeric ? QVariant(0.0) : QVariant(QString(""));
            bool value_numeric = false;
            const double value_number = value.toDouble(&value_numeric);
            // Numbers add up while both sides are numeric; otherwise a positive term's text is
            // appended as written, so 3 and then "kg" give "3kg". A refused subtraction leaves the
            // value as it was.
            if (numeric && value_numeric)
                value = QVariant(term.sign < 0 ? value_number - number : value_number + number);
            else if (term.sign > 0)
                value = QVariant(value.toString() + text);
            else
                grv_write_report_line(QStringLiteral("E | %1 | can't 'subtract' values '%2' and '%3'")
                                          .arg(term.name, value.toString(), text));
        }
        // Reached even when no term gave a text, so the report lists each heading of the profile,
        // in file order.
        report.headings.append(heading);
        report.values.insert(heading, value);
    }
    return report;
}
