#pragma once
// The text layout behind free-text, callout, typewriter and redaction overlay
// appearances: the text wrapped at a box width, laid out in points (a font's
// pixel size equals its point size) so that nothing depends on the screen's
// resolution. The layout is never rotated; callers do all the turning.
//
// The text is given as character clusters (a surrogate pair, a letter with
// its combining marks), each with the rectangle of its first glyph: its x,
// its line's top, its advance and the line height, y growing downward from
// the first line. Glyph and character indexes are never taken for one another.

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QTextLine;

class GXPDFAnnotTextLayout {
public:
    struct Cluster {
        int position = 0; // of its first character in the text
        QString text;     // the characters of the cluster
        QRectF rect;
        int line = 0;
        bool isLineBreak = false; // a carriage return, a line feed or both
    };

    // alignment: 0 left, 1 centred, 2 right (anything else left).
    GXPDFAnnotTextLayout(const QString &text, const QFont &font, double boxWidth, quint32 alignment = 0);

    const QString &text() const { return m_text; }
    const QList<Cluster> &clusters() const { return m_clusters; }
    int lineCount() const { return m_lineCount; }
    double lineHeight() const { return m_lineHeight; }

    // The font named at the size in points; a name the system does not know
    // gives the default font's family at that size.
    static QFont fontNamed(const QString &name, double pointSize);
    // The same family at another size.
    static QFont fontWithSize(const QFont &font, double pointSize);
    // In points, from the font's point size.
    static double defaultLineHeight(const QFont &font);
    static double capHeight(const QFont &font);
    // The text's extent set on one line, line breaks included as lines.
    static QSizeF oneLineSize(const QString &text, const QFont &font);
    static Qt::Alignment switchAlignment(quint32 alignment);
    // Loads the system's font list and lays out a line in the default face,
    // so that the first appearance does not pay for them. Safe on any thread
    // once the application object exists; the program decides when to call.
    static void prepareFonts();
    // Forgets the layouts kept for texts already laid out (fonts' metrics stay).
    static void forgetLayouts();

private:
    // Qt's layout of the text (what the constructor keeps for the same
    // text, font, width and alignment).
    void layOut(const QFont &font, double boxWidth, quint32 alignment);
    // Places the line's leading characters from its glyph runs where each is
    // one glyph; answers how many (0: the line is walked cluster by cluster).
    int placeByGlyphs(const QTextLine &line, const QString &laid);

    QString m_text;
    QList<Cluster> m_clusters;
    int m_lineCount = 0;
    double m_lineHeight = 0;
    QList<double> m_glyphX; // while laying out: x of each placed character, then the end
};
