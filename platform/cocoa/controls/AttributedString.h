#pragma once
// Text with character-format runs and an optional paragraph alignment: the
// attributed titles of buttons.

#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <optional>

namespace cocoa {

struct AttributedString {
    struct Run {
        int start = 0;
        int length = 0;
        QTextCharFormat format;
    };

    QString text;
    QList<Run> runs;
    // 0 left, 1 right, 2 centre; unset: the control's own alignment.
    std::optional<int> alignment;

    AttributedString() = default;
    explicit AttributedString(const QString &t) : text(t) {}

    bool isEmpty() const { return text.isEmpty(); }
    int length() const { return int(text.size()); }
    // Adds a run over the whole text.
    void addAttributes(const QTextCharFormat &format) { addAttributes(format, 0, length()); }
    void addAttributes(const QTextCharFormat &format, int start, int len)
    {
        if (len > 0)
            runs.append({start, len, format});
    }
    // Every run covering `index`, merged in order.
    QTextCharFormat formatAt(int index) const
    {
        QTextCharFormat f;
        for (const Run &r : runs) {
            if (index >= r.start && index < r.start + r.length)
                f.merge(r.format);
        }
        return f;
    }
    bool operator==(const AttributedString &o) const
    {
        if (text != o.text || alignment != o.alignment || runs.size() != o.runs.size())
            return false;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (runs[i].start != o.runs[i].start || runs[i].length != o.runs[i].length
                || runs[i].format != o.runs[i].format)
                return false;
        }
        return true;
    }
};

} // namespace cocoa
