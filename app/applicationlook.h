#pragma once

// The application font, widget style and style sheet, set once the
// application object exists and the resources are registered.
void applyApplicationLook();
