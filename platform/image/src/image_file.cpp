#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "codecs.h"

namespace {

using image_codecs::Bytes;

// Far above any photograph; a larger file is not read into memory.
constexpr off_t MAX_FILE_SIZE = off_t{1} << 30;
constexpr int JPEG_QUALITY = 90;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool ReadWholeFile(const char* path, Bytes& bytes) {
  FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MAX_FILE_SIZE) {
    return false;
  }
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);  // a file that shrank while read is read as it is now
  return true;
}

bool WriteAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// A new file of a name no other file has, in the target's folder; it gets
// the mode a new file gets there.
int CreateBeside(const char* path, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = std::string(path) + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A replaced file keeps its mode.
bool KeepMode(int fd, const char* path) {
  struct stat info {};
  return ::stat(path, &info) != 0 || ::fchmod(fd, info.st_mode & 07777) == 0;
}

// Writes beside the target and renames over it, so the old file stays
// whole until the new one is complete.
bool ReplaceFile(const char* path, const Bytes& bytes) {
  std::string temporary;
  FileDescriptor file(CreateBeside(path, temporary));
  if (file.Get() < 0) return false;
  const bool written = KeepMode(file.Get(), path) && WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0 &&
                       ::close(file.Release()) == 0 && std::rename(temporary.c_str(), path) == 0;
  if (!written) ::unlink(temporary.c_str());
  return written;
}

bool Encode(ImageFormat format, const PixelImage& image, Bytes& bytes) {
  switch (format) {
    case IMAGE_FORMAT_BMP:
      return image_codecs::WriteBmp(image, bytes);
    case IMAGE_FORMAT_JPG:
      return image_codecs::WriteJpeg(image, JPEG_QUALITY, bytes);
    case IMAGE_FORMAT_PNG:
      return image_codecs::WritePng(image, bytes);
    case IMAGE_FORMAT_GIF:
      return image_codecs::WriteGif(image, bytes);
    default:
      return false;
  }
}

ImageFormat ChosenFormat(const char* path, int format) {
  if (format == IMAGE_FORMAT_BY_EXTENSION) return ImageFormatOfPath(path);
  return format >= IMAGE_FORMAT_BMP && format <= IMAGE_FORMAT_XPM ? static_cast<ImageFormat>(format)
                                                                  : IMAGE_FORMAT_UNKNOWN;
}

bool Valid(const PixelImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

}  // namespace

ImageFormat ImageFormatOfPath(const char* path) {
  if (!path) return IMAGE_FORMAT_UNKNOWN;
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
  return Encode(ChosenFormat(path, format), *pixels_, bytes) && ReplaceFile(path, bytes);
}

void CImageFile::Close() {
  pixels_.reset();
  palette_.reset();
}

const PixelImage& CImageFile::Pixels() const {
  static const PixelImage empty;
  return pixels_ ? *pixels_ : empty;
}

void CImageFile::SetPixels(PixelImage pixels) {
  Close();
  if (Valid(pixels)) pixels_ = std::make_shared<const PixelImage>(std::move(pixels));
}
