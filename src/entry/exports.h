// The six exports of the plug-in entry (MQInit is declared with the host table), with
// the C calling convention, exported under their undecorated names by the .def file
// made from the same list.
#pragma once
#include "plugin_exports.h"

PLUGIN_EXPORT_LIST(PLUGIN_EXPORT_DECLARE, PLUGIN_EXPORT_SKIP)
