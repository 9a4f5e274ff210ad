#pragma once

// The wing's one include: every control, the form, the timer and dispatch.

#include "platform/widgets/buttons.h"
#include "platform/widgets/control.h"
#include "platform/widgets/dispatch.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/form.h"
#include "platform/widgets/image.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/timer.h"
