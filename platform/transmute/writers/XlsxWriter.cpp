// Spreadsheets of our own over libxlsxwriter: a row per text baseline, a
// column per cluster of left edges. Type 0: a sheet per page, 1: one sheet.
// Formatting 0: every cell text; 1: numbers and dates typed.
#include "OutputWriter.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace transmute {

namespace {

// One future cell: its trimmed text, with the position and font size of its first letter.
struct Segment {
    QString text;
    double x = 0;
    double baseline = 0;
    double size = 0;
};

// Pieces of a line split where the gap between two letters is wider than
// about a letter: the cells of a table row.
std::vector<Segment> segmentsOf(const PageContent &content)
{
    std::vector<Segment> out;
    for (const ContentBlock &block : content.blocks) {
        for (const TextLine &line : block.lines) {
            Segment current;
            double lastRight = -1e9;
            // Closes the current piece and starts a new one; a piece of nothing but blanks is
            // discarded.
            auto flush = [&] {
                current.text = current.text.trimmed();
                if (!current.text.isEmpty())
                    out.push_back(current);
                current = Segment();
            };
            for (const TextSpan &span : line.spans) {
                for (const TextChar &c : span.chars) {
                    // At 10 points the limit is 9, so a letter starting 12 points after the last
                    // one ends opens a new cell while a gap of 5 does not. Below about 4.4 points
                    // the fixed limit of 4 takes over.
                    const double gap = c.box.left() - lastRight;
                    if (!current.text.isEmpty() && gap > std::max(span.size * 0.9, 4.0))
                        flush();
                    // Leading spaces are skipped so that x is the left edge of the first visible
                    // letter, on which the columns are built.
                    if (current.text.isEmpty() && c.c == U' ')
                        continue;
                    if (current.text.isEmpty()) {
                        current.x = c.box.left();
                        current.baseline = c.origin.y();
                        current.size = span.size;
                    }
                    current.text += QString::fromUcs4(&c.c, 1);
                    lastRight = c.box.right();
                }
            }
            // Ends the last piece with its line, so no cell text runs across two lines.
            flush();
        }
    }
    return out;
}

// Cells are keyed by row and column, both from 0, and empty ones have no entry. The row count
// tells finish() how far down the next page starts.
struct Grid {
    std::map<std::pair<int, int>, QString> cells;
    int rows = 0;
};

Grid gridOf(std::vector<Segment> segments)
{
    Grid grid;
    if (segments.empty())
        return grid;
    std::vector<double> lefts;
    for (const Segment &s : segments)
        lefts.push_back(s.x);
    std::sort(lefts.begin(), lefts.end());
    // The edges come sorted, and each is measured from the first edge of the current column, not
    // from its neighbour, so a slow drift cannot stretch a column. Edges 50, 55, 61 and 64 give
    // columns at 50 and 64, since 64 is 14 past 50.
    std::vector<double> columns; // left edge of each column
    for (double x : lefts)
        if (columns.empty() || x - columns.back() > 12.0)
            columns.push_back(x);
    auto columnOf = [&](double x) {
        int best = 0;
        for (int i = 0; i < int(columns.size()); ++i)
            if (columns[size_t(i)] <= x + 12.0)
                best = i;
        return best;
    };
    // Rows are found in a single pass downwards, which needs the segments in baseline order; on
    // equal baselines the left one comes first.
    std::stable_sort(segments.begin(), segments.end(), [](const Segment &a, const Segment &b) {
        return a.baseline < b.baseline || (a.baseline == b.baseline && a.x < b.x);
    });
    int row = -1;
    double rowBaseline = -1e9;
    for (const Segment &s : segments) {
        // Compared with the baseline that opened the row. At 10 points the tolerance is 4, so
        // baselines 100 and 103 share a row and 106 starts the next. The very low starting value
        // makes the first segment open row 0.
        if (s.baseline - rowBaseline > std::max(2.0, s.size * 0.4)) {
            ++row;
            rowBaseline = s.baseline;
        }
        // Segments that fall in the same cell are joined with a space, not overwritten.
        QString &cell = grid.cells[{row, columnOf(s.x)}];
        cell = cell.isEmpty() ? s.text : cell + QLatin1Char(' ') + s.text;
    }
    grid.rows = row + 1;
    return grid;
}

// Pages are reduced to grids as they arrive and kept in memory; finish() lays them out on sheets.
class XlsxWriter final : public OutputWriter {
public:
    explicit XlsxWriter(const ConvertOptions &options) : m_options(options) {}
    bool begin(fz_context *, const QString &target, QString *) override
    {
        m_target = target;
        return true;
    }
    bool addPage(fz_context *ctx, const SourcePage &page, QString *error) override
    {
        PageContent content;
        if (!readPageContent(ctx, page, false, &content, error))
            return false;
        m_pages.push_back({page.number, gridOf(segmentsOf(content))});
        return true;
    }
    bool finish(fz_context *, QString *error) override
    {
        // The workbook is made only now: a cancelled run leaves nothing to undo.
        const QByteArray path = QFile::encodeName(m_target);
        lxw_workbook *book = workbook_new(path.constData());
        if (!book) {
            *error = QStringLiteral("Cannot write %1.").arg(m_target);
            return false;
        }
        lxw_format *dateFormat = workbook_add_format(book);
        format_set_num_format(dateFormat, "yyyy-mm-dd");
        lxw_worksheet *sheet = nullptr;
        int offset = 0;
        for (const PageGrid &page : m_pages) {
            // With type 0 each page opens its own sheet and starts again at row 0. Otherwise one
            // sheet is opened and the pages are stacked: after a first page of 40 rows, the second
            // starts at row index 40.
            if (!sheet || m_options.excelType == 0) {
                const QByteArray name = m_options.excelType == 0 ? QByteArray("Page ") + QByteArray::number(page.number)
                                                                 : QByteArray("Sheet1");
                sheet = workbook_add_worksheet(book, name.constData());
                offset = 0;
            }
            for (const auto &[at, text] : page.grid.cells)
                writeCell(sheet, lxw_row_t(offset + at.first), lxw_col_t(at.second), text, dateFormat);
            offset += page.grid.rows;
        }
        // A workbook needs at least one sheet, even when there were no pages.
        if (!sheet)
            workbook_add_worksheet(book, "Sheet1");
        // Closing is what writes the file, so write errors show up here. It also frees the
        // workbook with its sheets and formats, so none of them may be used afterwards.
        const lxw_error result = workbook_close(book);
        if (result == LXW_NO_ERROR)
            return true;
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }

private:
    struct PageGrid {
        int number;
        Grid grid;
    };

