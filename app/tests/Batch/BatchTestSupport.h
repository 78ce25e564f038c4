#pragma once
// Fixtures of the PDF creation and batch tests: PDFs with words written by
// code, files made by outside tools, and a creator run on a worker while the
// test spins its event loop.

#include "Batch/Creator/RPDFCreator.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <thread>

namespace batchtest {

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// One page per word list, each word drawn in Helvetica on its own line; the
// page is filled grey first so that drawn boxes show where it went.
inline QByteArray wordsPdf(const QList<QStringList> &pages, const QByteArray &mediaBox = "[0 0 595 842]")
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (const QStringList &words : pages) {
        const qsizetype contents = objects.size() + 2;
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Resources << /Font << /F1 3 0 R >> >> "
                       "/Contents " + QByteArray::number(contents) + " 0 R >>";
        QByteArray stream = "q 0.5 g -10000 -10000 20000 20000 re f Q\n";
        int y = 0;
        for (const QString &word : words)
            stream += "BT /F1 12 Tf 10 " + QByteArray::number(20 + 14 * (y++)) + " Td (" + word.toLatin1() + ") Tj ET\n";
        objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream";
    }
    return qwtest::pdfFromObjects(objects, "%PDF-1.4\n");
}

inline bool encrypt(const QString &plain, const QString &out, const QString &user, const QString &owner,
                    const QStringList &extra = {})
{
    return qwtest::runTool(QStringLiteral("qpdf"), QStringList{QStringLiteral("--encrypt"), user, owner,
                                                               QStringLiteral("256")}
                                                       + extra + QStringList{QStringLiteral("--"), plain, out})
           == 0;
}

// The MediaBox of every page, through qpdf --json.
inline QList<QSizeF> mediaBoxes(const QString &pdf)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=1"), QStringLiteral("--json-key=pages"),
                                             QStringLiteral("--json-key=objects"), pdf},
                    &out);
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    const QJsonObject objects = root.value(QStringLiteral("objects")).toObject();
    QList<QSizeF> sizes;
    for (const QJsonValue &page : root.value(QStringLiteral("pages")).toArray()) {
        const QString ref = page.toObject().value(QStringLiteral("object")).toString();
        const QJsonArray box = objects.value(ref).toObject().value(QStringLiteral("/MediaBox")).toArray();
        if (box.size() == 4)
            sizes << QSizeF(box[2].toDouble() - box[0].toDouble(), box[3].toDouble() - box[1].toDouble());
        else
            sizes << QSizeF();
    }
    return sizes;
}

inline QString pdfText(const QString &pdf)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &out);
    return QString::fromUtf8(out);
}

// True when the words appear in this order in the text.
inline bool inOrder(const QString &text, const QStringList &words)
{
    qsizetype at = 0;
    for (const QString &word : words) {
        at = text.indexOf(word, at);
        if (at < 0)
            return false;
        at += word.size();
    }
    return true;
}

struct ImageRow {
    int page;
    int width;
    int height;
    QString encoding;
};

// pdfimages -list: page, pixel size and encoding of every image.
inline QList<ImageRow> imageList(const QString &pdf)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &out);
    QList<ImageRow> rows;
    const QStringList lines = QString::fromUtf8(out).split(u'\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (f.size() >= 9 && f[2] == QLatin1String("image"))
            rows.append({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[8]});
    }
    return rows;
}

// The bounding box of what a page draws, through mutool's bbox device (y down
// from the page's top).
inline QRectF drawnBox(const QString &pdf, int page)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("bbox"),
                                               QStringLiteral("-o"), QStringLiteral("-"), pdf,
                                               QString::number(page)},
                    &out);
    static const QRegularExpression box(
        QStringLiteral("<page bbox=\"([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\""));
    const auto match = box.match(QString::fromUtf8(out));
    if (!match.hasMatch())
        return {};
    const double x0 = match.captured(1).toDouble();
    const double y0 = match.captured(2).toDouble();
    return QRectF(x0, y0, match.captured(3).toDouble() - x0, match.captured(4).toDouble() - y0);
}

// Records what the creator tells its delegate.
struct RecordingDelegate : RPDFCreatorProtocol {
    struct Call {
        unsigned long index;
        double progress;
        unsigned long code;
    };
    QList<Call> calls;
    QList<double> merges;
    std::function<void(const Call &)> onCall;
    void preProcessFileAtIndexProgressValueErrorCode(unsigned long index, double progress, unsigned long code) override
    {
        calls.append({index, progress, code});
        if (onCall)
            onCall(calls.last());
    }
    void mergeFileWithProgressValue(double value) override { merges << value; }
    // The code each index ended with.
    QMap<unsigned long, unsigned long> finalCodes() const
    {
        QMap<unsigned long, unsigned long> codes;
        for (const Call &c : calls)
            if (c.progress == 1.0)
                codes[c.index] = c.code;
        return codes;
    }
};

// Runs the creator on a worker while the main thread keeps its event loop.
inline QByteArray createOnWorker(RPDFCreator &creator, const QList<std::shared_ptr<RPDFFileItemEntity>> &entities,
                                 int timeoutMs = 120000)
{
    std::atomic<bool> done{false};
    QByteArray data;
    std::thread worker([&] {
        data = creator.dataWithFileEntities(entities);
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done.load(); }, timeoutMs);
    if (!done)
        creator.setStopCreator(true);
    worker.join();
    return data;
}

inline std::shared_ptr<RPDFFileItemEntity> entity(const QString &path, const QString &password = QString())
{
    auto e = std::make_shared<RPDFFileItemEntity>(QUrl::fromLocalFile(path), 0);
    if (!password.isNull())
        e->setPassword(password);
    return e;
}

} // namespace batchtest
