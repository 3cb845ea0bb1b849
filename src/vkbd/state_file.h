#pragma once
// The virtual keyboard's whole memory on disk, so that it keeps its contents
// between runs as the real keyboard does across power cycles.
//
// Layout (little-endian):
//   0   8  magic "TVKSTATE"
//   8   2  version (1)
//   10  2  parameter area size (256)
//   12  4  macro area size N (128 x information byte 11)
//   16  48 information block
//   64  256 parameter area
//   320 768 banks 0, 1, 2 (256 bytes each)
//   1088 1536 key-map pages 0, 1, 2 (512 bytes each)
//   2624 512 factory key-map page
//   3136 N  macro area
//   3136+N 4 version 2 only: state flags, bit 0 the boot loader is running
//   end-4  4 CRC-32 (zlib) of every byte before it
// A keyboard in normal use is written as version 1, so the files of programs that
// know no version 2 stay readable to them; version 2 is written only while a flag
// is set.
#include <optional>
#include <string>
#include <vector>

#include "vkbd/firmware_memory.h"

namespace tarvolin::vkbd {

inline constexpr unsigned kStateFileVersion = 1;
inline constexpr unsigned kStateFileVersionFlags = 2;

std::vector<std::uint8_t> EncodeState(const FirmwareMemory& memory);
// nullopt and a message for anything but a whole, intact version-1 or -2 image.
std::optional<FirmwareMemory> DecodeState(Bytes image, std::string* error);

// Atomic replace (temporary file, flush, rename); the old file survives a failure.
bool SaveStateFile(const std::string& path, const FirmwareMemory& memory, std::string* error);
// nullopt and a message naming the file when it is missing, unreadable or damaged.
std::optional<FirmwareMemory> LoadStateFile(const std::string& path, std::string* error);

}  // namespace tarvolin::vkbd
