#pragma once

#include <functional>

// Runs work on a thread of its own and returns once it is done, processing
// events meanwhile (an EventWait, see core/runners.h), so that work on
// megabytes of text (reading, decoding, splitting, writing a file) never
// holds the window up. work must not touch widgets or objects of the
// calling thread that events may change meanwhile.
void runInBackground(const std::function<void()>& work);
