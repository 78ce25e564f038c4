// Rich text of our own: a paragraph per text line, fonts, sizes, bold and
// italic kept, a page break between pages.
#include "OutputWriter.h"

#include <QFile>
#include <QHash>

namespace transmute {

namespace {

// RTF text: 7-bit, the rest as \uN? (N a signed 16-bit unit).
QByteArray rtfEscaped(const QString &text)
{
    // Backslash and braces are RTF syntax and get a backslash in front. Control characters other
    // than tab match no branch and are dropped.
    QByteArray out;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            // The space ends the control word and is swallowed by the reader, so it adds nothing
            // to the text.
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u > 0x7F) {
            out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
    }
    return out;
}

// MuPDF gives fonts as "ABCDEF+Name-Bold"; the family is what readers match.
QString familyOf(const QString &font)
{
    // Without a "+" indexOf gives -1, so the cut starts at 0 and keeps the whole name.
    QString name = font.mid(font.indexOf(QLatin1Char('+')) + 1);
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash > 0)
        name = name.left(dash);
    return name.isEmpty() ? QStringLiteral("Helvetica") : name;
}

// The font table stands before the text in RTF but is complete only after the last page, so the
// body is held in memory and finish() writes header, fonts and body at once.
class RtfWriter final : public OutputWriter {
public:
    bool begin(fz_context *, const QString &target, QString *error) override
    {
        m_file.setFileName(target);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return true;
        *error = m_file.errorString();
        return false;
    }
    bool addPage(fz_context *ctx, const SourcePage &page, QString *error) override
    {
        PageContent content;
        if (!readPageContent(ctx, page, false, &content, error))
            return false;
        // The break goes before each page but the first, so the document does not end in an empty
        // page.
        if (m_pages++ > 0)
            m_body += "\\page\n";
        for (const ContentBlock &block : content.blocks) {
            for (const TextLine &line : block.lines) {
                m_body += "\\pard\\plain ";
                for (const TextSpan &span : line.spans) {
                    const QString family = familyOf(span.font);
                    // A family's index is its place in m_fontOrder. finish() numbers the font
                    // table from the same list, which keeps each \fN pointing at its family.
                    int index = m_fonts.value(family, -1);
                    if (index < 0) {
                        index = int(m_fontOrder.size());
                        m_fonts.insert(family, index);
                        m_fontOrder << family;
                    }
                    // Sizes are in half points: 10.5 becomes \fs21, with 2 as the least. The
                    // braces keep bold and italic from reaching the next span.
                    m_body += "{\\f" + QByteArray::number(index) + "\\fs"
                              + QByteArray::number(qMax(2, qRound(span.size * 2))) + (span.bold ? "\\b" : "")
                              + (span.italic ? "\\i" : "") + ' ' + rtfEscaped(span.text) + '}';
                }
                m_body += "\\par\n";
            }
        }
        return true;
    }
    bool finish(fz_context *, QString *error) override
    {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        // The header names font 0 as the default, so the table needs an entry even when no text
        // was found.
        if (m_fontOrder.isEmpty())
            m_fontOrder << QStringLiteral("Helvetica");
        for (qsizetype i = 0; i < m_fontOrder.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil " + rtfEscaped(m_fontOrder[i]) + ";}";
        out += "}\n" + m_body + "}\n";
        // Flushing here brings out errors that buffering would otherwise hide until the file is
        // closed.
        if (m_file.write(out) == out.size() && m_file.flush())
            return true;
        *error = m_file.errorString();
        return false;
    }
    void abandon(fz_context *) override { m_file.close(); }

private:
    QFile m_file;
    QByteArray m_body;
    QHash<QString, int> m_fonts;
    QStringList m_fontOrder;
    int m_pages = 0;
};

} // namespace

std::unique_ptr<OutputWriter> newRtfWriter(const ConvertOptions &) { return std::make_unique<RtfWriter>(); }

} // namespace transmute
