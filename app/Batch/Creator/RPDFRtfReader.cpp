/*
 * Turns RTF bytes into formatted text, pictures and page breaks of a QTextDocument in one pass.
 * The parser keeps a stack of states: an opening brace copies the top one and a closing brace
 * drops it, so formatting ends with its group. Characters collect in m_bytes and m_text, and
 * flush() writes them in the current state's format, which is why it has to run before that format
 * changes. The state's destination decides whether characters become text, a font name, a colour
 * entry, picture data or an attachment name, or are dropped.
 */
#include "RPDFRtfReader.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <optional>

namespace {

// Windows-1252's 0x80..0x9F; the rest of that page is Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// A charset that is not listed, 0 included, is taken as 1252.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 238: return 1250;
    case 77: return 10000;
    default: return 1252;
    }
}

// Code page 1252, also assumed for 0, is decoded by hand: byte 0x93 takes entry 0x13 of the table,
// 0x201C, while 0xE9 keeps its value. 65001 is UTF-8, and other pages go through a Qt codec by
// name, such as "windows-1251". If Qt has none by that name, the bytes are read as Latin-1, which
// keeps ASCII intact.
QString decodeBytes(const QByteArray &bytes, int codePage)
{
    if (codePage == 1252 || codePage == 0) {
        QString text;
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            text += b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b);
        }
        return text;
    }
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    const QByteArray name = codePage == 10000 ? QByteArray("macintosh") : "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    return QString::fromLatin1(bytes);
}

// What a brace group can change for itself. It is copied as a whole on an opening brace, so a
// change made inside a group is undone when the group closes. Font -1 matches no table entry,
// which leaves the family unset and the document's code page in force; 24 half points are 12
// points.
struct State
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1;
    double halfPoints = 24;
    int colour = 0;
    int skipPerUnicode = 1;
    Qt::Alignment align = Qt::AlignLeft;
    // A group whose text is not shown (tables of fonts, styles, information).
    enum Destination { Text, Skip, FontTable, ColourTable, Picture, Attachment } destination = Text;
};

// Holds the data and the document by reference, so both must outlive it. The position and the
// tables are not reset, so one parser serves one run().
class Parser
{
public:
    Parser(const QByteArray &data, QTextDocument &document, const QString &folder)
        : m_data(data)
        , m_document(document)
        , m_cursor(&document)
        , m_folder(folder)
    {
    }

    void run()
    {
        // The bottom state stands for what lies outside the braces, so state() has an entry before
        // the first group opens.
        m_stack << State();
        while (m_pos < m_data.size()) {
            const char c = m_data.at(m_pos);
            if (c == '{') {
                flush();
                ++m_pos;
                m_stack << m_stack.last();
                m_groupStart = true;
                continue;
            }
            if (c == '}') {
                // Has to come before endGroup(): afterwards state() is the outer group's, and the
                // text would take that format.
                flush();
                ++m_pos;
                endGroup();
                continue;
            }
            if (c == '\\') {
                control();
                m_groupStart = false;
                continue;
            }
            m_groupStart = false;
            ++m_pos;
            // Raw line breaks in RTF source are not text; paragraphs come from control words.
            if (c == '\r' || c == '\n')
                continue;
            character(c);
        }
        // Writes what is left when the data ends without closing its groups.
        flush();
    }

private:
    State &state() { return m_stack.last(); }

    void endGroup()
    {
        const State closing = m_stack.takeLast();
        // Sub-groups inherit the Picture destination, so the picture is made when the outermost
        // such group closes and its hex data is complete. Attachments below follow the same rule.
        // The closed group is already off the stack, so the image goes in under the outer group's
        // state.
        if (closing.destination == State::Picture && (m_stack.isEmpty() || m_stack.last().destination != State::Picture))
            insertPicture();
        if (closing.destination == State::Attachment
            && (m_stack.isEmpty() || m_stack.last().destination != State::Attachment))
            insertAttachment();
        // A font name that ends with its group instead of a semicolon is still stored.
        if (closing.destination == State::FontTable && !m_fontName.isEmpty())
            storeFont();
        // A surplus closing brace empties the stack; a default state takes its place for the text
        // that follows.
        if (m_stack.isEmpty())
            m_stack << State();
    }

