/*
 * Loads, draws and saves images by way of the codecs. A load reads the whole file into memory,
 * picks a reader by the given format or the extension, and keeps the pixels behind a shared
 * pointer to const, with a colour table only if the decoder found one. A save encodes into memory
 * before the target file is touched. Loading and SetPixels both start by dropping the old pixels
 * and table together, so a failure leaves nothing of the previous image.
 */
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "base/safe_file.h"
#include "codecs.h"

namespace {

using image_codecs::Bytes;

// Far above any photograph; a larger file is not read into memory.
constexpr off_t MAX_FILE_SIZE = off_t{1} << 30;
constexpr int JPEG_QUALITY = 90;

// Sole owner of the descriptor: a copy would close it twice. It may hold the -1 of a failed open,
// which is not closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool ReadWholeFile(const char* path, Bytes& bytes) {
  FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // The checks ask the open descriptor, not the path, so they hold for the very file that is read,
  // even if the path is replaced meanwhile.
  if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MAX_FILE_SIZE) {
    return false;
  }
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // One read may return less than asked for, so the loop goes on until the recorded size is
    // reached. Bytes added to the file since then are not read.
    ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);  // a file that shrank while read is read as it is now
  return true;
}

bool Encode(ImageFormat format, const PixelImage& image, Bytes& bytes) {
  switch (format) {
    case IMAGE_FORMAT_BMP: return image_codecs::WriteBmp(image, bytes);
    case IMAGE_FORMAT_JPG: return image_codecs::WriteJpeg(image, JPEG_QUALITY, bytes);
    case IMAGE_FORMAT_PNG: return image_codecs::WritePng(image, bytes);
    case IMAGE_FORMAT_GIF: return image_codecs::WriteGif(image, bytes);
    default: return false;
  }
}

// A number outside the known formats, such as 9, becomes IMAGE_FORMAT_UNKNOWN, which both
// ReadImage and Encode refuse.
ImageFormat ChosenFormat(const char* path, int format) {
  if (format == IMAGE_FORMAT_BY_EXTENSION) return ImageFormatOfPath(path);
  return format >= IMAGE_FORMAT_BMP && format <= IMAGE_FORMAT_XPM ? static_cast<ImageFormat>(format)
                                                                  : IMAGE_FORMAT_UNKNOWN;
}

// The signs are tested first, since a negative side cast to size_t would turn into a huge number.
bool Valid(const PixelImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

}  // namespace

ImageFormat ImageFormatOfPath(const char* path) {
  if (!path) return IMAGE_FORMAT_UNKNOWN;
  // Only the last dot counts: "a.old.PNG" is a PNG, while "a.b/c" yields "b/c" and matches
  // nothing.
  const char* dot = std::strrchr(path, '.');
  if (!dot) return IMAGE_FORMAT_UNKNOWN;
  static const std::pair<const char*, ImageFormat> extensions[] = {
      {"bmp", IMAGE_FORMAT_BMP}, {"gif", IMAGE_FORMAT_GIF}, {"jpg", IMAGE_FORMAT_JPG},
      {"png", IMAGE_FORMAT_PNG}, {"xpm", IMAGE_FORMAT_XPM},
  };
  for (const auto& [extension, format] : extensions) {
    if (::strcasecmp(dot + 1, extension) == 0) return format;
  }
  return IMAGE_FORMAT_UNKNOWN;
}

bool CImageFile::Open(const char* path, int format) {
  Close();
  Bytes bytes;
  if (!path || !ReadWholeFile(path, bytes)) return false;
  auto decoded = image_codecs::ReadImage(ChosenFormat(path, format), bytes.data(), bytes.size());
  if (!decoded) return false;
  pixels_ = std::make_shared<const PixelImage>(std::move(decoded->pixels));
  if (!decoded->palette.empty()) {
    palette_ = std::make_unique<CPalette>();
    palette_->entries = std::move(decoded->palette);
  }
  return true;
}

long CImageFile::GetWidth() const { return pixels_ ? pixels_->width : 0; }
long CImageFile::GetHeight() const { return pixels_ ? pixels_->height : 0; }
CPalette* CImageFile::GetPalette() { return palette_.get(); }

bool CImageFile::Stretch(CDC* dc, int left, int top, int width, int height, int srcX, int srcY, int srcWidth,
                         int srcHeight) const {
  if (!dc || !pixels_) return false;
  return dc->StretchImage(left, top, width, height, pixels_, srcX, srcY, srcWidth, srcHeight) != FALSE;
}

bool CImageFile::SaveAs(const char* path, int format) const {
  if (!path || !pixels_) return false;
  Bytes bytes;
  // The file is replaced only after the encoding has succeeded.
  return Encode(ChosenFormat(path, format), *pixels_, bytes) &&
         base::ReplaceFileSafely(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void CImageFile::Close() {
  pixels_.reset();
  palette_.reset();
}

const PixelImage& CImageFile::Pixels() const {
  // Static, so the reference handed out for an empty image stays valid. One to real pixels may not
  // outlive the next Open, Close or SetPixels.
  static const PixelImage empty;
  return pixels_ ? *pixels_ : empty;
}

void CImageFile::SetPixels(PixelImage pixels) {
  Close();
  // Pixels whose count does not match their size are not taken, and the image stays empty.
  if (Valid(pixels)) pixels_ = std::make_shared<const PixelImage>(std::move(pixels));
}
