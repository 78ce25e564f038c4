/*
 * Encodes one image into a byte array with a writer chosen by the type name.
 * encodeImageTypeCompress empties the output, checks the side limit and hands over to giflib, to
 * OpenJPEG, to the PNG writer here or to Qt. GIF, JPEG 2000, JPEG and BMP pictures are first
 * flattened onto white. A PNG of 4096 rows or more is deflated by four threads and joined into one
 * stream. A false answer can leave partial bytes in the output, so callers must go by the answer
 * and not by the array.
 */
#include "GXPDFImageEncoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <gif_lib.h>
#include <openjpeg.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Only the type is lowered, so the names passed in must be lower case already.
bool isType(const QByteArray &type, std::initializer_list<const char *> names)
{
    const QByteArray lower = type.toLower();
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return lower == n; });
}

// Formats without transparency get the uncovered parts white, not black.
QImage onWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB888);
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// The giflib output callback: UserData is the byte array given to EGifOpen, and answering the full
// length reports success, as a shorter count would be taken for a write error.
int writeToBytes(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

// Splits the flattened picture into three colour planes, lets giflib reduce them to a palette with
// one index byte per pixel, and writes the indexes row by row.
bool encodeGif(const QImage &image, QByteArray *data)
{
    const QImage rgb = onWhite(image);
    if (rgb.isNull())
        return false;
    const int w = rgb.width(), h = rgb.height();
    const size_t n = size_t(w) * size_t(h);
    std::vector<GifByteType> red(n), green(n), blue(n), indexes(n);
    for (int y = 0; y < h; ++y) {
        // Rows are fetched one at a time because Qt pads each RGB888 row to a multiple of four
        // bytes: 5 pixels take 15 bytes but occupy 16.
        const uchar *line = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            red[i] = line[3 * x];
            green[i] = line[3 * x + 1];
            blue[i] = line[3 * x + 2];
        }
    }
    // In and out: the most colours allowed, then the number the quantizer used. The map below is
    // made with 256 entries regardless, as giflib wants a power of two; entries not used stay
    // black.
    int colours = 256;
    GifColorType palette[256] = {};
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, red.data(), green.data(), blue.data(), indexes.data(),
                          palette) != GIF_OK)
        return false;
    int error = 0;
    GifFileType *gif = EGifOpen(data, writeToBytes, &error);
    if (!gif)
        return false;
    ColorMapObject *map = GifMakeMapObject(256, palette);
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indexes.data() + size_t(y) * size_t(w), w) == GIF_OK;
    // The screen descriptor made its own copy of the map, so this one is still ours to free.
    if (map)
        GifFreeMapObject(map);
    // Closing comes first in the condition so that it runs, and frees the giflib handle, even when
    // an earlier step failed.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// An OpenJPEG stream over a growing byte block; the JP2 boxes seek back to
// fill in their lengths.
struct ByteStream {
    QByteArray *data;
    qint64 position = 0;
};

// Overwrites in place and grows the block only past its end: with 100 bytes held and the position
// at 96, writing 8 extends it to 104. All three callbacks keep the position between 0 and the
// block's size.
OPJ_SIZE_T streamWrite(void *buffer, OPJ_SIZE_T bytes, void *user)
{
    auto *s = static_cast<ByteStream *>(user);
    const qint64 end = s->position + qint64(bytes);
    if (end > s->data->size())
        s->data->resize(end);
    std::memcpy(s->data->data() + s->position, buffer, bytes);
    s->position = end;
    return bytes;
}

// A backward skip stops at the start: from position 20, a skip of -50 lands on 0.
OPJ_OFF_T streamSkip(OPJ_OFF_T bytes, void *user)
{
    auto *s = static_cast<ByteStream *>(user);
    s->position = std::max<qint64>(0, s->position + bytes);
    if (s->position > s->data->size())
        s->data->resize(s->position);
    return bytes;
}

OPJ_BOOL streamSeek(OPJ_OFF_T at, void *user)
{
    auto *s = static_cast<ByteStream *>(user);
    if (at < 0)
        return OPJ_FALSE;
    s->position = at;
    if (s->position > s->data->size())
        s->data->resize(s->position);
    return OPJ_TRUE;
}