    void character(char c)
    {
        State &s = state();
        switch (s.destination) {
        case State::Text:
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            m_bytes += c;
            return;
        case State::FontTable:
            if (c == ';')
                storeFont();
            else
                m_fontName += QLatin1Char(c);
            return;
        case State::ColourTable:
            // A semicolon closes an entry even when no colour was given, so
            // "\colortbl;\red255\green0\blue0;" stores black at index 0 and red at index 1.
            if (c == ';') {
                m_colours << QColor(m_red, m_green, m_blue);
                m_red = m_green = m_blue = 0;
            }
            return;
        case State::Picture:
            // Line breaks and spaces between the hex digits are left out.
            if (std::isxdigit(static_cast<unsigned char>(c)))
                m_pictHex += c;
            return;
        case State::Attachment:
            m_attachmentName += QLatin1Char(c);
            return;
        case State::Skip:
            return;
        }
    }

    void storeFont()
    {
        QString name = m_fontName.trimmed();
        if (name.endsWith(u';'))
            name.chop(1);
        m_fonts.insert(m_fontIndex, name);
        // -1 marks a font without \fcharset, for which codePage() falls back to the document's
        // page.
        m_fontCodePages.insert(m_fontIndex, m_fontCharset < 0 ? -1 : codePageOfCharset(m_fontCharset));
        m_fontName.clear();
        // Reset so that a following font without a charset does not take over this one's.
        m_fontCharset = -1;
    }

    QTextCharFormat charFormat()
    {
        const State &s = state();
        QTextCharFormat format;
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        format.setFontPointSize(s.halfPoints / 2.0);
        if (const QString family = m_fonts.value(s.font); !family.isEmpty())
            format.setFontFamilies({family});
        // Index 0 means the default colour and sets nothing; an index past the end of the table is
        // treated alike.
        if (s.colour > 0 && s.colour < m_colours.size())
            format.setForeground(m_colours.at(s.colour));
        return format;
    }

    int codePage()
    {
        const int fontPage = m_fontCodePages.value(state().font, -1);
        return fontPage > 0 ? fontPage : m_codePage;
    }

    // Writes the collected text in the current format. m_text is older than m_bytes, since
    // appendUnicode() moves the bytes over before it adds a character, so joining them in this
    // order keeps the reading order. Bytes stay undecoded until then because a character may take
    // two of them: in code page 932, \'93\'fa is a single character.
    void flush()
    {
        if (m_bytes.isEmpty() && m_text.isEmpty())
            return;
        QString text = m_text + decodeBytes(m_bytes, codePage());
        if (m_skipPlaceholder) {
            // Cleared by the first write after the attachment, whether or not a placeholder is
            // found, so that the same sign later in the text stays.
            m_skipPlaceholder = false;
            if (text.startsWith(QChar(0x00AC)) || text.startsWith(QChar(0xFFFC)))
                text.remove(0, 1);
        }
        m_text.clear();
        m_bytes.clear();
        insertText(text);
    }

    void insertText(const QString &text)
    {
        if (text.isEmpty())
            return;
        if (m_applyBlock)
            applyBlock();
        m_cursor.insertText(text, charFormat());
    }

    // Paragraph settings wait until something is put into the paragraph, so a \qc that comes after
    // \par still counts for the new one. The alignment is the state's at that moment.
    void applyBlock()
    {
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setAlignment(state().align);
        if (m_breakBefore)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(format);
        m_applyBlock = false;
        m_breakBefore = false;
    }

    void newParagraph(bool pageBreak)
    {
        flush();
        // Pending settings are applied even to a paragraph left empty. In "\page\par text" the
        // page break thus lands on the empty paragraph; otherwise the second call would overwrite
        // m_breakBefore with false and the break would be lost.
        if (m_applyBlock)
            applyBlock();
        m_cursor.insertBlock(QTextBlockFormat(), charFormat());
        m_applyBlock = true;
        m_breakBefore = pageBreak;
    }

    // The goals are in twips, 20 to a point, so \picwgoal2880 gives a width of 144 points. Data
    // that Qt cannot load as an image leaves nothing in the document.
    void insertPicture()
    {
        const QByteArray bytes = QByteArray::fromHex(m_pictHex);
        m_pictHex.clear();
        QImage image;
        if (!bytes.isEmpty())
            image.loadFromData(bytes);
        if (!image.isNull())
            insertImage(image, m_pictWidthGoal / 20.0, m_pictHeightGoal / 20.0);
        // Cleared so that a later picture without goals falls back to its pixel size.
        m_pictWidthGoal = m_pictHeightGoal = 0;
    }

    void insertImage(const QImage &image, double width, double height)
    {
        flush();
        if (m_applyBlock)
            applyBlock();
        // The running number keeps the names apart; the name is what ties the format below to the
        // stored resource.
        const QString name = QStringLiteral("rtfimage:%1").arg(++m_images);
        m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        // Attachments keep their size: a pixel is a point unless the text says otherwise.
        format.setWidth(width > 0 ? width : image.width());
        format.setHeight(height > 0 ? height : image.height());
        m_cursor.insertImage(format);
    }

