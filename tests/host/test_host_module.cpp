// A host module for the binding tests: every host function name is an alias of this
// one harmless function (the .def file made from the host function list says which
// names a variant exports, leaving out the one it is built to lack).
#include <windows.h>

extern "C" INT_PTR WINAPI HostStub(void) {
    return 0;
}
