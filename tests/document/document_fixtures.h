/*
 * Builds documents, edits and macros with predictable content, and compares two documents part by
 * part. The builders keep no state, so equal arguments give equal results and tests can work out
 * expected bytes by hand. Failures are reported through gtest, so the helpers belong inside a
 * running test.
 */
#pragma once
// Small builders and comparisons shared by the document tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/document/config_document.h"
#include "core/document/document_file.h"
#include "core/document/document_keys.h"

namespace tarvolin::test {

inline std::vector<std::uint8_t> Encoded(const Document& document) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(EncodeDocument(document, bytes), 1);
  return bytes;
}

inline KeyAssignmentEdit Edit(std::uint16_t type, std::uint32_t value = 0, int cycles = 1, std::u16string text = {}) {
  return KeyAssignmentEdit{type, value, cycles, std::move(text)};
}

inline std::vector<std::uint8_t> ToBytes(const std::string& s) { return {s.begin(), s.end()}; }

// The content follows from the arguments: cycles stay within 1..7 (identifier 7 gives 1), delays
// grow by 10, and presses (0) alternate with releases (1).
inline MacroRecord MakeMacro(std::uint16_t id, const std::u16string& name, std::size_t actions) {
  MacroRecord m;
  m.id = id;
  m.name = name;
  m.cycles = static_cast<std::uint8_t>(id % 7 + 1);
  for (std::size_t i = 0; i < actions; ++i) {
    m.actions.push_back({static_cast<std::uint32_t>(10 * i), static_cast<std::uint16_t>(0x1E + i % 20),
                         static_cast<std::uint16_t>(i % 2)});
  }
  return m;
}

// Same assignments, macros and texts, and the same descriptor.
inline void ExpectSameDocument(const Document& a, const Document& b) {
  // Stops before the comparisons below would dereference a null base.
  ASSERT_TRUE(a.base && b.base);
  EXPECT_EQ(a.base->descriptor, b.base->descriptor);
  for (std::size_t i = 0; i < kTextSlotCount; ++i) {
    EXPECT_EQ(a.base->entries[i], b.base->entries[i]) << "entry " << i;
    EXPECT_EQ(a.texts[i], b.texts[i]) << "slot " << i;
  }
  EXPECT_EQ(a.macros, b.macros);
}

}  // namespace tarvolin::test
