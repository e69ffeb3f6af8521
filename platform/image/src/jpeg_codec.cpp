// JPEG through libjpeg. The library reports errors through a handler that
// must not return; ours jumps back to the call that started the work, whose
// state lives in one object outside the jump, and the object's destructor
// releases the library's memory.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// The library's header needs <cstdio> before it, and its messages need it.
#include <jpeglib.h>

#include <jerror.h>

#include "codecs.h"

namespace image_codecs {
namespace {

// A progressive file can ask for endless scans over a small image; real
// files have a few dozen.
constexpr int MAX_SCANS = 1000;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

// Warnings stay quiet, except that a file ending early is a failure: the
// library would otherwise fill the missing rows with grey.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JumpOut(info);
}

void Quiet(j_common_ptr) {}

void LimitScans(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > MAX_SCANS) JumpOut(info);
}

void UseErrorManager(ErrorManager& errors) {
  jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOut;
  errors.base.emit_message = OnMessage;
  errors.base.output_message = Quiet;
}

struct Decompression {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  jpeg_progress_mgr progress{};
  JSAMPLE* row = nullptr;  // one output row, from the library's pool
  PixelImage image;
  bool created = false;
  ~Decompression() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// An Adobe CMYK file stores its ink values inverted.
std::uint32_t ArgbOfCmyk(const JSAMPLE* p, bool inverted) {
  unsigned c = p[0], m = p[1], y = p[2], k = p[3];
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  return Argb(0xff, c * k / 255, m * k / 255, y * k / 255);
}

void StoreRow(Decompression& d, JDIMENSION y) {
  std::uint32_t* out = d.image.pixels.data() + static_cast<std::size_t>(y) * d.info.output_width;
  const JSAMPLE* p = d.row;
  const bool cmyk = d.info.out_color_space == JCS_CMYK;
  for (JDIMENSION x = 0; x < d.info.output_width; ++x, p += d.info.output_components) {
    out[x] = cmyk ? ArgbOfCmyk(p, d.info.saw_Adobe_marker) : Argb(0xff, p[0], p[1], p[2]);
  }
}

// Runs the library; false when it gave up. No object with a destructor is
// made between the jump point and the jumps.
bool Decode(Decompression& d, const std::uint8_t* data, std::size_t size) {
  if (setjmp(d.errors.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.created = true;
  d.progress.progress_monitor = LimitScans;
  d.info.progress = &d.progress;
  jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  if (!SizeAllowed(d.info.image_width, d.info.image_height)) return false;
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&d.info);
  d.image = BlankImage(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height), 0xff000000u);
  d.row = static_cast<JSAMPLE*>((*d.info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                                           d.info.output_width * d.info.output_components));
  while (d.info.output_scanline < d.info.output_height) {
    const JDIMENSION y = d.info.output_scanline;
    JSAMPROW rows[1] = {d.row};
    if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
    StoreRow(d, y);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

struct Compression {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  unsigned char* buffer = nullptr;  // the library's output, freed with free()
  unsigned long size = 0;
  std::vector<JSAMPLE> row;
  bool created = false;
  ~Compression() {
    if (created) jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

bool Encode(Compression& c, const PixelImage& image, int quality) {
  if (setjmp(c.errors.jump)) return false;
  jpeg_create_compress(&c.info);
  c.created = true;
  jpeg_mem_dest(&c.info, &c.buffer, &c.size);
  c.info.image_width = static_cast<JDIMENSION>(image.width);
  c.info.image_height = static_cast<JDIMENSION>(image.height);
  c.info.input_components = 3;
  c.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c.info);
  jpeg_set_quality(&c.info, quality, TRUE);
  jpeg_start_compress(&c.info, TRUE);
  while (c.info.next_scanline < c.info.image_height) {
    const std::uint32_t* pixels = image.pixels.data() + static_cast<std::size_t>(c.info.next_scanline) * image.width;
    for (int x = 0; x < image.width; ++x) {
      c.row[3 * x] = static_cast<JSAMPLE>(RedOf(pixels[x]));
      c.row[3 * x + 1] = static_cast<JSAMPLE>(GreenOf(pixels[x]));
      c.row[3 * x + 2] = static_cast<JSAMPLE>(BlueOf(pixels[x]));
    }
    JSAMPROW rows[1] = {c.row.data()};
    jpeg_write_scanlines(&c.info, rows, 1);
  }
  jpeg_finish_compress(&c.info);
  return true;
}

}  // namespace

std::optional<Decoded> ReadJpeg(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || data[0] != 0xff || data[1] != 0xd8) return std::nullopt;
  Decompression d;
  UseErrorManager(d.errors);
  d.info.err = &d.errors.base;
  if (!Decode(d, data, size)) return std::nullopt;
  return Decoded{std::move(d.image), {}};
}

bool WriteJpeg(const PixelImage& image, int quality, Bytes& out) {
  Compression c;
  UseErrorManager(c.errors);
  c.info.err = &c.errors.base;
  c.row.resize(static_cast<std::size_t>(image.width) * 3);
  if (!Encode(c, image, quality)) return false;
  out.assign(c.buffer, c.buffer + c.size);
  return true;
}

}  // namespace image_codecs
