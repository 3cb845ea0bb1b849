#include "widgets/jpeg_picture.h"

#include <sys/mman.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE without including it

#include <jpeglib.h>

namespace tarvolin {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it
// writes the message into the caller's buffer and jumps back to the decoding.
struct ErrorJump {
  jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  char* message;  // JMSG_LENGTH_MAX characters
};

void JumpOnError(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorJump*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

void IgnoreWarning(j_common_ptr, int) {}

// A full-window picture at ratio 2 is about 2,000 pages of 4 KiB, each faulted in
// as libjpeg writes its rows: under a hypervisor most of the decoding's time.
// Asked for before the first row is written, the kernel backs the buffer's whole
// 2 MiB blocks with huge pages (where it lets a program ask: the default
// "madvise" setting) and faults each block once.
void AskForHugePages(uchar* bits, qsizetype bytes) {
  constexpr std::uintptr_t kHuge = 2u << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(bits);
  const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (start + static_cast<std::uintptr_t>(bytes)) & ~(kHuge - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// Kept apart from DecodeJpeg: between setjmp and a jump, this frame holds only
// plain C structures, and *image is an object of the caller's, valid either way.
bool DecodeInto(const QByteArray& file, QImage* image, char* message) {
  jpeg_decompress_struct info{};
  ErrorJump error{};
  error.message = message;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpOnError;
  error.manager.emit_message = IgnoreWarning;  // corrupt-data warnings: the rows decode as they can
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()),
               static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
  if (image->isNull()) {
    jpeg_destroy_decompress(&info);
    std::snprintf(message, JMSG_LENGTH_MAX, "a picture of %ux%u pixels is too large", info.output_width,
                  info.output_height);
    return false;
  }
  AskForHugePages(image->bits(), image->sizeInBytes());
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool LooksLikeJpeg(const QByteArray& file) {
  return file.size() >= 3 && static_cast<unsigned char>(file[0]) == 0xFF &&
         static_cast<unsigned char>(file[1]) == 0xD8 && static_cast<unsigned char>(file[2]) == 0xFF;
}

QImage DecodeJpeg(const QByteArray& file, QString* error) {
  QImage image;
  char message[JMSG_LENGTH_MAX] = {};
  if (DecodeInto(file, &image, message)) return image;
  if (error) *error = QString::fromLocal8Bit(message);
  return {};
}

}  // namespace tarvolin
