/*
 * Shrinks 8-bit samples and encodes them as JPEG or as one-bit rows. The entry points share no
 * state: each reads a Samples and returns a new buffer, so a reduced image can go straight into
 * either encoder. Errors raised inside libjpeg end as an empty vector.
 */
#include "ImageCodec.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

namespace nsVellum::engine {

Samples reduceSamples(const Samples &source, int width, int height)
{
    Samples out;
    out.width = width;
    out.height = height;
    out.components = source.components;
    const int n = source.components;
    out.data.resize(size_t(width) * height * n);
    // Each target pixel averages the source pixels its area covers.
    for (int ty = 0; ty < height; ++ty) {
        const int y0 = int(int64_t(ty) * source.height / height);
        int y1 = int(int64_t(ty + 1) * source.height / height);
        // Happens only when the target is larger than the source; one row is still read, so count
        // is never zero.
        if (y1 <= y0)
            y1 = y0 + 1;
        for (int tx = 0; tx < width; ++tx) {
            // From 10 columns to 4, tx = 1 covers columns 2 to 4 (10 / 4 = 2, 20 / 4 = 5, end
            // excluded). Neighbouring spans then meet without a gap.
            const int x0 = int(int64_t(tx) * source.width / width);
            int x1 = int(int64_t(tx + 1) * source.width / width);
            if (x1 <= x0)
                x1 = x0 + 1;
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const uint8_t *row = source.data.data() + (size_t(y) * source.width + x0) * n;
                for (int x = x0; x < x1; ++x, row += n)
                    for (int c = 0; c < n; ++c)
                        sum[c] += row[c];
            }
            const uint32_t count = uint32_t((y1 - y0) * (x1 - x0));
            uint8_t *dst = out.data.data() + (size_t(ty) * width + tx) * n;
            // Half the count rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2.
            for (int c = 0; c < n; ++c)
                dst[c] = uint8_t((sum[c] + count / 2) / count);
        }
    }
    return out;
}

namespace {

// mgr has to stay first: onJpegError casts libjpeg's pointer to it back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg requires that error_exit does not return; its default ends the process.
void onJpegError(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// Plain C state only between setjmp and longjmp.
bool compress(const Samples &samples, int quality, unsigned char **bytes, unsigned long *size)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = onJpegError;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // Given a null pointer, libjpeg allocates the output with malloc, hence std::free in
    // encodeJpeg.
    jpeg_mem_dest(&info, bytes, size);
    info.image_width = JDIMENSION(samples.width);
    info.image_height = JDIMENSION(samples.height);
    info.input_components = samples.components;
    info.in_color_space = samples.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(samples.width) * samples.components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::vector<uint8_t> encodeJpeg(const Samples &samples, int quality)
{
    if (samples.components != 1 && samples.components != 3)
        return {};
    unsigned char *bytes = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> out;
    if (compress(samples, quality, &bytes, &size))
        out.assign(bytes, bytes + size);
    std::free(bytes);
    return out;
}

// Needs one component per pixel. A row of 10 pixels takes 2 bytes, and pixel 9 is bit 0x80 >> 1 =
// 0x40 of the second.
std::vector<uint8_t> packBilevel(const Samples &grey)
{
    const size_t rowBytes = (size_t(grey.width) + 7) / 8;
    std::vector<uint8_t> out(rowBytes * grey.height, 0);
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x)
            if (grey.data[size_t(y) * grey.width + x] >= 128)
                out[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    return out;
}

} // namespace nsVellum::engine
