#include "core/actioncontext.h"

ActionContext::~ActionContext() = default;
