// Listed as a known offender: its document include is tolerated.
#include "core/document/document_state.h"
#include "ui/lighting/lighting_panel.h"
