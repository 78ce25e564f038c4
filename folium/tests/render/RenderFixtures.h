#pragma once
// Small PDFs of known drawing for the rendering, merge and optimiser tests.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class GXPDFDocument;

namespace renderfix {

// A PDF of the given objects (numbered from 1; object 1 is the catalog)
// with a correct cross-reference table.
QByteArray buildPdf(const QList<QByteArray> &objects);
QByteArray streamObject(const QByteArray &dict, const QByteArray &data);

// One page, media box 612 x 792, crop box (36, 36, 540, 720), rotation as
// given: red 30 x 30 squares in the media box's lower-left corner (outside
// the crop box) and at the crop box's lower-left corner (36, 36), blue at
// its upper-right corner (546, 726). A square annotation is drawn green at
// (300, 400)-(320, 420).
QByteArray colourPdf(int rotation);

// Pages showing "Page 1", "Page 2", ... in Helvetica.
QByteArray numberedPdf(int count, int firstNumber = 1);

// Pages of three widths (120, 160, 200) and two heights (60, 80), each
// filled with its own colour, numbered in their text.
QByteArray variedPagesPdf(int count);

// One 288 x 288 page showing a 600 x 600 colour noise image two inches wide.
QByteArray largeImagePdf();

// Opened through the model from a private copy of the bytes; null on failure.
std::shared_ptr<GXPDFDocument> openBytes(const QByteArray &bytes);

} // namespace renderfix
