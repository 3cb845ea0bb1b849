#pragma once
// An entry that wrongly reaches up into the document.
#include <cstdint>
#include "core/document/config_document.h"
#include "core/keys/key_code.h"
