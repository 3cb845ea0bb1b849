/*
 * Starts each test without a profile file and with an unknown macro order, then offers shortcuts
 * for arranging faults, key assignments and macros. The static helpers work on the document or
 * path passed in, while those for the working document take DocumentLock themselves. Comparisons
 * go through encoded bytes, which lets one equality cover a whole document or file.
 */
#pragma once
// A connected virtual keyboard plus a clean profile folder, and helpers to put
// assignments and macros into the working document and to compare documents.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/document/keyboard_macro_order.h"
#include "core/document/profile_path.h"
#include "profiles/keyboard_fixture.h"
#include "support/temp_dir.h"
#include "vkbd/fault_plan.h"

namespace tarvolin::test {

class ProfileTest : public KeyboardTest {
 protected:
  void SetUp() override {
    std::filesystem::remove(ProfilePath());
    // The remembered order outlives a single test, so one left by an earlier test could make this
    // one's macros count as moved.
    ForgetKeyboardMacroOrder();
  }
  void TearDown() override { std::filesystem::remove(ProfilePath()); }

  void AddFault(const char* text) {
    std::string error;
    const auto spec = vkbd::ParseFaultSpec(text, &error);
    ASSERT_TRUE(spec) << error;
    keyboard->AddFault(*spec);
  }

  static void Assign(Document& doc, int table, int index, std::uint16_t type, std::uint32_t value) {
    KeyAssignment* e = KeyAssignmentAt(doc, table, index);
    ASSERT_NE(e, nullptr);
    e->type = type;
    e->value = value;
  }
  void AssignWorking(int table, int index, std::uint16_t type, std::uint32_t value) {
    std::scoped_lock lock(DocumentLock());
    Assign(WorkingDocument(), table, index, type, value);
  }

  static MacroRecord Macro(std::uint16_t id, std::u16string name, std::vector<MacroAction> actions) {
    MacroRecord m;
    m.id = id;
    m.name = std::move(name);
    m.cycles = 3;
    m.actions = std::move(actions);
    return m;
  }

  static std::vector<std::uint8_t> Encoded(const Document& doc) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(EncodeDocument(doc, bytes), 1);
    return bytes;
  }
  std::vector<std::uint8_t> WorkingBytes() {
    std::scoped_lock lock(DocumentLock());
    // The bytes are a copy, so they can be compared after the lock is released.
    return Encoded(WorkingDocument());
  }
  static std::vector<std::uint8_t> FileBytes(const std::string& path) {
    const std::string s = ReadFile(path);
    return {s.begin(), s.end()};
  }
  std::size_t FramesOf(std::uint8_t command) {
    std::size_t n = 0;
    // Each comparison adds 1 for a match and 0 otherwise.
    for (const auto& f : Frames()) n += f.command == command;
    return n;
  }
};

}  // namespace tarvolin::test
