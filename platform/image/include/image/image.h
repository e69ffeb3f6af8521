// Image files of features: BMP, GIF, JPEG and PNG read into pixels, drawn
// scaled into a device context and written in the format another extension
// names. A file that cannot be read leaves an empty image (width and height
// 0) whose drawing does nothing.
#pragma once

#include <memory>

#include "mfc/afxwin.h"

constexpr int IMAGE_FORMAT_BY_EXTENSION = -1;
enum ImageFormat {
  IMAGE_FORMAT_UNKNOWN = 0,
  IMAGE_FORMAT_BMP = 1,
  IMAGE_FORMAT_GIF = 2,
  IMAGE_FORMAT_JPG = 3,
  IMAGE_FORMAT_PNG = 4,
  IMAGE_FORMAT_XPM = 5,  // known by its extension; neither read nor written
};

// The format a path's extension (the text after its last ".") names,
// compared without regard to case; IMAGE_FORMAT_UNKNOWN for any other.
ImageFormat ImageFormatOfPath(const char* path);

class CImageFile {
 public:
  CImageFile() = default;
  CImageFile(const CImageFile&) = delete;
  CImageFile& operator=(const CImageFile&) = delete;

  // Reads the file; format IMAGE_FORMAT_BY_EXTENSION chooses the reader by
  // the extension. False (and an empty image) when it cannot be read.
  bool Open(const char* path, int format = IMAGE_FORMAT_BY_EXTENSION);
  long GetWidth() const;
  long GetHeight() const;
  // The colour table of an image that has one (BMP of 8 bits or fewer, GIF,
  // PNG with a palette), else null. It lives as long as the image.
  CPalette* GetPalette();
  // Draws the image (its part at srcX, srcY of srcWidth x srcHeight; -1 for
  // the whole width or height) scaled into width x height at left, top.
  bool Stretch(CDC* dc, int left, int top, int width, int height, int srcX = 0, int srcY = 0, int srcWidth = -1,
               int srcHeight = -1) const;
  // Writes the image in the format the path's extension names (or `format`):
  // BMP (24 bits), JPEG, PNG or GIF (at most 256 colours), through a temporary
  // file renamed over the old one. False when the image is empty, the format
  // cannot be written (XPM) or the write fails; the old file is then as it was.
  bool SaveAs(const char* path, int format = IMAGE_FORMAT_BY_EXTENSION) const;
  void Close();

  // The pixels, for code that makes or changes images itself.
  const PixelImage& Pixels() const;
  void SetPixels(PixelImage pixels);  // drops any colour table

 private:
  std::shared_ptr<const PixelImage> pixels_;
  std::unique_ptr<CPalette> palette_;
};