    void insertAttachment()
    {
        QString name = m_attachmentName.trimmed();
        m_attachmentName.clear();
        // A name with ".." in it or a leading slash is ignored before the disk is read; filePath()
        // would return an absolute name as it is, without the folder.
        if (name.isEmpty() || name.contains(QLatin1String("..")) || name.startsWith(u'/'))
            return;
        QImage image(QDir(m_folder).filePath(name));
        if (!image.isNull())
            insertImage(image, 0, 0);
        // The text holds a placeholder character where the attachment goes.
        m_skipPlaceholder = true;
    }

    // Reads letters, an optional minus with digits, and one space that ends the word and is not
    // text: "\b0 x" gives the word b with 0, then the text "x". A character other than a letter
    // after the backslash is a symbol and takes no number. Without digits the parameter stays
    // empty, which keyword() can tell from 0.
    void control()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_data.size())
            return;
        const char c = m_data.at(m_pos);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            symbol(c);
            return;
        }
        QByteArray word;
        while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data.at(m_pos))))
            word += m_data.at(m_pos++);
        std::optional<int> param;
        bool negative = false;
        if (m_pos < m_data.size() && m_data.at(m_pos) == '-') {
            negative = true;
            ++m_pos;
        }
        QByteArray digits;
        while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos))))
            digits += m_data.at(m_pos++);
        if (!digits.isEmpty())
            param = (negative ? -1 : 1) * digits.toInt();
        if (m_pos < m_data.size() && m_data.at(m_pos) == ' ')
            ++m_pos;
        keyword(word, param);
    }

    void symbol(char c)
    {
        State &s = state();
        if (c == '\'') {
            if (m_pos + 2 <= m_data.size()) {
                const QByteArray hex = m_data.mid(m_pos, 2);
                m_pos += 2;
                bool ok = false;
                const int value = hex.toInt(&ok, 16);
                if (ok && s.destination == State::Text) {
                    if (m_pendingSkip > 0)
                        --m_pendingSkip;
                    else
                        m_bytes += char(value);
                } else if (ok && s.destination == State::FontTable) {
                    m_fontName += QChar(value);
                }
            }
            return;
        }
        // Marks a group that a reader may ignore. A destination word that follows and is known to
        // keyword(), such as NeXTGraphic, still replaces Skip; for an unknown one the group stays
        // hidden.
        if (c == '*') {
            s.destination = State::Skip;
            return;
        }
        if (s.destination != State::Text)
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}': m_bytes += c; break;
        case '~': appendUnicode(0x00A0); break;
        case '_': appendUnicode(0x2011); break;
        // A backslash before a line break acts like \par. With "\r\n", run() then drops the "\n",
        // so one paragraph results and not two.
        case '\n':
        case '\r': newParagraph(false); break;
        default: break;
        }
    }

    // Bytes collected before this character are decoded first, with the code page of the font
    // still in force, so the order of the text is kept.
    void appendUnicode(char32_t code)
    {
        const QString current = decodeBytes(m_bytes, codePage());
        m_bytes.clear();
        m_text += current;
        m_text += QString::fromUcs4(&code, 1);
    }

    void keyword(const QByteArray &word, std::optional<int> param)
    {
        State &s = state();
        // Groups whose contents are not body text. fldinst is a field's instruction; the field's
        // result sits in a group of its own that is not listed, so it is shown.
        static const QList<QByteArray> skipped = {
            "stylesheet", "info", "header", "footer", "headerl", "headerr", "headerf", "footerl", "footerr",
            "footerf", "footnote", "object", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl",
            "generator", "themedata", "colorschememapping", "latentstyles", "datastore", "fldinst", "filetbl",
            "revtbl", "mmathPr", "pgdsctbl", "nonshppict"};
        if (skipped.contains(word)) {
            flush();
            s.destination = State::Skip;
            return;
        }
        if (word == "fonttbl") {
            s.destination = State::FontTable;
            return;
        }
        if (word == "colortbl") {
            s.destination = State::ColourTable;
            m_colours.clear();
            return;
        }
        // Tested before the return for Skip further down, so that a picture nested in an ignorable
        // group such as {\*\shppict{\pict ...}} is still found.
        if (word == "pict") {
            flush();
            s.destination = State::Picture;
            m_pictHex.clear();
            return;
        }
        if (word == "NeXTGraphic") {
            flush();
            s.destination = State::Attachment;
            m_attachmentName.clear();
            return;
        }
        // A word without a number counts as 1: "\b" switches bold on and "\b0" switches it off.
        const int value = param.value_or(1);
        // In the font table \f names the entry being defined. Returning here keeps it from
        // changing the font of the text, and the destinations below return for the same reason.
        if (s.destination == State::FontTable) {
            if (word == "f")
                m_fontIndex = value;
            else if (word == "fcharset")
                m_fontCharset = value;
            return;
        }
        if (s.destination == State::ColourTable) {
            if (word == "red")
                m_red = value;
            else if (word == "green")
                m_green = value;
            else if (word == "blue")
                m_blue = value;
            return;
        }
        if (s.destination == State::Picture) {
            if (word == "picwgoal")
                m_pictWidthGoal = value;
            else if (word == "pichgoal")
                m_pictHeightGoal = value;
            return;
        }
        if (s.destination == State::Attachment)
            return;
        if (s.destination == State::Skip)
            return;
        if (word == "ansicpg") {
            m_codePage = value;
            return;
        }
        if (word == "uc") {
            s.skipPerUnicode = std::max(0, value);
            return;
        }
        if (word == "u") {
            // The number is a signed 16-bit value, so codes above 32767 arrive negative: -3913
            // becomes 61623.
            int code = param.value_or(0);
            if (code < 0)
                code += 65536;
            appendUnicode(char32_t(code));
            m_pendingSkip = s.skipPerUnicode;
            return;
        }
        // Formatting changes apply to the text after them.
        flush();
        if (word == "par" || word == "sect") {
            newParagraph(false);
        } else if (word == "page") {
            newParagraph(true);
        } else if (word == "line") {
            // A line separator breaks the line but stays in the paragraph, so no new block format
            // is needed.
            appendUnicode(0x2028);
        } else if (word == "tab") {
            appendUnicode(u'\t');
        } else if (word == "b") {
            s.bold = value != 0;
        } else if (word == "i") {
            s.italic = value != 0;
        } else if (word == "ul") {
            s.underline = value != 0;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "plain") {
            s.bold = s.italic = s.underline = false;
            s.halfPoints = 24;
            s.colour = 0;
        } else if (word == "fs") {
            if (value > 0)
                s.halfPoints = value;
        } else if (word == "f") {
            s.font = value;
        } else if (word == "cf") {
            s.colour = value;
        } else if (word == "pard") {
            // Alignment words set the flag again, so the change also reaches a paragraph already
            // begun, at its next insertion or at its end.
            s.align = Qt::AlignLeft;
            m_applyBlock = true;
        } else if (word == "qc") {
            s.align = Qt::AlignHCenter;
            m_applyBlock = true;
        } else if (word == "qr") {
            s.align = Qt::AlignRight;
            m_applyBlock = true;
        } else if (word == "qj") {
            s.align = Qt::AlignJustify;
            m_applyBlock = true;
        } else if (word == "ql") {
            s.align = Qt::AlignLeft;
            m_applyBlock = true;
        } else if (word == "emdash") {
            appendUnicode(0x2014);
        } else if (word == "endash") {
            appendUnicode(0x2013);
        } else if (word == "bullet") {
            appendUnicode(0x2022);
        } else if (word == "lquote") {
            appendUnicode(0x2018);
        } else if (word == "rquote") {
            appendUnicode(0x2019);
        } else if (word == "ldblquote") {
            appendUnicode(0x201C);
        } else if (word == "rdblquote") {
            appendUnicode(0x201D);
        }
    }

    const QByteArray &m_data;
    QTextDocument &m_document;
    QTextCursor m_cursor;
    QString m_folder;
    qsizetype m_pos = 0;
    QList<State> m_stack;
    QByteArray m_bytes;
    QString m_text;
    int m_pendingSkip = 0;
    int m_codePage = 1252;
    bool m_groupStart = false;
    // True while the current paragraph still lacks the state's alignment and page break; it starts
    // true for the document's first paragraph.
    bool m_applyBlock = true;
    bool m_breakBefore = false;
    QHash<int, QString> m_fonts;
    QHash<int, int> m_fontCodePages;
    QString m_fontName;
    int m_fontIndex = 0;
    int m_fontCharset = -1;
    QList<QColor> m_colours;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    QByteArray m_pictHex;
    int m_pictWidthGoal = 0;
    int m_pictHeightGoal = 0;
    QString m_attachmentName;
    int m_images = 0;
    bool m_skipPlaceholder = false;
};

} // namespace

RPDFRtfReader::RPDFRtfReader(const QString &folder)
    : m_folder(folder)
{
}

bool RPDFRtfReader::read(const QByteArray &rtf, QTextDocument &document)
{
    // Leading white space is ignored for this test. It comes before clear(), so data that is not
    // RTF leaves the document as it was.
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return false;
    document.clear();
    Parser parser(rtf, document, m_folder);
    parser.run();
    return true;
}