// Copies the flattened pixels into OpenJPEG's separate component planes, sets the parameters, and
// runs start, encode and end in that order over a ByteStream. The output must be empty on entry,
// since writing begins at position 0.
bool encodeJp2(const QImage &image, double compress, QByteArray *data)
{
    const QImage rgb = onWhite(image);
    if (rgb.isNull())
        return false;
    const OPJ_UINT32 w = OPJ_UINT32(rgb.width()), h = OPJ_UINT32(rgb.height());
    opj_image_cmptparm_t components[3];
    std::memset(components, 0, sizeof components);
    for (auto &c : components) {
        // A step of 1 both ways means no component is subsampled; the colour transform chosen
        // below needs all three to be the same size.
        c.dx = c.dy = 1;
        c.w = w;
        c.h = h;
        c.prec = 8;
        c.sgnd = 0;
    }
    opj_image_t *picture = opj_image_create(3, components, OPJ_CLRSPC_SRGB);
    if (!picture)
        return false;
    // The picture's extent is not filled in by opj_image_create; x1 and y1 lie one past the last
    // pixel.
    picture->x0 = picture->y0 = 0;
    picture->x1 = w;
    picture->y1 = h;
    for (OPJ_UINT32 y = 0; y < h; ++y) {
        const uchar *line = rgb.constScanLine(int(y));
        for (OPJ_UINT32 x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                picture->comps[c].data[size_t(y) * w + x] = line[3 * x + OPJ_UINT32(c)];
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // Each resolution level halves the picture: a small or thin picture
    // takes fewer levels than the default, or the encoder refuses it.
    int levels = 1;
    // A shorter side of 20 pixels gives 5 levels, as 20 >> 4 is 1 and 20 >> 5 is 0; a side of 1
    // gives a single level.
    while (levels < parameters.numresolution && (std::min(w, h) >> levels) > 0)
        ++levels;
    parameters.numresolution = levels;
    // The factor as quality: 1 keeps every pixel, less asks a lower
    // signal-to-noise ratio of the one layer.
    const double quality = std::clamp(compress, 0.0, 1.0);
    if (quality < 1) {
        parameters.irreversible = 1;
        parameters.cp_fixed_quality = 1;
        // The target runs from 20 dB at factor 0 towards 50 dB just below 1; a factor of 0.5 asks
        // for 35 dB.
        parameters.tcp_distoratio[0] = float(20 + 30 * quality);
    } else {
        parameters.cp_disto_alloc = 1;
        // A rate of 0 sets no size limit, and with the reversible transform left on the layer is
        // lossless.
        parameters.tcp_rates[0] = 0;
    }
    parameters.tcp_mct = 1;
    opj_codec_t *codec = opj_create_compress(OPJ_CODEC_JP2);
    ByteStream target{data, 0};
    opj_stream_t *stream = opj_stream_create(1 << 20, OPJ_FALSE);
    // The checks short-circuit, so a codec or stream that could not be created is never used, and
    // the cleanup below tests each for null.
    bool ok = codec && stream && opj_setup_encoder(codec, &parameters, picture);
    if (ok) {
        // The stream only borrows the target, hence no free function; the target is a local that
        // outlives the stream.
        opj_stream_set_user_data(stream, &target, nullptr);
        opj_stream_set_write_function(stream, streamWrite);
        opj_stream_set_skip_function(stream, streamSkip);
        opj_stream_set_seek_function(stream, streamSeek);
        ok = opj_start_compress(codec, picture, stream) && opj_encode(codec, stream) &&
             opj_end_compress(codec, stream);
    }
    if (stream)
        opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
    opj_image_destroy(picture);
    return ok && !data->isEmpty();
}

// PNG and zlib store numbers with the high byte first: 300 becomes 0, 0, 1, 44.
void appendBigEndian(QByteArray *out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out->append(bytes, 4);
}

void appendChunk(QByteArray *out, const char *type, const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    // The CRC covers the type and the data but not the length, so the start is noted after the
    // length is written.
    const qsizetype start = out->size();
    out->append(type, 4);
    out->append(data);
    appendBigEndian(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(out->constData() + start),
                                       uInt(out->size() - start))));
}

// The rows from `first` to `last` as PNG scanlines (filter none), deflated
// raw; the part ends on a byte boundary so that the parts join into one
// stream. Answers the part's Adler-32 through `adler`.
bool deflateRows(const QImage &image, bool alpha, int first, int last, bool final, QByteArray *out, uLong *adler)
{
    // Negative window bits ask for raw deflate, without zlib's header and checksum, which
    // encodePng adds once for the joined stream. Level 1 is the fastest packing.
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const int channels = alpha ? 4 : 3;
    std::vector<Bytef> line(size_t(1 + image.width() * channels));
    std::vector<Bytef> buffer(1 << 16);
    *adler = adler32(0, nullptr, 0);
    bool ok = true;
    for (int y = first; y < last && ok; ++y) {
        // Memory order of a 32-bit Qt pixel: blue, green, red, alpha.
        const uchar *from = image.constScanLine(y);
        Bytef *to = line.data();
        *to++ = 0;
        for (int x = 0; x < image.width(); ++x, from += 4) {
            *to++ = from[2];
            *to++ = from[1];
            *to++ = from[0];
            if (alpha)
                *to++ = from[3];
        }
        *adler = adler32(*adler, line.data(), uInt(line.size()));
        z.next_in = line.data();
        z.avail_in = uInt(line.size());
        // Only a part's last row flushes: a sync flush ends an inner part on a whole byte without
        // closing the stream, while the final part closes it.
        const int flush = y + 1 < last ? Z_NO_FLUSH : final ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            // A full output buffer means more may be waiting, so the loop calls again. Such a call
            // may find nothing left and report a buffer error, which is harmless; only a stream
            // error fails the part.
            const int status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            out->append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    }
    if (first == last && final) {
        z.next_out = buffer.data();
        z.avail_out = uInt(buffer.size());
        deflate(&z, Z_FINISH);
        out->append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - z.avail_out));
    }
    deflateEnd(&z);
    return ok;
}

