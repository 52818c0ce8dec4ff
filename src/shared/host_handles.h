// The host's handles as the plug-in holds them: opaque, handed back unchanged.
#pragma once

typedef struct HostDocument* DocHandle;  // opaque, handed back unchanged
typedef struct HostObject* ObjHandle;    // opaque; null means no object
