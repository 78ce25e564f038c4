#pragma once
// What the benchmarks share: their arguments and MuPDF's side of the run.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <mupdf/fitz.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace bench {

// The process's processor time so far, every thread: what a run cost,
// whatever else the machine ran meanwhile.
inline double processCpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The first argument: how many rounds (the best of them counts).
inline int roundsArgument(int argc, char **argv, int fallback = 3)
{
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// The second argument, else the corpus file `fallback`; empty, after saying
// so, when there is no such file.
inline QString fileArgument(int argc, char **argv, const char *fallback)
{
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : QStringLiteral(QW_SHARED_DIR "/corpus/pdf/") + QString::fromUtf8(fallback);
    if (!QFileInfo::exists(path)) {
        std::printf("no file at %s\n", qPrintable(path));
        return {};
    }
    return path;
}

// MuPDF as a program of its own would run it, without warnings on the console.
inline fz_context *quietMuPDFContext()
{
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        return nullptr;
    fz_register_document_handlers(ctx);
    fz_set_warning_callback(ctx, [](void *, const char *) {}, nullptr);
    return ctx;
}

// A PDF file of the objects given, numbered from 1 (the first is the
// catalog), with its cross-reference table.
inline QByteArray pdfOfObjects(const QList<QByteArray> &objects)
{
    QByteArray out = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace bench