// A PNG of a tall picture: the rows deflated in four parts at once, joined
// into the one zlib stream PNG keeps. Pixels are taken as they are, so the
// picture must be RGB32 or (unpremultiplied) ARGB32.
bool encodePng(const QImage &image, QByteArray *data)
{
    const bool alpha = image.format() != QImage::Format_RGB32;
    const int parts = image.height() >= 4096 ? 4 : 1;
    std::vector<QByteArray> deflated(static_cast<size_t>(parts));
    std::vector<uLong> adlers(static_cast<size_t>(parts));
    // Chars and not bools: vector<bool> packs its flags into shared words, which threads could not
    // write independently.
    std::vector<char> okay(static_cast<size_t>(parts), 0);
    std::vector<std::thread> workers;
    const int rows = image.height();
    for (int p = 0; p < parts; ++p) {
        // The bounds meet without gaps whatever the remainder: 5001 rows split at 1250, 2500 and
        // 3750, and the last part takes 1251.
        const int first = rows * p / parts, last = rows * (p + 1) / parts;
        // The part number and bounds are captured by value because they change with the loop; what
        // is captured by reference stays alive until the joins below.
        const auto run = [&, p, first, last] {
            okay[size_t(p)] = deflateRows(image, alpha, first, last, p == parts - 1, &deflated[size_t(p)],
                                          &adlers[size_t(p)]);
        };
        if (parts == 1)
            run();
        else
            workers.emplace_back(run);
    }
    for (std::thread &w : workers)
        w.join();
    // Tested before anything is appended, so a failed part leaves the output empty.
    if (std::find(okay.begin(), okay.end(), 0) != okay.end())
        return false;
    uLong adler = adlers[0];
    const qint64 rowBytes = 1 + qint64(image.width()) * (alpha ? 4 : 3);
    for (int p = 1; p < parts; ++p) {
        const int first = rows * p / parts, last = rows * (p + 1) / parts;
        // Combining needs the unpacked length of the part being added, filter bytes included: 1024
        // rows of 1000 RGBA pixels are 1024 * 4001 = 4097024 bytes.
        adler = adler32_combine(adler, adlers[size_t(p)], z_off_t(rowBytes * (last - first)));
    }
    QByteArray stream("\x78\x01", 2);
    for (const QByteArray &part : deflated)
        stream.append(part);
    appendBigEndian(&stream, quint32(adler));
    data->append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(&header, quint32(image.width()));
    appendBigEndian(&header, quint32(image.height()));
    header.append(char(8));
    // Colour type 6 is RGB with alpha and 2 is plain RGB; the zeros after it are compression,
    // filter method and no interlacing.
    header.append(char(alpha ? 6 : 2));
    header.append(char(0));
    header.append(char(0));
    header.append(char(0));
    appendChunk(data, "IHDR", header);
    constexpr qsizetype kChunk = qsizetype(1) << 20;
    // Readers join the IDAT chunks before inflating, so the stream may be cut anywhere: 2.5 MiB
    // gives two full chunks and one of half a MiB.
    for (qsizetype at = 0; at < stream.size(); at += kChunk)
        appendChunk(data, "IDAT", stream.mid(at, kChunk));
    appendChunk(data, "IEND", QByteArray());
    return true;
}

} // namespace

int GXPDFImageEncoder::maximumSideForType(const QByteArray &type)
{
    // These formats store each side in 16 bits. The 0 answered for other types makes the caller
    // skip its size check.
    if (isType(type, {"jpeg", "jpg", "gif"}))
        return 65535;
    // BMP keeps signed 32-bit sides, TIFF and PNG unsigned ones.
    return 0;
}

bool GXPDFImageEncoder::encodeImageTypeCompress(const QImage &image, const QByteArray &type, double compress,
                                                 QByteArray *data)
{
    if (!data || image.isNull())
        return false;
    data->clear();
    if (const int limit = maximumSideForType(type); limit && (image.width() > limit || image.height() > limit))
        return false;
    if (isType(type, {"gif"}))
        return encodeGif(image, data);
    if (isType(type, {"jp2", "jpeg2000"}))
        return encodeJp2(image, compress, data);
    // Tall pictures of pages in the formats that joining gives: our own
    // writer, which packs four parts at once.
    if (isType(type, {"png"}) &&
        (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32))
        return encodePng(image, data);
    const bool opaque = isType(type, {"jpeg", "jpg", "bmp"});
    QBuffer buffer(data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, type);
    // The compression factor runs from 0 (most compressed) to 1 (best quality).
    int quality = int(std::clamp(compress, 0.0, 1.0) * 100);
    // PNG keeps every pixel whatever the factor, which only sets the zlib
    // effort: 100 would store the pixels unpacked, so the best is the
    // fastest packing.
    if (isType(type, {"png"}))
        quality = std::min(quality, 89);
    writer.setQuality(quality);
    return writer.write(opaque ? onWhite(image) : image);
}
