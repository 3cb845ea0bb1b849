#pragma once
// Result codes of the command protocol (protocol.h) in words, for messages.

namespace tarvolin {

// What the code means, as a sentence fragment for users ("the keyboard did not
// answer"); messages put DevResultName after it, never in its place.
const char* DevResultText(int code);

}  // namespace tarvolin
