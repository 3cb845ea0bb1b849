#pragma once
// Allowed: the language tables and the toolkit.
#include "core/lang/language.h"
#include "widgets/png_button.h"