    void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QString &text, lxw_format *dateFormat)
    {
        if (m_options.excelFormatting == 1) {
            // Commas count only as thousands separators in groups of three: "1,234.50" and "-12"
            // match, "12,34" does not and goes on as text.
            static const QRegularExpression number(QStringLiteral("^[-+]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
            if (number.match(text).hasMatch()) {
                QString plain = text;
                plain.remove(QLatin1Char(','));
                worksheet_write_number(sheet, row, col, plain.toDouble(), nullptr);
                return;
            }
            // The first pattern that gives a valid date wins. Slashes are read month first, so
            // 03/04/2024 is 4 March.
            for (const char *pattern : {"yyyy-MM-dd", "MM/dd/yyyy", "dd.MM.yyyy"}) {
                const QDate date = QDate::fromString(text, QString::fromLatin1(pattern));
                if (date.isValid()) {
                    lxw_datetime when = {date.year(), date.month(), date.day(), 0, 0, 0};
                    worksheet_write_datetime(sheet, row, col, &when, dateFormat);
                    return;
                }
            }
        }
        const QByteArray utf8 = text.toUtf8();
        worksheet_write_string(sheet, row, col, utf8.constData(), nullptr);
    }

    ConvertOptions m_options;
    QString m_target;
    std::vector<PageGrid> m_pages;
};

} // namespace

std::unique_ptr<OutputWriter> newXlsxWriter(const ConvertOptions &options) { return std::make_unique<XlsxWriter>(options); }

} // namespace transmute
