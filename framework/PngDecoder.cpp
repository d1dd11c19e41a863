/*
 * Turns a PNG from a caller's byte source into packed pixel rows through libpng. DecodePng sets up
 * libpng's structures and the read callback, then Decode runs two phases, header and rows, and
 * between them asks the caller's accept function how many bits per pixel to allow. A libpng error
 * during a phase jumps back into that phase, which returns -1, so DecodePng frees the structures
 * on one common path. PngReadMemory is a ready source over memory, and ReadPngEntry loads a
 * package entry's bytes.
 */
#include "framework/PngDecoder.h"

#include "framework/PackFile.h"

#include <png.h>

#include <cstring>
#include <new>

namespace {

struct ReadContext {
  PngReadFn read;
  void* context;
};

void ReadThunk(png_structp png, png_bytep out, size_t length) {
  auto* rc = static_cast<ReadContext*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp of the running phase, so libpng does not go
  // on with bytes that were not delivered.
  if (!rc->read(rc->context, out, length)) png_error(png, "read past the end of the picture");
}

void IgnoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The two phases run in functions of their own, so that libpng's long jump lands in a frame
// holding no objects with destructors.
int ReadHeader(png_structp png, png_infop info, PngPicture* out, int* bitDepth) {
  if (setjmp(png_jmpbuf(png))) return -1;
  png_read_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->colorType = png_get_color_type(png, info);
  *bitDepth = png_get_bit_depth(png, info);
  png_set_interlace_handling(png);
  // The row size is read only after this update, which settles the output layout.
  png_read_update_info(png, info);
  out->rowBytes = png_get_rowbytes(png, info);
  return 0;
}

int ReadRows(png_structp png, png_infop info, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return -1;
  png_read_image(png, rows);
  // Reads on to the end chunk, so an error raised after the last row fails the picture too.
  png_read_end(png, info);
  return 0;
}

int Decode(png_structp png, png_infop info, PngAcceptFn accept, PngPicture* out) {
  int bitDepth = 0;
  if (ReadHeader(png, info, out, &bitDepth) != 0) return -1;
  const int bpp = accept(out->colorType, bitDepth);
  if (bpp == 0 || out->width == 0 || out->height == 0 || out->width > kPngMaxDimension ||
      out->height > kPngMaxDimension)
    return -1;
  // Row size by the accepted depth, rounded up to 4 bytes: 5 pixels at 24 bits are 120 bits, which
  // gives 16, while libpng's own row is 15. If libpng's row is larger than this, the buffer would
  // be too short, so the picture is refused.
  const size_t stride = ((static_cast<size_t>(bpp) * out->width + 31) / 32) * 4;
  if (out->rowBytes > stride) return -1;
  std::vector<png_bytep> rows;
  try {
    out->data.assign(stride * out->height + 1, 0);
    rows.resize(out->height);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  // Rows are packed at rowBytes, not at stride, so the end of the buffer can stay zero.
  for (uint32_t i = 0; i < out->height; ++i) rows[i] = out->data.data() + i * out->rowBytes;
  return ReadRows(png, info, rows.data());
}

}  // namespace

bool PngReadMemory(void* context, uint8_t* out, size_t length) {
  auto* src = static_cast<PngMemorySource*>(context);
  // Subtracting from size avoids the wrap that offset + length could have; offset stays at or
  // below size because it advances only after this test.
  if (length > src->size - src->offset) return false;
  std::memcpy(out, src->data + src->offset, length);
  src->offset += length;
  return true;
}

int DecodePng(PngReadFn read, void* context, PngAcceptFn accept, PngPicture* out, const PngDecodeOptions& options) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                           options.quietErrors ? QuietError : nullptr, IgnoreWarning);
  if (!png) return -1;
  if (options.ignoreChecksums) {
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_benign_errors(png, 1);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return -1;
  }
  // libpng keeps only the address of rc, so rc has to live until Decode has returned.
  ReadContext rc{read, context};
  png_set_read_fn(png, &rc, ReadThunk);
  int result = Decode(png, info, accept, out);
  png_destroy_read_struct(&png, &info, nullptr);
  // Only the pixels are dropped; the size and colour type read from the header stay in out.
  if (result != 0) out->data.clear();
  return result;
}

int ReadPngEntry(const CPackFile& pack, const std::string& entryName, std::vector<uint8_t>& data) {
  const int32_t size = pack.GetSize(entryName);
  if (size < 0) return -1;
  try {
    // The extra byte gives Read a real pointer even for an empty entry; it is cut off again below.
    data.resize(static_cast<size_t>(size) + 1);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  if (pack.Read(entryName, data.data()) != size) return -1;
  data.resize(static_cast<size_t>(size));
  return 0;
}
