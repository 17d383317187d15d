#pragma once
// The whole framework in one include.
#include "platform/collections.h"
#include "platform/commands.h"
#include "platform/events.h"
#include "platform/group.h"
#include "platform/menus.h"
#include "platform/objects.h"
#include "platform/program.h"
#include "platform/text.h"
#include "platform/view.h"
#include "platform/window.h"
