#pragma once
// The record-delay option of the macro recorder: 1 keeps the measured pauses
// between recorded events, 0 (the default) gives every action 50 ms. Kept in
// section PROFILES of the profile store, as the text "0" or "1", under the value
// whose name is the "MACRO_ACTION_RECORD_DELAY" text of the current language.
namespace tarvolin {

// 0 for a missing value or anything but 1.
int ReadRecordDelayOption(int languageIndex);
// Writes "1" for 1 and "0" for any other value; false when the store refuses.
bool WriteRecordDelayOption(int value, int languageIndex);

}  // namespace tarvolin
